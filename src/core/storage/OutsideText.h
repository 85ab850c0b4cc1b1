#pragma once

#include <juce_core/juce_core.h>

#include <string>

// Text from outside bytes (files, packs, streams). The framework's UTF-8 code reads past the end of a
// truncated multi-byte sequence and measures invalid text wrongly, so no framework string is ever built
// from raw outside bytes. Instead every byte that is not part of a well-formed UTF-8 sequence (overlong
// forms, surrogates, code points above U+10FFFF, cut sequences, stray continuation bytes) is carried as
// the private-use code point U+10FF00 + byte. Real characters U+10FF80..U+10FFFF are carried the same way,
// byte by byte, so the mapping is one to one: storedBytesOf gives back exactly the bytes that were read.
namespace OutsideText
{
    // Whether the bytes are well-formed UTF-8 throughout (no zero byte expected; one ends the text).
    bool isWellFormed (const char* data, size_t size) noexcept;

    // Valid UTF-8 text for the bytes (no zero byte expected; one ends the text).
    juce::String fromBytes (const char* data, size_t size);

    // The bytes the text stands for: escaped bytes become themselves, everything else is its UTF-8.
    std::string storedBytesOf (const juce::String& text);

    // Writes storedBytesOf (text) and a terminating zero byte.
    bool writeZeroTerminated (juce::OutputStream& stream, const juce::String& text);
}
