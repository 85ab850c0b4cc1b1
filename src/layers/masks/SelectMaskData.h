#pragma once

#include "imaging/geometry/SxBezierCurve.h"
#include "layers/masks/SxStroke.h"

#include <vector>

// The stored description of a selective mask: the strokes a user painted and the outlines traced from an
// automatic mask. Copied by value. Turning it into pixels is the owner's job.
//
// Stored as a nested property set (one-line property-list XML under the owner's key) with
// "StrokeCount", "Stroke<i>" (each stroke's own record), "CurveCount" and "Curve<i>" (each curve's block).
class SelectMaskData
{
public:
    SelectMaskData() = default;
    virtual ~SelectMaskData() = default;
    SelectMaskData (const SelectMaskData&) = default;
    SelectMaskData& operator= (const SelectMaskData&) = default;

    virtual void clear();

    // Maps every stroke (points per axis, diameter by the width ratio) and every curve point from a
    // document of sourceSize to one of targetSize.
    virtual void transform (const SxVertex& targetSize, const SxVertex& sourceSize);

    virtual void save (SxPropertySet& owner, const juce::String& key) const;

    // Replaces the record with the one under key; no record (or a value that is not XML) leaves it
    // empty. A counted entry whose key is missing still adds a default stroke or curve; the counts
    // never exceed the entries the record holds.
    virtual void load (const SxPropertySet& owner, const juce::String& key);

    std::vector<SxStroke> strokes;
    std::vector<SxBezierCurve> curves;
};
