/*
 * Keeps one painted stroke's points, colour and brush values, and stores them as a nested XML
 * record under a key of the owner. The colour lives as four bytes: setColour and load write them,
 * getColour and save read them, with PixelOffset naming the byte of each channel.
 */
#include "layers/masks/SxStroke.h"

#include "imaging/geometry/SxBezierCurve.h"
#include "imaging/storage/SxPropertySet.h"

namespace
{
    const char* const lineKey = "mLine";
    const char* const opacityKey = "mOpacity";
    const char* const diameterKey = "mDiameter";
    const char* const softnessKey = "mSoftness";
    const char* const styleKey = "strokeStyle";

    constexpr float storedDiameterDefault = 50.0f;

    // Colour keys in writing order with their byte in the stroke's colour.
    struct ColourKey
    {
        const char* key;
        int offset;
    };
    // save and load both walk this table, so a channel goes back to the byte it came from.
    constexpr ColourKey colourKeys[] = { { "mColor.red", PixelOffset::red },
                                         { "mColor.green", PixelOffset::green },
                                         { "mColor.blue", PixelOffset::blue },
                                         { "mColor.alpha", PixelOffset::alpha } };
}

SxStroke SxStroke::fromPoints (const SxVertexList& points, PackedColor colour, float opacity)
{
    SxStroke s;
    s.points = points;
    s.setColour (colour);
    s.opacity = opacity;
    return s;
}

PackedColor SxStroke::getColour() const noexcept
{
    return packColor (colour[PixelOffset::alpha], colour[PixelOffset::red], colour[PixelOffset::green], colour[PixelOffset::blue]);
}

void SxStroke::setColour (PackedColor c) noexcept
{
    // Byte i takes bits 8i to 8i + 7: 0x11223344 gives colour[0] = 0x44 and colour[3] = 0x11.
    // getColour reads by PixelOffset, whose indices must match this order.
    for (int i = 0; i < 4; ++i)
        colour[i] = (uint8_t) (c >> (8 * i));
}

void SxStroke::transform (const SxVertex& targetSize, const SxVertex& sourceSize)
{
    for (auto& p : points)
        scaleByMode (p, targetSize, sourceSize, scaleStretch);
    // A single factor, taken from the width, keeps the brush round: from 1000 to 500 wide, 50
    // becomes 25.
    diameter = targetSize.x / sourceSize.x * diameter;
}

void SxStroke::save (SxPropertySet& owner, const juce::String& key) const
{
    SxPropertySet set;
    savePointList (points, set, lineKey);
    for (const auto& k : colourKeys)
        set.setInt (k.key, colour[k.offset]);
    set.setFloat (opacityKey, opacity);
    set.setFloat (diameterKey, diameter);
    set.setFloat (softnessKey, softness);
    set.setInt (styleKey, strokeStyle);
    owner.setValue (key, set.createXml().get());
}

void SxStroke::load (const SxPropertySet& owner, const juce::String& key)
{
    const auto xml = owner.getXmlValue (key);
    // Without a record the stroke keeps its present values; nothing is cleared.
    if (xml == nullptr)
        return;
    SxPropertySet set;
    set.restoreFromXml (*xml);
    readPointList (points, set, lineKey);
    // A missing channel reads as 255, so a record without colour keys gives opaque white. The cast
    // keeps the low 8 bits, so 256 would become 0.
    for (const auto& k : colourKeys)
        colour[k.offset] = (uint8_t) set.getIntValue (k.key, 255);
    opacity = set.getFloatValue (opacityKey, 1.0f);
    diameter = set.getFloatValue (diameterKey, storedDiameterDefault);
    softness = set.getFloatValue (softnessKey, 1.0f);
    strokeStyle = set.getIntValue (styleKey, 0);
}
