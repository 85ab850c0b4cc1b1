#pragma once

#include <juce_core/juce_core.h>

// The framework's base-64 text of a memory block: the byte count in decimal, ".", then 6-bit groups in
// the alphabet ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
// (what juce::MemoryBlock::toBase64Encoding writes).
namespace Base64Block
{
    juce::String encode (const void* data, size_t numBytes);

    // Decodes the text into block. False (and an empty block) when the text has no "." or a byte count
    // that is not a plain decimal number or exceeds what its characters can hold; the framework decoder
    // would otherwise allocate whatever the count claims (or wrap a negative count to a huge size).
    bool decode (const juce::String& text, juce::MemoryBlock& block);
}
