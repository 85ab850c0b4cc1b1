/*
 * Gathers small pieces in a 64 KiB buffer and hands larger ones straight to the descriptor.
 * Integers, lengths and blocks all pass through bytes(), which drains the buffer before a direct
 * write so that file order stays call order. Once a step fails, later calls write nothing, so a
 * caller can run a whole sequence and test close() alone. Buffered data reaches the file at the
 * latest in close(); the destructor releases the descriptor without flushing.
 */
#include "bridge/payloads/PayloadWriter.h"

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace VelimoraPluginBridge
{
    namespace
    {
        constexpr size_t bufferCapacity = 1 << 16;
        // Rows and other large pieces go straight to the file rather than through the buffer.
        constexpr size_t directWriteSize = 1 << 12;
        // The most one system call writes: one call of a whole image can stall far longer than
        // the same bytes in pieces.
        constexpr size_t largestWrite = 1 << 20;
    }

    PayloadWriter::PayloadWriter (const std::string& path)
    {
        open (AT_FDCWD, path.c_str());
    }

    PayloadWriter::PayloadWriter (int directory, const std::string& name)
    {
        open (directory, name.c_str());
    }

    PayloadWriter::~PayloadWriter()
    {
        if (fd >= 0)
            ::close (fd);
    }

    void PayloadWriter::open (int directory, const char* name)
    {
        fd = ::openat (directory, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            // Set directly, because failWith records an error only while good is true, and here it
            // is still false.
            error = errno;
            return;
        }
        good = true;
        buffer.reserve (bufferCapacity);
    }

    void PayloadWriter::failWith (int errorNumber) noexcept
    {
        if (good)
            error = errorNumber;
        good = false;
    }

    void PayloadWriter::number (int32_t value)
    {
        bytes (&value, sizeof (value));
    }

    void PayloadWriter::length (int64_t count)
    {
        // The casts wrap instead of failing: 3000000000 is stored as -1294967296, and 4294967297
        // as 1.
        number ((int32_t) (uint32_t) (uint64_t) count);
    }

    void PayloadWriter::textBlock (const std::string& text)
    {
        length ((int64_t) text.size() + 1);
        bytes (text.c_str(), text.size() + 1);
    }

    void PayloadWriter::dataBlock (const void* data, size_t count)
    {
        length ((int64_t) count);
        if (count > 0)
            bytes (data, count);
    }

    void PayloadWriter::bytes (const void* data, size_t count)
    {
        if (! good)
            return;
        const auto* source = static_cast<const char*> (data);
        if (count >= directWriteSize)
        {
            flush();
            writeAll (source, count);
            return;
        }
        // A piece here is under 4096 bytes, so after a flush it fits the reserved 65536 and the
        // buffer need not reallocate.
        if (buffer.size() + count > bufferCapacity)
            flush();
        buffer.insert (buffer.end(), source, source + count);
    }

    void PayloadWriter::flush()
    {
        if (! buffer.empty())
            writeAll (buffer.data(), buffer.size());
        buffer.clear();
    }

    void PayloadWriter::writeAll (const char* data, size_t count)
    {
        while (good && count > 0)
        {
            const auto written = ::write (fd, data, std::min (count, largestWrite));
            if (written < 0 && errno == EINTR)
                continue;
            // A return of 0 sets no errno, so it becomes EIO; retrying it could loop forever. A
            // short write advances and goes round again.
            if (written <= 0)
                failWith (written < 0 ? errno : EIO);
            else
            {
                data += written;
                count -= (size_t) written;
            }
        }
    }

    bool PayloadWriter::close()
    {
        flush();
        if (fd >= 0)
        {
            if (::close (fd) != 0)
                failWith (errno);
            // Keeps the destructor, or a second close(), from closing a descriptor number that may
            // since belong to another file.
            fd = -1;
        }
        return good;
    }
}
