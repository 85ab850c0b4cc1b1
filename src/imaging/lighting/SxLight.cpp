#include "imaging/lighting/SxLight.h"

#include "imaging/geometry/SxGeometry.h"
#include "layers/SxPropertySet.h"

namespace
{
    // Channel names in the order they are written, with their byte offset in a packed colour.
    struct ColourKey
    {
        const char* suffix;
        int shift;
    };
    constexpr ColourKey colourKeys[] = { { ".red", 8 }, { ".green", 16 }, { ".blue", 24 }, { ".alpha", 0 } };

    void writeColour (SxPropertySet& set, const juce::String& prefix, PackedColor colour)
    {
        for (const auto& k : colourKeys)
            set.setFloat (prefix + k.suffix, (float) ((colour >> k.shift) & 255u));
    }

    PackedColor readColour (const SxPropertySet& set, const juce::String& prefix)
    {
        PackedColor colour = 0;
        for (const auto& k : colourKeys)
        {
            // truncated toward zero, low eight bits kept
            colour |= (PackedColor) (truncatedStoredByte (set.getFloatValue (prefix + k.suffix, 0.0f))) << k.shift;
        }
        return colour;
    }
}

uint8_t truncatedStoredByte (float value) noexcept
{
    if (! (value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    return (uint8_t) ((int) value & 255);
}

SxLight::SxLight()
{
    direction[0] = -0.5f;
    direction[1] = -0.5f;
    direction[2] = 0.70710677f;
    normalizeVector3 (direction[0], direction[1], direction[2]);
}

void SxLight::save (SxPropertySet& parent, const juce::String& key) const
{
    SxPropertySet set;
    set.setInt ("lightType", lightType);
    set.setFloat ("lightDirection.azimuth", azimuth);
    set.setFloat ("lightDirection.elevation", elevation);
    writeColour (set, "lightColor", lightColor);
    set.setFloat ("lightStrength", lightStrength);
    writeColour (set, "shadowColor", shadowColor);
    set.setFloat ("shadowStrength", shadowStrength);
    set.setFloat ("shadowHeight", shadowHeight);
    set.setFloat ("shadowRadius", shadowRadius);
    set.setFloat ("featherDistance", featherDistance);
    set.setInt ("selected", selected ? 1 : 0);
    set.setFloat ("lightElevationLowerModifier", lightElevationLowerModifier);
    set.setFloat ("lightElevationUpperModifier", lightElevationUpperModifier);

    const auto xml = set.createXml();
    parent.setValue (key, xml.get());
}

void SxLight::load (const SxPropertySet& parent, const juce::String& key)
{
    const auto xml = parent.getXmlValue (key);
    if (xml == nullptr)
        return;

    SxPropertySet set;
    set.restoreFromXml (*xml);
    lightType = set.getIntValue ("lightType", 0);
    azimuth = set.getFloatValue ("lightDirection.azimuth", 0.0f);
    elevation = set.getFloatValue ("lightDirection.elevation", 0.0f);
    lightColor = readColour (set, "lightColor");
    lightStrength = set.getFloatValue ("lightStrength", 0.0f);
    shadowColor = readColour (set, "shadowColor");
    shadowStrength = set.getFloatValue ("shadowStrength", 0.0f);
    shadowHeight = set.getFloatValue ("shadowHeight", 0.0f);
    shadowRadius = set.getFloatValue ("shadowRadius", 0.0f);
    featherDistance = set.getFloatValue ("featherDistance", 0.0f);
    selected = set.getIntValue ("selected", 0) != 0;
    lightElevationLowerModifier = set.getFloatValue ("lightElevationLowerModifier", 0.0f);
    lightElevationUpperModifier = set.getFloatValue ("lightElevationUpperModifier", 1.0f);
}
