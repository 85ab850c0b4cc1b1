#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Memory the process has freed, handed back to the system. The allocator keeps freed small blocks for
// reuse, so a render that frees many of them at once (a painting's dabs) would keep them resident
// through the stages that follow; this returns the whole free pages among them.
namespace FreedMemory
{
    inline void returnToSystem() noexcept
    {
#if defined(__GLIBC__)
        malloc_trim (0);
#endif
    }
}
