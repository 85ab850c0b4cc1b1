/*
 * Reads a payload front to back from a regular file, opened by path or relative to a folder
 * descriptor. The reading methods share position and good: each checks its length against what
 * remains before moving on, and once good is false they all fail.
 */
#include "bridge/payloads/PayloadReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VelimoraPluginBridge
{
    PayloadReader::PayloadReader (const std::string& path)
    {
        open (AT_FDCWD, path.c_str());
    }

    PayloadReader::PayloadReader (int directory, const std::string& name)
    {
        open (directory, name.c_str());
    }

    PayloadReader::~PayloadReader()
    {
        if (fd >= 0)
            ::close (fd);
    }

    void PayloadReader::open (int directory, const char* name)
    {
        // O_NONBLOCK: opening a FIFO must not wait for a writer; the type check below refuses it.
        fd = ::openat (directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat info {};
        // A refused file keeps its descriptor until the destructor closes it, but good is not set.
        if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size > maxFileSize)
            return;
        fileSize = (int64_t) info.st_size;
        good = true;
    }

    int32_t PayloadReader::number()
    {
        int32_t value = 0;
        // A stored -1 looks the same as a failed read, so only good tells them apart.
        return read (&value, (int64_t) sizeof (value)) ? value : -1;
    }

    bool PayloadReader::block (int64_t maxLength, bool requireNul)
    {
        const int64_t n = number();
        // Refusing an empty block when a NUL is required also keeps n - 1 below from going
        // negative.
        if (! good || n < 0 || n > maxLength || (n == 0 && requireNul))
            return fail();
        if (! requireNul)
            return skip (n);
        uint8_t last = 0xff;
        // For a 5-byte block, four bytes are skipped and the fifth must be 0.
        if (! skip (n - 1) || ! read (&last, 1))
            return false;
        return last == 0 ? true : fail();
    }

    bool PayloadReader::skip (int64_t n)
    {
        if (! good || n < 0 || n > remaining())
            return fail();
        position += n;
        return true;
    }

    bool PayloadReader::read (void* destination, int64_t n)
    {
        if (! good || n < 0 || n > remaining())
            return fail();
        auto* target = static_cast<char*> (destination);
        while (n > 0)
        {
            // pread takes its offset from position, so skip needs no seek.
            const auto got = ::pread (fd, target, (size_t) n, (off_t) position);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return fail();   // the file shrank, or a read error
            target += got;
            position += got;
            n -= got;
        }
        return true;
    }
}
