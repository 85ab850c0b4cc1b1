/*
 * Turns a picture's dots per inch, read through readDotsPerInch with 72 for a missing property,
 * into the integers that JPEG and PNG headers hold, and gives the whole default pair when either
 * axis is unusable.
 */
#include "imaging/output/ResolutionProperties.h"

#include <cmath>

float ResolutionProperties::readDotsPerInch (const juce::NamedValueSet& properties, const juce::Identifier& key)
{
    if (const auto* value = properties.getVarPointer (key))
        return (float) *value;
    return 72.0f;
}

ResolutionProperties::JfifDensity ResolutionProperties::getJfifDensity (const juce::NamedValueSet& properties)
{
    // rint rounds halves to even in the default rounding mode.
    const float x = std::rint (readDotsPerInch (properties, "resX"));
    const float y = std::rint (readDotsPerInch (properties, "resY"));
    const auto inRange = [] (float v) { return v >= 1.0f && v <= 65535.0f; };
    // A NaN fails both comparisons, so it ends in the default pair as well.
    if (! inRange (x) || ! inRange (y))
        return {};
    return { (uint16_t) x, (uint16_t) y };
}

ResolutionProperties::PixelsPerMetre ResolutionProperties::getPixelsPerMetre (const juce::NamedValueSet& properties)
{
    const float x = readDotsPerInch (properties, "resX");
    const float y = readDotsPerInch (properties, "resY");
    if (! (x > 0.0f) || ! (y > 0.0f))
        return {};
    const auto convert = [] (float dpi)
    {
        // 72 dpi gives 2834.65 + 0.5, truncated to 2835, the same as the default.
        const double perMetre = std::trunc ((double) dpi * 39.3701 + 0.5);
        // The cap comes before the cast, because casting a double beyond the integer's range is
        // undefined.
        return perMetre >= 2147483647.0 ? 2147483647u : (uint32_t) perMetre;
    };
    return { convert (x), convert (y) };
}
