#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VelimoraPluginBridge
{
    /** Writes a payload file: 32-bit native-order integers, blocks (a 32-bit length, then the bytes) and
        raw rows. The file is created or replaced with mode 0600 and never through a symbolic link. Small
        writes gather in a buffer; large ones go straight to the file, so a payload streams row by row.
        The first failure is lasting and close() reports it. Lengths are written as the low 32 bits. */
    class PayloadWriter
    {
    public:
        /** Creates or truncates the file at path. */
        explicit PayloadWriter (const std::string& path);
        /** Creates or truncates the file name inside the folder open as directory (a descriptor). */
        PayloadWriter (int directory, const std::string& name);
        ~PayloadWriter();

        PayloadWriter (const PayloadWriter&) = delete;
        PayloadWriter& operator= (const PayloadWriter&) = delete;

        bool ok() const noexcept { return good; }
        /** The errno value of the first failure, 0 while none. */
        int errorNumber() const noexcept { return error; }

        void number (int32_t value);
        /** A block length: the low 32 bits of count. */
        void length (int64_t count);
        void bytes (const void* data, size_t count);
        /** A text block: length text.size() + 1, the text, one NUL. */
        void textBlock (const std::string& text);
        /** A data block: its length, then its bytes (the length alone when empty). */
        void dataBlock (const void* data, size_t count);

        /** Writes what is buffered and closes the file; true when every write and the close succeeded. */
        bool close();

    private:
        void open (int directory, const char* name);
        void flush();
        void writeAll (const char* data, size_t count);
        void failWith (int errorNumber) noexcept;

        int fd = -1;
        bool good = false;
        int error = 0;
        std::vector<char> buffer;
    };
}
