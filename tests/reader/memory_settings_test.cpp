// The process keeps the memory of a freed frame-sized block for the next recognition.

#include "reader/memory_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Sanitizers bring allocators of their own, which take no settings.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLEXORE_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define PLEXORE_OWN_ALLOCATOR 1
#endif
#endif

namespace plexore::testing {
namespace {

#if defined(__GLIBC__) && !defined(PLEXORE_OWN_ALLOCATOR)
TEST(MemorySettings, AFreedWorkListStaysWithTheProcess) {
    ASSERT_TRUE(keepMemoryBetweenRecognitions());
    // About the size of a 640x480 work list: mapped and unmapped on its own without the settings.
    constexpr std::size_t kBlock = 3 * 1024 * 1024;
    // Measured against the arena while the block is held, so whatever free memory earlier tests
    // left behind (which the block may reuse) does not count.
    void* block = std::malloc(kBlock);
    ASSERT_NE(block, nullptr);
    static_cast<volatile char*>(block)[kBlock - 1] = 1;
    const std::size_t freeWhileHeld = mallinfo2().fordblks;
    std::free(block);
    EXPECT_GE(mallinfo2().fordblks, freeWhileHeld + kBlock / 2);
}
#endif

}  // namespace
}  // namespace plexore::testing
