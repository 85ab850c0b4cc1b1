#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/geometry/SxGeometry.h"

#include <juce_core/juce_core.h>

class SxPropertySet;

// One painted stroke of a selective mask: its points in document pixels (a point's weight is its pen
// pressure), colour, opacity, diameter, softness and the painting mode it was made with.
//
// Stored as a nested property set (one-line property-list XML under the caller's key) with "mLine"
// (the point list blob), "mColor.red", "mColor.green", "mColor.blue", "mColor.alpha", "mOpacity",
// "mDiameter", "mSoftness" and "strokeStyle", in that order.
class SxStroke
{
public:
    SxStroke() = default;
    virtual ~SxStroke() = default;
    SxStroke (const SxStroke&) = default;
    SxStroke& operator= (const SxStroke&) = default;

    // The points, the packed colour (alpha in the lowest byte) and the opacity; diameter 10, softness 1,
    // style 0.
    static SxStroke fromPoints (const SxVertexList& points, PackedColor colour, float opacity);

    // Maps the points from a document of sourceSize to one of targetSize (stretched per axis) and scales
    // the diameter by the width ratio. Sizes hold width and height in x and y.
    virtual void transform (const SxVertex& targetSize, const SxVertex& sourceSize);

    virtual void save (SxPropertySet& owner, const juce::String& key) const;

    // Reads the stroke stored under key. Without a stored record the stroke stays as it was; keys missing
    // from a record read as their defaults (white, opacity 1, diameter 50, softness 1, style 0, no points).
    virtual void load (const SxPropertySet& owner, const juce::String& key);

    PackedColor getColour() const noexcept;
    void setColour (PackedColor colour) noexcept;

    SxVertexList points;
    uint8_t colour[4] = { 255, 255, 255, 255 }; // alpha, red, green, blue
    float opacity = 1.0f;
    float diameter = 10.0f;
    float softness = 1.0f;
    int strokeStyle = 0;
};
