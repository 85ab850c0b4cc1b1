#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The resolution image writers store, from the picture's properties "resX" and "resY" (dots per inch,
// read as single-precision numbers by the framework's value rules; absent: 72, text that is no number: 0).
namespace ResolutionProperties
{
    float readDotsPerInch (const juce::NamedValueSet& properties, const juce::Identifier& key);

    // JPEG: each rounded to the nearest integer (halves to even); both 72 unless both lie in 1..65535.
    struct JfifDensity { uint16_t x = 72, y = 72; };
    JfifDensity getJfifDensity (const juce::NamedValueSet& properties);

    // PNG: both 2835 when either is zero, negative or not a number; else each trunc (dpi * 39.3701 + 0.5),
    // at most 2^31 - 1 (the largest value the format allows).
    struct PixelsPerMetre { uint32_t x = 2835, y = 2835; };
    PixelsPerMetre getPixelsPerMetre (const juce::NamedValueSet& properties);
}
