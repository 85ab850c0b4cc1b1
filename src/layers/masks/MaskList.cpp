/*
 * Stores, rescales and draws a list of mask outline sets. Drawing goes from rasteriseMaskList
 * through fillMaskCurves for each entry into a scratch mask, whose bytes are then added to the
 * output in equal shares. Saving and loading use the same prefix-plus-index keys.
 */
#include "layers/masks/MaskList.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/pixels/PolygonFill.h"
#include "imaging/geometry/BezierFlattening.h"
#include "core/storage/StoredCount.h"
#include "imaging/storage/SxPropertySet.h"

#include <algorithm>

void transformMaskList (MaskList& list, const SxVertex& toSize, const SxVertex& fromSize)
{
    for (auto& entry : list)
        entry.transform (toSize, fromSize);
}

void saveMaskList (const MaskList& list, SxPropertySet& set, const juce::String& prefix)
{
    set.setInt (prefix + "Count", (int) list.size());
    for (size_t i = 0; i < list.size(); ++i)
        list[i].save (set, prefix + juce::String ((int) i));
}

void loadMaskList (MaskList& list, const SxPropertySet& set, const juce::String& prefix)
{
    list.clear();
    const int count = storedCountBoundedByEntries (set, prefix + "Count");
    for (int i = 0; i < count; ++i)
    {
        SelectMaskData entry;
        entry.load (set, prefix + juce::String (i));
        // Added even when nothing was stored for it, because the list size sets each entry's share
        // in rasteriseMaskList.
        list.push_back (std::move (entry));
    }
}

void fillMaskCurves (const SelectMaskData& record, SxImageAlphaByte& mask)
{
    for (const auto& curve : record.curves)
    {
        SxVertexList polygon;
        flattenBezierCurve (curve, polygon, 100.0f);
        // Order matters: a hole erases what earlier curves filled, and a later positive curve can
        // fill it again.
        fillPolygonMask (polygon, mask, curve.positivePath ? 255 : 0);
    }
}

void rasteriseMaskList (const MaskList& list, SxImageAlphaByte& mask)
{
    const int w = mask.getWidth();
    const int h = mask.getHeight();
    if (mask.getData() == nullptr || w <= 0 || h <= 0)
        return;
    std::fill (mask.getData(), mask.getData() + (size_t) w * (size_t) h, (uint8_t) 0);
    if (list.empty())
        return;

    // With four entries the share is 0.25, so 255 gives 63.75, cut to 63; a pixel covered by all
    // four ends at 252, not 255.
    const float scale = 1.0f / (float) list.size();
    // A separate buffer keeps one entry's holes from erasing what other entries have added.
    SxImageAlphaByte scratch (w, h);
    uint8_t* const out = mask.getData();
    uint8_t* const in = scratch.getData();
    const size_t n = (size_t) w * (size_t) h;
    for (const auto& entry : list)
    {
        std::fill (in, in + n, (uint8_t) 0);
        fillMaskCurves (entry, scratch);
        for (size_t i = 0; i < n; ++i)
        {
            if (in[i] == 0)
                continue;
            const int scaled = std::min (255, (int) ((float) in[i] * scale));
            out[i] = (uint8_t) std::min (255, out[i] + scaled);
        }
    }
}
