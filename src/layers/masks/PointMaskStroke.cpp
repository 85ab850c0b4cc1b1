/*
 * Keeps hand-painted mask strokes in a property set and fits them to the current image on loading.
 * Each stroke is spread over four keys ending in its index, and loading rebuilds it before rescale
 * adjusts points and brush together. Saving writes coordinates unscaled, so the loader has to be
 * told the stored document size.
 */
#include "layers/masks/PointMaskStroke.h"

#include "core/storage/StoredCount.h"
#include "imaging/geometry/SxBezierCurve.h"
#include "imaging/storage/SxPropertySet.h"

namespace
{
    const char* const countKey = "pointMaskListCount";
    const char* const pointsKey = "pointList";
    const char* const removeKey = "shouldRemove";
    const char* const sizeKey = "brushSize";
    const char* const opacityKey = "brushOpacity";
}

// oldSize.x is a divisor here and must not be zero. From 1000 x 1000 to 2000 x 500 a point (100,
// 100) moves to (200, 50) and a brush of 40 becomes 80.
void PointMaskStroke::rescale (const SxVertex& newSize, const SxVertex& oldSize)
{
    for (auto& p : points)
        scaleByMode (p, newSize, oldSize, scaleStretch);
    brushSize *= newSize.x / oldSize.x;
}

void savePointMaskStrokes (const PointMaskStrokeList& strokes, SxPropertySet& set)
{
    set.setInt (countKey, (int) strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i)
    {
        const juce::String index (i);
        savePointList (strokes[i].points, set, pointsKey + index);
        set.setInt (removeKey + index, strokes[i].shouldRemove ? 1 : 0);
        set.setFloat (sizeKey + index, strokes[i].brushSize);
        set.setFloat (opacityKey + index, strokes[i].brushOpacity);
    }
}

void loadPointMaskStrokes (PointMaskStrokeList& strokes, const SxPropertySet& set,
                           const SxVertex& storedDocSize, const SxVertex& sourceImageSize)
{
    strokes.clear();
    // A stored width of 10 against an image 2000 wide is a factor of 200, so nothing is rescaled.
    const bool follow = isUsableRescale (sourceImageSize, storedDocSize);
    const int n = storedCountBoundedByEntries (set, countKey);
    for (int i = 0; i < n; ++i)
    {
        const juce::String index (i);
        PointMaskStroke s;
        readPointListXml (s.points, set, pointsKey + index);
        s.brushSize = set.getFloatValue (sizeKey + index, 0.0f);
        s.brushOpacity = set.getFloatValue (opacityKey + index, 0.5f);
        s.shouldRemove = set.getIntValue (removeKey + index, 0) != 0;
        if (follow)
            s.rescale (sourceImageSize, storedDocSize);
        strokes.push_back (std::move (s));
    }
}

void readPointListXml (SxVertexList& points, const SxPropertySet& set, const juce::String& key)
{
    readPointList (points, set, key);
}
