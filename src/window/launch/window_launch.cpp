/*
 * Loads the window front end at run time: launchWindowFrontEnd opens the module found beside the
 * executable, looks up its entry function and hands over the arguments. A build without a module,
 * a failed load or a missing entry ends in a message on standard error and exit code 0.
 */
#include "window/launch/window_launch.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstdio>

namespace plexore {

namespace {

#if defined(PLEXORE_WINDOW_MODULE_FILE)
std::string executableDirectory() {
    std::array<char, 4096> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        return ".";
    }
    const std::string executable(path.data(), static_cast<std::size_t>(length));
    const std::size_t slash = executable.rfind('/');
    // For /plexore the directory comes out empty, and the slash added by windowModulePath still
    // makes a path at the root.
    return slash == std::string::npos ? std::string(".") : executable.substr(0, slash);
}
#endif

}  // namespace

void reportWindowUnavailable(const std::string& reason) {
    std::fprintf(stderr, "Cannot open the window: %s\n", reason.c_str());
    std::fputs("Run \"plexore /?\" to see how to use it from the console.\n", stderr);
}

std::string windowModulePath() {
#if defined(PLEXORE_WINDOW_MODULE_FILE)
    return executableDirectory() + "/" + PLEXORE_WINDOW_MODULE_FILE;
#else
    return {};
#endif
}

int launchWindowFrontEnd(int argc, char** argv) {
#if defined(PLEXORE_WINDOW_MODULE_FILE)
    const std::string path = windowModulePath();
    // Never closed: the toolkit it loads keeps threads and handlers until the process ends.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves the module's functions during the load, so an unresolvable one fails here
    // and not in mid-run.
    if (module == nullptr) {
        // Reading the message also clears it, so dlerror is called once and its result kept.
        const char* error = ::dlerror();
        reportWindowUnavailable("the window module cannot be loaded (" +
                                std::string(error != nullptr ? error : path) + ")");
        return 0;
    }
    const auto entry = reinterpret_cast<WindowModuleEntry>(::dlsym(module, kWindowModuleEntryName));
    if (entry == nullptr) {
        reportWindowUnavailable("the window module " + path + " belongs to another build");
        return 0;
    }
    return entry(argc, argv);
#else
    (void)argc;
    (void)argv;
    reportWindowUnavailable("this build has no window front end");
    return 0;
#endif
}

}  // namespace plexore
