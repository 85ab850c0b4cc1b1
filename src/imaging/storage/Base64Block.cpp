#include "imaging/storage/Base64Block.h"

#include <limits>

juce::String Base64Block::encode (const void* data, size_t numBytes)
{
    if (numBytes == 0)
        return juce::MemoryBlock().toBase64Encoding();
    return juce::MemoryBlock (data, numBytes).toBase64Encoding();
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

    return block.fromBase64Encoding (text);
}
