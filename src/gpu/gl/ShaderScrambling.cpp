/*
 * Converts shader text to base64 of its bytes XORed with a repeating key, and back. Scrambling
 * applies the XOR and then encodes; unscrambling decodes and then applies the same XOR, which
 * cancels the first. An empty key skips the XOR in both directions.
 */
#include "gpu/gl/ShaderScrambling.h"

namespace
{
    const char* const base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    int base64Value (juce::juce_wchar c) noexcept
    {
        if (c >= 'A' && c <= 'Z') return (int) (c - 'A');
        if (c >= 'a' && c <= 'z') return (int) (c - 'a') + 26;
        if (c >= '0' && c <= '9') return (int) (c - '0') + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        // Covers "=" as well, so padding ends the decoding like any foreign character.
        return -1;
    }
}

std::vector<uint8_t> decodeBase64 (const juce::String& text)
{
    std::vector<uint8_t> bytes;
    bytes.reserve ((size_t) text.length() * 3 / 4 + 3);
    uint32_t group = 0;
    int count = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const int value = base64Value (*p);
        if (value < 0)
            break;
        // Four 6-bit values fill 24 bits, which leave as three bytes: 19, 22, 5, 46 give 77, 97,
        // 110.
        group = (group << 6) | (uint32_t) value;
        if (++count == 4)
        {
            bytes.push_back ((uint8_t) (group >> 16));
            bytes.push_back ((uint8_t) (group >> 8));
            bytes.push_back ((uint8_t) group);
            group = 0;
            count = 0;
        }
    }
    // Two characters hold 12 bits, of which the low 4 are filler: 19, 16 give 1232, and 1232 >> 4
    // is 77. Three hold 18 bits with 2 of filler.
    if (count == 2)
        bytes.push_back ((uint8_t) (group >> 4));
    else if (count == 3)
    {
        bytes.push_back ((uint8_t) (group >> 10));
        bytes.push_back ((uint8_t) (group >> 2));
    }
    return bytes;
}

juce::String unscrambleShaderText (const juce::String& key, const juce::String& storedText)
{
    auto bytes = decodeBase64 (storedText);
    const auto keyBytes = key.toStdString();
    // The key index wraps: with a 3-byte key, byte 4 uses key byte 1.
    if (! keyBytes.empty())
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] ^= (uint8_t) keyBytes[i % keyBytes.size()];
    return juce::String::fromUTF8 ((const char*) bytes.data(), (int) bytes.size());
}

juce::String scrambleShaderText (const juce::String& key, const juce::String& shaderText)
{
    const auto text = shaderText.toStdString();
    const auto keyBytes = key.toStdString();
    std::string out;
    uint32_t group = 0;
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint8_t b = (uint8_t) text[i];
        if (! keyBytes.empty())
            b ^= (uint8_t) keyBytes[i % keyBytes.size()];
        group = (group << 8) | b;
        if (++count == 3)
        {
            for (int shift = 18; shift >= 0; shift -= 6)
                out += base64Alphabet[(group >> shift) & 63];
            group = 0;
            count = 0;
        }
    }
    if (count == 1)
    {
        // Pads 8 bits to 12 for two characters: 77 becomes 1232, which splits into 19 and 16.
        group <<= 4;
        out += base64Alphabet[(group >> 6) & 63];
        out += base64Alphabet[group & 63];
        out += "==";
    }
    else if (count == 2)
    {
        // Pads 16 bits to 18 for three characters.
        group <<= 2;
        out += base64Alphabet[(group >> 12) & 63];
        out += base64Alphabet[(group >> 6) & 63];
        out += base64Alphabet[group & 63];
        out += "=";
    }
    return juce::String (out);
}
