/*
 * Converts between raw bytes and framework strings in both directions. fromBytes copies the
 * sequences that wellFormedLength accepts and turns each remaining byte into a four-byte escape;
 * forEachStoredRun undoes this for both storedBytesOf and writeZeroTerminated. isEscape serves
 * both directions, and the two must agree on the escape range or text would not write back as it
 * was read.
 */
#include "core/storage/OutsideText.h"

#include <cstring>

namespace
{
    constexpr uint32_t escapeBase = 0x10FF00;

    // Length of the well-formed UTF-8 sequence at p (RFC 3629), or 0 when the byte there does not start one.
    size_t wellFormedLength (const uint8_t* p, size_t left) noexcept
    {
        const uint8_t b = p[0];
        if (b < 0x80)
            return 1;
        size_t n;
        // Four lead bytes narrow this range: after E0 and F0 a lower second byte would be an
        // overlong form, after ED a higher one a surrogate, and after F4 a higher one would pass
        // U+10FFFF.
        uint8_t lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF)      n = 2;
        else if (b == 0xE0)              { n = 3; lo = 0xA0; }
        else if (b == 0xED)              { n = 3; hi = 0x9F; }
        else if (b >= 0xE1 && b <= 0xEF) n = 3;
        else if (b == 0xF0)              { n = 4; lo = 0x90; }
        else if (b == 0xF4)              { n = 4; hi = 0x8F; }
        else if (b >= 0xF1 && b <= 0xF3) n = 4;
        else return 0;
        // The length is tested first, so p[1] is not read when the sequence is cut off at the end
        // of the data.
        if (left < n || p[1] < lo || p[1] > hi)
            return 0;
        for (size_t i = 2; i < n; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return 0;
        return n;
    }

    void appendCodePoint (std::string& out, uint32_t c)
    {
        // The four-byte form fits because the values passed in lie above U+FFFF. Byte E9 becomes
        // U+10FFE9, stored as F4 8F BF A9.
        out += (char) (0xF0 | (c >> 18));
        out += (char) (0x80 | ((c >> 12) & 0x3F));
        out += (char) (0x80 | ((c >> 6) & 0x3F));
        out += (char) (0x80 | (c & 0x3F));
    }

    // True for the four bytes of U+10FF80..U+10FFFF, the code points that stand for single bytes.
    bool isEscape (const uint8_t* p, size_t left) noexcept
    {
        // Only 80..FF need escapes, as a byte below 80 is well-formed alone. That leaves BE
        // (80..BF) and BF (C0..FF) as the third byte.
        return left >= 4 && p[0] == 0xF4 && p[1] == 0x8F && (p[2] == 0xBE || p[2] == 0xBF) && (p[3] & 0xC0) == 0x80;
    }

    // Hands the stored bytes of text to run (bytes, count) in order: the stretches between escapes as
    // they stand, each escape as its one byte. Stops at the first run that returns false.
    template <typename Run>
    bool forEachStoredRun (const juce::String& text, Run&& run)
    {
        const char* raw = text.toRawUTF8();
        const size_t size = std::strlen (raw);
        const auto* p = reinterpret_cast<const uint8_t*> (raw);
        size_t start = 0;
        for (size_t i = 0; i < size;)
        {
            const auto* lead = static_cast<const char*> (std::memchr (raw + i, 0xF4, size - i));
            if (lead == nullptr)
                break;
            i = (size_t) (lead - raw);
            if (! isEscape (p + i, size - i))
            {
                ++i;
                continue;
            }
            // The third byte gives the top two bits and the fourth the low six: BF A9 gives C0 |
            // 29 = E9.
            const char byte = (char) (((p[i + 2] & 0x03) << 6) | (p[i + 3] & 0x3F));
            // The stretch before the escape goes out first to keep the byte order, and is left out
            // when empty, as between two adjacent escapes.
            if ((i > start && ! run (raw + start, i - start)) || ! run (&byte, (size_t) 1))
                return false;
            i += 4;
            start = i;
        }
        return start >= size || run (raw + start, size - start);
    }
}

namespace OutsideText
{
    bool isWellFormed (const char* data, size_t size) noexcept
    {
        const auto* p = reinterpret_cast<const uint8_t*> (data);
        for (size_t i = 0; i < size && p[i] != 0;)
        {
            const size_t n = wellFormedLength (p + i, size - i);
            if (n == 0)
                return false;
            i += n;
        }
        return true;
    }

    juce::String fromBytes (const char* data, size_t size)
    {
        const auto* p = reinterpret_cast<const uint8_t*> (data);
        std::string text;
        text.reserve (size);
        for (size_t i = 0; i < size && p[i] != 0;)
        {
            // A real character in the escape range is treated as malformed: its F4 is escaped
            // here, and its three continuation bytes follow as strays. Copied as it stands, it
            // would be written back as a single byte.
            const size_t n = isEscape (p + i, size - i) ? 0 : wellFormedLength (p + i, size - i);
            if (n == 0)
            {
                appendCodePoint (text, escapeBase + p[i]);
                ++i;
                continue;
            }
            text.append (data + i, n);
            i += n;
        }
        return juce::String::fromUTF8 (text.data(), (int) text.size());
    }

    std::string storedBytesOf (const juce::String& text)
    {
        std::string bytes;
        forEachStoredRun (text, [&] (const char* run, size_t size)
        {
            bytes.append (run, size);
            return true;
        });
        return bytes;
    }

    bool writeZeroTerminated (juce::OutputStream& stream, const juce::String& text)
    {
        // The zero byte is written only after every run succeeded, so a failed write does not end
        // in a terminator.
        return forEachStoredRun (text, [&] (const char* run, size_t size) { return stream.write (run, size); })
            && stream.writeByte (0);
    }
}
