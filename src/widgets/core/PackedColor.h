#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// A packed colour: 32 bits whose bytes in memory are alpha, red, green, blue, so read as a
// little-endian integer it is written 0xBBGGRRAA (0xFFFFFFFF opaque white, 0x343434FF opaque grey 52).
inline juce::Colour colourFromPacked (uint32_t packed) noexcept
{
    return juce::Colour ((juce::uint8) ((packed >> 8) & 0xFF), (juce::uint8) ((packed >> 16) & 0xFF),
                         (juce::uint8) ((packed >> 24) & 0xFF), (juce::uint8) (packed & 0xFF));
}

inline uint32_t packedFromColour (juce::Colour c) noexcept
{
    return (uint32_t) c.getAlpha() | ((uint32_t) c.getRed() << 8) | ((uint32_t) c.getGreen() << 16)
           | ((uint32_t) c.getBlue() << 24);
}
