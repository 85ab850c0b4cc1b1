#pragma once

#include "imaging/geometry/SxGeometry.h"

#include <juce_core/juce_core.h>

#include <vector>

class SxPropertySet;

// One mask stroke painted by hand with a layer's brush-on or brush-off tool: its points in document
// pixels of the current document image (x, y, then pen pressure, orientation, tilt x and tilt y, carried
// unchanged), the brush diameter and opacity, and whether it erases.
struct PointMaskStroke
{
    SxVertexList points;
    float brushSize = 40.0f;
    float brushOpacity = 0.5f;
    bool shouldRemove = false;

    // Points stretched per axis from a document of oldSize to one of newSize; brushSize by the width ratio.
    void rescale (const SxVertex& newSize, const SxVertex& oldSize);
};

using PointMaskStrokeList = std::vector<PointMaskStroke>;

// Whether stored mask geometry may follow a document of size source to one of size target: both sizes
// positive and each axis' factor finite and at most 100 (a damaged stored size keeps the coordinates).
inline bool isUsableRescale (const SxVertex& target, const SxVertex& source)
{
    if (! (target.x > 0.0f && target.y > 0.0f && source.x > 0.0f && source.y > 0.0f))
        return false;
    return target.x / source.x <= 100.0f && target.y / source.y <= 100.0f;
}

// The layer keys of a stroke list, in writing order: "pointMaskListCount", then per stroke i
// "pointList<i>" (the point list blob), "shouldRemove<i>", "brushSize<i>", "brushOpacity<i>".
void savePointMaskStrokes (const PointMaskStrokeList& strokes, SxPropertySet& set);

// Replaces the list with the strokes stored in set. A stroke whose keys are missing still counts (no
// points, brushSize 0, opacity 0.5); the count never exceeds the entries of the set. Points and brush sizes
// are mapped from the stored document size to the source image size when isUsableRescale allows it.
void loadPointMaskStrokes (PointMaskStrokeList& strokes, const SxPropertySet& set,
                           const SxVertex& storedDocSize, const SxVertex& sourceImageSize);

// The point list under key in any of its stored forms (see readPointList); empty when there is none.
void readPointListXml (SxVertexList& points, const SxPropertySet& set, const juce::String& key);
