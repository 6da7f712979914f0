#include "console/console_launch.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace plexore {

namespace {

std::string besideExecutable(const char* file) {
    std::array<char, 4096> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    const std::string executable(path.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
    const std::size_t slash = executable.rfind('/');
    return (slash == std::string::npos ? std::string(".") : executable.substr(0, slash)) + "/" + file;
}

void reportConsoleUnavailable(const std::string& reason) {
    std::fprintf(stderr, "Cannot read pictures: %s\n", reason.c_str());
}

}  // namespace

int runConsoleModule(int argc, char** argv) {
    const std::string path = besideExecutable(PLEXORE_CONSOLE_MODULE_FILE);
    // Never closed: the image libraries it loads keep their threads until the process ends. Bound
    // lazily, as libraries the executable needs are: binding all of OpenCV's dependency chain at once
    // cost some 1,700 relocations no run uses.
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = ::dlerror();
        reportConsoleUnavailable("the console module cannot be loaded (" +
                                 std::string(error != nullptr ? error : path) + ")");
        return 1;
    }
    const auto entry = reinterpret_cast<ConsoleModuleEntry>(::dlsym(module, kConsoleModuleEntryName));
    if (entry == nullptr) {
        reportConsoleUnavailable("the console module " + path + " belongs to another build");
        return 1;
    }
    return entry(argc, argv);
}

}  // namespace plexore
