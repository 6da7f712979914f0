#include "pictures/imgcodecs_at_run_time.h"

#include <dlfcn.h>

#include <string>

namespace plexore {

namespace {

// cv::imread(const std::string&, int) as the library exports it (the C++11 string ABI).
static_assert(_GLIBCXX_USE_CXX11_ABI == 1, "the symbol name below assumes the C++11 string ABI");
constexpr const char* kImreadSymbol = "_ZN2cv6imreadERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi";
constexpr int kColourIgnoringOrientation = 1 | 128;  // IMREAD_COLOR | IMREAD_IGNORE_ORIENTATION

using ImreadFunction = cv::Mat (*)(const std::string&, int);

// Opened once and kept for the life of the process.
ImreadFunction imreadFunction() {
    static const ImreadFunction function = []() -> ImreadFunction {
        void* library = dlopen(PLEXORE_IMGCODECS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return nullptr;
        }
        return reinterpret_cast<ImreadFunction>(dlsym(library, kImreadSymbol));
    }();
    return function;
}

}  // namespace

cv::Mat readWithImgcodecs(const char* path) {
    const ImreadFunction imread = imreadFunction();
    if (imread == nullptr || path == nullptr) {
        return {};
    }
    try {
        return imread(path, kColourIgnoringOrientation);
    } catch (const cv::Exception&) {
        return {};  // a reader that chokes on a damaged file counts as an unreadable file
    }
}

}  // namespace plexore
