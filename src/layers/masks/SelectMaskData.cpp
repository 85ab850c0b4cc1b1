/*
 * Holds a mask's strokes and curves and packs them into one XML value of an owning property set.
 * save fills a temporary set with counts and numbered items; load clears the record, restores such
 * a set and reads the items back in the same order.
 */
#include "layers/masks/SelectMaskData.h"

#include "core/storage/StoredCount.h"
#include "imaging/storage/SxPropertySet.h"

namespace
{
    const char* const strokeCountKey = "StrokeCount";
    const char* const strokeKey = "Stroke";
    const char* const curveCountKey = "CurveCount";
    const char* const curveKey = "Curve";
}

void SelectMaskData::clear()
{
    strokes.clear();
    curves.clear();
}

void SelectMaskData::transform (const SxVertex& targetSize, const SxVertex& sourceSize)
{
    for (auto& s : strokes)
        s.transform (targetSize, sourceSize);
    // Handles are scaled with their anchors; moving only the anchors would bend the outline.
    for (auto& c : curves)
        for (auto& segment : c.segments)
            for (SxVertex* p : { &segment.mAnchor, &segment.mHandle1, &segment.mHandle2 })
                scaleByMode (*p, targetSize, sourceSize, scaleStretch);
}

void SelectMaskData::save (SxPropertySet& owner, const juce::String& key) const
{
    // A set of its own keeps names such as "StrokeCount" from clashing when one owner holds
    // several masks, as with saveMaskList.
    SxPropertySet set;
    set.setInt (strokeCountKey, (int) strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i)
        strokes[i].save (set, strokeKey + juce::String (i));
    set.setInt (curveCountKey, (int) curves.size());
    for (size_t i = 0; i < curves.size(); ++i)
        curves[i].save (set, curveKey + juce::String (i));
    owner.setValue (key, set.createXml().get());
}

void SelectMaskData::load (const SxPropertySet& owner, const juce::String& key)
{
    clear();
    const auto xml = owner.getXmlValue (key);
    if (xml == nullptr)
        return;
    SxPropertySet set;
    set.restoreFromXml (*xml);

    const int strokeCount = storedCountBoundedByEntries (set, strokeCountKey);
    // The count is already bounded here, so a damaged value cannot request a huge allocation.
    strokes.reserve ((size_t) strokeCount);
    for (int i = 0; i < strokeCount; ++i)
    {
        // New for each pass: SxStroke::load leaves the stroke untouched when its key is missing,
        // so it must start from the defaults.
        SxStroke s;
        s.load (set, strokeKey + juce::String (i));
        strokes.push_back (std::move (s));
    }
    const int curveCount = storedCountBoundedByEntries (set, curveCountKey);
    curves.reserve ((size_t) curveCount);
    for (int i = 0; i < curveCount; ++i)
    {
        SxBezierCurve c;
        c.load (set, curveKey + juce::String (i));
        curves.push_back (std::move (c));
    }
}
