/*
 * Exercises a mask record made of painted strokes and Bezier curves, stored as one XML text under
 * a single key of an owner set. Inside that text each list has a count followed by one numbered
 * key per element, so the tests unpack the nested set to look at key order. Loading replaces what
 * the record held before, even when the stored value is unusable. Scaling and damaged counts are
 * checked on the same sample record.
 */
#include "layers/masks/SelectMaskData.h"

#include "imaging/storage/SxPropertySet.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
    // Gives each element something the others lack, so that a swapped order is noticed: the first
    // stroke has its own diameter, the second its own style, and the second curve is a hole
    // without segments. The second stroke keeps the constructor's diameter of 10.
    SelectMaskData sampleRecord()
    {
        SelectMaskData d;
        auto a = SxStroke::fromPoints ({ SxVertex (10.0f, 20.0f, 0.5f), SxVertex (100.0f, 50.0f) }, 0xFF0000FFu, 0.8f);
        a.diameter = 30.0f;
        auto b = SxStroke::fromPoints ({ SxVertex (500.0f, 250.0f) }, 0x00FF00FFu, 1.0f);
        b.strokeStyle = 1;
        d.strokes = { a, b };
        SxBezierCurve c;
        c.closed = true;
        c.segments.push_back ({ SxVertex (1.0f, 2.0f), SxVertex (3.0f, 4.0f), SxVertex (5.0f, 6.0f) });
        SxBezierCurve hole;
        hole.positivePath = false;
        d.curves = { c, hole };
        return d;
    }

    SxPropertySet storedRecordOf (const SxPropertySet& owner, const juce::String& key)
    {
        SxPropertySet set;
        // Without readable XML the result is an empty set, so a failed save shows up as missing
        // keys.
        if (auto xml = owner.getXmlValue (key))
            set.restoreFromXml (*xml);
        return set;
    }
}

TEST (SelectMaskData, EmptyRecordStoresOnlyTheCounts)
{
    SxPropertySet owner;
    SelectMaskData().save (owner, "SelectiveMaskData");
    auto stored = storedRecordOf (owner, "SelectiveMaskData");
    EXPECT_EQ (stored.getAllProperties().getAllKeys(), juce::StringArray ({ "StrokeCount", "CurveCount" }));
    EXPECT_EQ (stored.getValue ("StrokeCount"), "0");

    // Loads over a filled record to prove that the old strokes and curves are removed.
    auto loaded = sampleRecord();
    loaded.load (owner, "SelectiveMaskData");
    EXPECT_TRUE (loaded.strokes.empty());
    EXPECT_TRUE (loaded.curves.empty());
}

TEST (SelectMaskData, SaveAndLoadKeepOrderAndContent)
{
    const auto original = sampleRecord();
    SxPropertySet owner;
    original.save (owner, "m");
    EXPECT_EQ (storedRecordOf (owner, "m").getAllProperties().getAllKeys(),
               juce::StringArray ({ "StrokeCount", "Stroke0", "Stroke1", "CurveCount", "Curve0", "Curve1" }));

    SelectMaskData loaded;
    loaded.load (owner, "m");
    ASSERT_EQ (loaded.strokes.size(), 2u);
    ASSERT_EQ (loaded.curves.size(), 2u);
    EXPECT_EQ (loaded.strokes[0].getColour(), 0xFF0000FFu);
    EXPECT_EQ (loaded.strokes[0].diameter, 30.0f);
    EXPECT_EQ (loaded.strokes[0].points[0].weight, 0.5f);
    EXPECT_EQ (loaded.strokes[1].strokeStyle, 1);
    EXPECT_EQ (loaded.strokes[1].points[0].x, 500.0f);
    EXPECT_TRUE (loaded.curves[0].closed);
    EXPECT_EQ (loaded.curves[0].segments[0].mHandle2.y, 6.0f);
    EXPECT_FALSE (loaded.curves[1].positivePath);

    // Copies are deep.
    SelectMaskData copy = loaded;
    // Changes the copy at the innermost level, where sharing the point or segment storage would
    // alter the source as well.
    copy.strokes[0].points[0].x = -1.0f;
    copy.curves[0].segments[0].mAnchor.x = -1.0f;
    EXPECT_EQ (loaded.strokes[0].points[0].x, 10.0f);
    EXPECT_EQ (loaded.curves[0].segments[0].mAnchor.x, 1.0f);
}

