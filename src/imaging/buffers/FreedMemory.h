#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Memory the process has freed, handed back to the system. The allocator keeps freed small blocks for
// reuse, so a render that frees many of them at once (a painting's dabs) would keep them resident
// through the stages that follow; this returns the whole free pages among them.
namespace FreedMemory
{
    constexpr int largeBlockBytes = 1 << 20;

    inline void returnToSystem() noexcept
    {
#if defined(__GLIBC__)
        malloc_trim (0);
#endif
    }

    /** Blocks of a megabyte and more get pages of their own, which go back to the system the moment
        they are freed. Left alone, the allocator raises that bound to the largest block freed so far
        (up to 32 MB), so the half- and quarter-size buffers of a render and the textures the GL driver
        frees stay resident in its heap. Called once, at the start of a program that renders. */
    inline void returnLargeBlocksWhenFreed() noexcept
    {
#if defined(__GLIBC__)
        mallopt (M_MMAP_THRESHOLD, largeBlockBytes);
#endif
    }
}
