#include "reader/memory_settings.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plexore {

namespace {

// The largest mapping threshold the C library accepts on 64-bit systems; blocks this large (a work
// list for a photo of many megapixels) are rare enough to map and unmap each time.
constexpr int kMappingThreshold = 32 * 1024 * 1024;
constexpr int kTrimThreshold = 256 * 1024 * 1024;

}  // namespace

bool keepMemoryBetweenRecognitions() {
#if defined(__GLIBC__)
    return mallopt(M_MMAP_THRESHOLD, kMappingThreshold) == 1 &&
           mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1;
#else
    return false;
#endif
}

}  // namespace plexore
