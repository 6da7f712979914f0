// Run by ctest to show that the decoders' and the engine's test main fails a test that writes to
// standard output or error, through the C library or the descriptor, and passes a quiet one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

TEST(Writes, ToStandardOutput) {
    std::printf("stray\n");
}

TEST(Writes, ToStandardErrorDescriptor) {
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, "stray\n", 6);
}

TEST(Writes, Nothing) {
    EXPECT_EQ(1 + 1, 2);
}
