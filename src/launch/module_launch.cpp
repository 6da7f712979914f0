/*
 * Builds the module's path from the running executable's own location, loads it and looks up its
 * entry. Failures come back as text next to a null entry, so callers test `entry` first.
 */
#include "launch/module_launch.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>

namespace plexore {

std::string besideExecutable(const char* file) {
    std::array<char, 4096> path{};
    // readlink writes no terminator, so the returned length bounds the string; on failure the
    // string is empty and the folder becomes ".".
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    const std::string executable(path.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
    const std::size_t slash = executable.rfind('/');
    return (slash == std::string::npos ? std::string(".") : executable.substr(0, slash)) + "/" + file;
}

ModuleOpening openModuleEntry(const char* file, const char* entryName, ModuleBinding binding,
                              const char* description) {
    const std::string path = besideExecutable(file);
    // The path always contains a slash, so dlopen does not search the library directories.
    void* module =
        ::dlopen(path.c_str(), (binding == ModuleBinding::Lazy ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = ::dlerror();
        return {nullptr,
                std::string(description) + " cannot be loaded (" + (error != nullptr ? error : path) + ")"};
    }
    const auto entry = reinterpret_cast<ModuleEntry>(::dlsym(module, entryName));
    if (entry == nullptr) {
        return {nullptr, std::string(description) + " " + path + " belongs to another build"};
    }
    return {entry, {}};
}

}  // namespace plexore
