#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/geometry/SxGeometry.h"

#include <juce_core/juce_core.h>

// One tip of a brush-tip atlas: its name, its rectangle in atlas pixels (inclusive), the width scale
// applied when a dab size is fitted, its first entry in the atlas index array, and its mean colour.
struct SpriteTip
{
    juce::String name;
    SxBox box { 0.0f, 0.0f, 0.0f, 0.0f };
    float strokeWidthScale = 1.0f;
    int firstIndex = 0;
    PackedColor averageColor = 0;
    float averageLab[3] = { 0.0f, 0.0f, 0.0f };
    // The part of the rectangle a sample can find any alpha in, as fractions of the rectangle from its
    // first corner (left, top, right, bottom): the covered pixels, widened for bilinear filtering and
    // for a resize of the atlas. The whole rectangle when nothing is known.
    float cover[4] = { 0.0f, 0.0f, 1.0f, 1.0f };

    // Whole-pixel width and height: trunc (max - min + 1).
    int pixelWidth() const noexcept { return (int) (box.maxX - box.minX + 1.0f); }
    int pixelHeight() const noexcept { return (int) (box.maxY - box.minY + 1.0f); }
};
