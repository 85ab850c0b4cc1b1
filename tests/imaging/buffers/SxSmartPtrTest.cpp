#include "imaging/buffers/SxSmartPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

TEST (SxSmartPtrAllocate, EverySizeIsZeroFilledAndLargeOnesAreHugePageAligned)
{
    struct Case { const char* name; int w, h; size_t bpp; bool aligned; };
    const Case cases[] = {
        { "empty", 0, 0, 4, false },
        { "thumbnail", 300, 300, 4, false },
        { "just under 2 MB", 1023, 512, 4, false },
        { "exactly 2 MB", 1024, 512, 4, true },
        { "12 MP colour", 4000, 3000, 4, true },
        { "odd mask", 2049, 1025, 1, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const size_t bytes = (size_t) c.w * (size_t) c.h * c.bpp;
        // Dirty the heap first, so a reused block would show up as non-zero.
        {
            uint8_t* dirty = SxSmartPtr::allocateZeroed (c.w, c.h, c.bpp);
            std::memset (dirty, 0xab, bytes);
            SxSmartPtr::freePixels (dirty);
        }
        uint8_t* p = SxSmartPtr::allocateZeroed (c.w, c.h, c.bpp);
        ASSERT_NE (p, nullptr);
        if (c.aligned)
        {
            EXPECT_EQ ((uintptr_t) p % SxSmartPtr::hugePageSize, 0u);
        }
        size_t nonZero = 0;
        for (size_t i = 0; i < bytes; ++i)
            nonZero += p[i] != 0;
        EXPECT_EQ (nonZero, 0u);
        if (bytes > 0)
            p[bytes - 1] = 1; // the last byte is writable
        SxSmartPtr::freePixels (p);
    }
}

TEST (SxSmartPtrAllocate, ImpossibleSizesThrow)
{
    EXPECT_THROW (SxSmartPtr::allocateZeroed (-1, 10, 4), std::bad_alloc);
    EXPECT_THROW (SxSmartPtr::allocateZeroed (1 << 30, 1 << 30, 1 << 20), std::bad_alloc);
}

TEST (SxSmartPtrAllocate, LargeBuffersTakeNoMemoryUntilWritten)
{
    // A layer that stays clear or a mask that is partly drawn must not cost its whole size: the pages
    // of a large buffer become resident only as they are written, even where the allocator reuses a
    // buffer that was written before.
    const int w = 4096, h = 2048;   // 32 MB
    const size_t bytes = (size_t) w * (size_t) h * 4, page = (size_t) sysconf (_SC_PAGESIZE);
    const auto residentPages = [&] (uint8_t* p, size_t length)
    {
        std::vector<unsigned char> flags ((length + page - 1) / page);
        EXPECT_EQ (mincore (p, length, flags.data()), 0);
        return (size_t) std::count_if (flags.begin(), flags.end(), [] (unsigned char f) { return (f & 1) != 0; });
    };
    uint8_t* used = SxSmartPtr::allocateZeroed (w, h, 4);
    std::memset (used, 0xab, bytes);
    SxSmartPtr::freePixels (used);

    uint8_t* p = SxSmartPtr::allocateZeroed (w, h, 4);
    EXPECT_EQ (residentPages (p, bytes), 0u);
    std::memset (p, 1, bytes / 8);
    EXPECT_GE (residentPages (p, bytes), bytes / 8 / page);
    EXPECT_LE (residentPages (p, bytes), bytes / 4 / page);   // a huge page or so past what was written
    EXPECT_EQ (p[bytes - 1], 0);
    SxSmartPtr::freePixels (p);
}
