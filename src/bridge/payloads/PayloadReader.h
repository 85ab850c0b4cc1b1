#pragma once

#include <cstdint>
#include <string>

namespace VelimoraPluginBridge
{
    /** A bounded, sequential reader of a payload file ("input.dat", "output.partial", "output.dat").

        It opens only a regular file by its own attributes (a symbolic link is not followed and fails, so
        do FIFOs and devices) of at most 2,147,483,647 bytes. Integers are 32-bit, native order. Every
        read is checked against the bytes that remain; the first failure is lasting, so a caller may run
        a whole sequence of reads and test ok() once. Nothing of the file is held beyond one call. */
    class PayloadReader
    {
    public:
        static constexpr int64_t maxFileSize = 2147483647;

        /** Opens the file at path. */
        explicit PayloadReader (const std::string& path);
        /** Opens the file named name inside the folder open as directory (a descriptor). */
        PayloadReader (int directory, const std::string& name);
        ~PayloadReader();

        PayloadReader (const PayloadReader&) = delete;
        PayloadReader& operator= (const PayloadReader&) = delete;

        bool ok() const noexcept { return good; }
        int64_t size() const noexcept { return fileSize; }
        int64_t remaining() const noexcept { return fileSize - position; }

        /** The next 32-bit integer; -1 and a lasting failure when fewer than 4 bytes remain. */
        int32_t number();

        /** Reads a block's length n and passes over its n bytes. Fails when n is negative or above
            maxLength; with requireNul also when n is 0 or the block's last byte is not 0. */
        bool block (int64_t maxLength, bool requireNul);

        /** Passes over n bytes; fails for a negative n or one beyond the end of the file. */
        bool skip (int64_t n);

        /** Reads exactly n bytes into destination; fails (and reads nothing) beyond the end of the file. */
        bool read (void* destination, int64_t n);

    private:
        void open (int directory, const char* name);
        bool fail() noexcept { good = false; return false; }

        int fd = -1;
        int64_t fileSize = 0;
        int64_t position = 0;
        bool good = false;
    };
}