TEST (SelectMaskData, TransformStretchesPointsAndScalesDiametersByWidth)
{
    struct Case { SxVertex target; float xFactor, yFactor; };
    // The second case leaves the height at 500, so x doubles while y stays put. With equal ratios
    // alone, a mix-up of the axes would go unnoticed.
    const Case cases[] = { { SxVertex (2000.0f, 1000.0f), 2.0f, 2.0f }, { SxVertex (2000.0f, 500.0f), 2.0f, 1.0f } };
    for (const auto& c : cases)
    {
        auto d = sampleRecord();
        d.transform (c.target, SxVertex (1000.0f, 500.0f));
        EXPECT_EQ (d.strokes[0].points[1].x, 100.0f * c.xFactor);
        EXPECT_EQ (d.strokes[0].points[1].y, 50.0f * c.yFactor);
        EXPECT_EQ (d.strokes[0].points[0].weight, 0.5f);
        // 30 * 2000 / 1000 = 60, and the default 10 of the other stroke becomes 20.
        EXPECT_EQ (d.strokes[0].diameter, 60.0f);  // the width ratio, whatever the height does
        EXPECT_EQ (d.strokes[1].diameter, 20.0f);
        const auto& s = d.curves[0].segments[0];
        EXPECT_EQ (s.mAnchor.x, 1.0f * c.xFactor);
        EXPECT_EQ (s.mHandle1.y, 4.0f * c.yFactor);
        EXPECT_EQ (s.mHandle2.x, 5.0f * c.xFactor);
    }
}

TEST (SelectMaskData, DamagedAndForeignValues)
{
    // Text that is not XML (a blob, say) clears the record.
    SxPropertySet owner;
    owner.setValue ("m", "64.AAAAAAAAAAAAAAA");
    auto d = sampleRecord();
    d.load (owner, "m");
    EXPECT_TRUE (d.strokes.empty());
    EXPECT_TRUE (d.curves.empty());

    // A count of 2 with one stroke key: the stored stroke and a default one.
    SxPropertySet record;
    // The record has two entries, the count and Stroke0, so a count of 2 is still within the bound
    // and Stroke1 is simply missing.
    record.setInt ("StrokeCount", 2);
    sampleRecord().strokes[1].save (record, "Stroke0");
    owner.setValue ("m", record.createXml().get());
    d.load (owner, "m");
    ASSERT_EQ (d.strokes.size(), 2u);
    EXPECT_EQ (d.strokes[0].strokeStyle, 1);
    // The missing stroke keeps its constructor values. Its diameter is 10, not the 50 that a
    // stroke record without a diameter key would read.
    EXPECT_EQ (d.strokes[1].getColour(), 0xFFFFFFFFu);
    EXPECT_EQ (d.strokes[1].diameter, 10.0f);
    EXPECT_TRUE (d.strokes[1].points.empty());
    EXPECT_TRUE (d.curves.empty());

    // Damaged counts of 2^31 - 1 and negative ones load quickly and stay bounded by the record.
    for (const char* count : { "2147483647", "-5", "99999999999" })
    {
        SxPropertySet damaged;
        damaged.setValue ("StrokeCount", count);
        damaged.setValue ("CurveCount", count);
        owner.setValue ("m", damaged.createXml().get());
        // A steady clock is not moved by changes to the system time, so the measured span is
        // reliable.
        const auto start = std::chrono::steady_clock::now();
        d.load (owner, "m");
        EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (1));
        // The damaged record consists of its two counts, hence the limit of 2 for each list.
        EXPECT_LE (d.strokes.size(), 2u) << count;
        EXPECT_LE (d.curves.size(), 2u) << count;
    }

    d = sampleRecord();
    d.clear();
    EXPECT_TRUE (d.strokes.empty());
    EXPECT_TRUE (d.curves.empty());
}
