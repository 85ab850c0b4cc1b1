#include "imaging/storage/Base64Block.h"

#include "imaging/pixels/ParallelRows.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
    // The framework's alphabet. Characters take the bits of the bytes from the lowest bit of the first byte
    // up, six at a time, and the last one holds what is left, zero-filled.
    constexpr char alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    constexpr size_t groupsPerJob = 1 << 16;

    // Whole 3-byte groups into 4 characters each.
    void encodeGroups (const uint8_t* in, char* out, size_t groups) noexcept
    {
        for (size_t g = 0; g < groups; ++g, in += 3, out += 4)
        {
            const uint32_t v = (uint32_t) in[0] | (uint32_t) in[1] << 8 | (uint32_t) in[2] << 16;
            out[0] = alphabet[v & 63];
            out[1] = alphabet[(v >> 6) & 63];
            out[2] = alphabet[(v >> 12) & 63];
            out[3] = alphabet[v >> 18];
        }
    }
}

juce::String Base64Block::encode (const void* data, size_t numBytes)
{
    const auto* in = static_cast<const uint8_t*> (data);
    const size_t numChars = (numBytes * 8 + 5) / 6;
    auto text = juce::String ((unsigned int) numBytes) + ".";
    const size_t prefix = text.getNumBytesAsUTF8();
    text.preallocateBytes (prefix + numChars + 1);
    char* out = text.getCharPointer().getAddress() + prefix;

    const size_t groups = numBytes / 3;
    const auto jobs = (int) ((groups + groupsPerJob - 1) / groupsPerJob);
    parallelForRows (jobs, 1, [&] (int first, int end)
    {
        const size_t from = (size_t) first * groupsPerJob, to = std::min (groups, (size_t) end * groupsPerJob);
        encodeGroups (in + from * 3, out + from * 4, to - from);
    });

    const size_t left = numBytes - groups * 3;
    if (left > 0)
    {
        const uint32_t v = (uint32_t) in[groups * 3] | (left > 1 ? (uint32_t) in[groups * 3 + 1] << 8 : 0u);
        char* tail = out + groups * 4;
        for (size_t c = 0; c < left + 1; ++c)
            tail[c] = alphabet[(v >> (6 * c)) & 63];
    }
    out[numChars] = 0;
    return text;
}

bool Base64Block::decode (const juce::String& text, juce::MemoryBlock& block)
{
    block.reset();
    const int dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > 10)
        return false;

    int64_t count = 0;
    for (int i = 0; i < dot; ++i)
    {
        const auto c = text[i];
        if (c < '0' || c > '9')
            return false;
        count = count * 10 + (c - '0');
    }

    // Every character after the dot carries at most 6 bits.
    const size_t textBytes = text.getNumBytesAsUTF8();
    const int64_t dataChars = (int64_t) textBytes - dot - 1;
    if (count > std::numeric_limits<int>::max() || count > dataChars * 6 / 8)
        return false;

    // What the framework's decoder does, a byte at a time rather than a bit range at a time: characters
    // from '+' to 'z' carry 6 bits each (those outside the alphabet carry 0), all others are skipped;
    // the bits fill the bytes from their lowest bit up, and bits past the count are dropped.
    static const uint8_t values[] = {
        63, 0, 0, 0, 0, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 0, 0, 0, 0, 0, 0, 0,
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
        0, 0, 0, 0, 0, 0, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52
    };
    block.setSize ((size_t) count, true);
    auto* out = static_cast<uint8_t*> (block.getData());
    const size_t size = (size_t) count;
    size_t written = 0;
    uint32_t bits = 0;
    int held = 0;
    // Bytes of multi-byte characters are all 0x80 or above: skipped like the character.
    for (auto* c = reinterpret_cast<const uint8_t*> (text.toRawUTF8()) + dot + 1; *c != 0 && written < size; ++c)
    {
        const int index = (int) *c - '+';
        if (index < 0 || index >= (int) sizeof (values))
            continue;
        bits |= (uint32_t) values[index] << held;
        held += 6;
        if (held >= 8)
        {
            out[written++] = (uint8_t) bits;
            bits >>= 8;
            held -= 8;
        }
    }
    if (held > 0 && written < size)
        out[written] = (uint8_t) (bits & ((1u << held) - 1u));
    return true;
}
