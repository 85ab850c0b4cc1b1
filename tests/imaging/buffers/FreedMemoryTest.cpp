#include "imaging/buffers/FreedMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
    long residentKb()
    {
        std::ifstream status ("/proc/self/status");
        for (std::string line; std::getline (status, line);)
            if (line.rfind ("VmRSS:", 0) == 0)
                return std::stol (line.substr (6));
        return -1;
    }

    std::unique_ptr<char[]> touchedBlock (size_t bytes)
    {
        std::unique_ptr<char[]> block (new char[bytes]);
        std::memset (block.get(), 1, bytes);
        return block;
    }
}

// Freed blocks of a few megabytes leave the process even after a larger one was freed (which would
// otherwise raise the allocator's bound) and while a small block allocated after them pins the heap.
TEST (FreedMemory, LargeBlocksGoBackToTheSystemWhenFreed)
{
#if defined(VELIMORA_SANITIZE) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in quarantine";
#endif
    FreedMemory::returnLargeBlocksWhenFreed();
    touchedBlock (24u << 20).reset();

    const long before = residentKb();
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 16; ++i)
        blocks.push_back (touchedBlock (4u << 20));
    auto pin = touchedBlock (64);
    ASSERT_GT (residentKb() - before, 60 * 1024);
    blocks.clear();
    EXPECT_LT (residentKb() - before, 8 * 1024);
    EXPECT_EQ (pin[0], 1);
}
