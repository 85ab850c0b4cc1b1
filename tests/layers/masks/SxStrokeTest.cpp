/*
 * Checks a single painted stroke: its defaults, its XML record inside an owner set, and its
 * scaling to another document size. Two sets of defaults are involved, since a new stroke and a
 * record with missing keys do not agree on the diameter. A missing or unreadable record leaves the
 * stroke untouched, so a caller keeps whatever it held before the load.
 */
#include "layers/masks/SxStroke.h"

#include "imaging/storage/SxPropertySet.h"

#include <gtest/gtest.h>

namespace
{
    // Gives the stroke its own point data, colour, opacity, diameter, softness and style, so that
    // a value lost in a round trip differs from the constructor's. packColor takes alpha first:
    // 200 is the alpha that the save test finds.
    SxStroke paintedStroke()
    {
        SxVertexList points { SxVertex (10.0f, 20.0f, 0.5f), SxVertex (30.5f, 40.25f, 0.75f) };
        points[1].extra[0] = 3.0f;
        auto s = SxStroke::fromPoints (points, packColor (200, 10, 20, 30), 0.4f);
        s.diameter = 12.5f;
        s.softness = 0.3f;
        s.strokeStyle = 2;
        return s;
    }

    void expectSameStroke (const SxStroke& a, const SxStroke& b)
    {
        // Stops before the loop can index past the end of the shorter list.
        ASSERT_EQ (a.points.size(), b.points.size());
        for (size_t i = 0; i < a.points.size(); ++i)
        {
            EXPECT_EQ (a.points[i].x, b.points[i].x);
            EXPECT_EQ (a.points[i].y, b.points[i].y);
            EXPECT_EQ (a.points[i].weight, b.points[i].weight);
            EXPECT_EQ (a.points[i].extra[0], b.points[i].extra[0]);
        }
        EXPECT_EQ (a.getColour(), b.getColour());
        EXPECT_EQ (a.opacity, b.opacity);
        EXPECT_EQ (a.diameter, b.diameter);
        EXPECT_EQ (a.softness, b.softness);
        EXPECT_EQ (a.strokeStyle, b.strokeStyle);
    }
}

TEST (SxStroke, NewAndFromPointsDefaults)
{
    const SxStroke s;
    EXPECT_TRUE (s.points.empty());
    EXPECT_EQ (s.getColour(), 0xFFFFFFFFu);
    EXPECT_EQ (s.opacity, 1.0f);
    EXPECT_EQ (s.diameter, 10.0f);
    EXPECT_EQ (s.softness, 1.0f);
    EXPECT_EQ (s.strokeStyle, 0);

    // The packed colour's lowest byte is alpha, then red, green, blue in memory order.
    const auto p = SxStroke::fromPoints ({ SxVertex (1.0f, 2.0f) }, 0x343434FFu, 0.5f);
    // The lowest byte of 0x343434FF is 0xFF, which lands at index 0 as alpha.
    EXPECT_EQ (p.colour[0], 0xFF);
    EXPECT_EQ (p.colour[1], 0x34);
    EXPECT_EQ (p.diameter, 10.0f);
    EXPECT_EQ (p.opacity, 0.5f);
}

TEST (SxStroke, SaveWritesTheKeysInOrderAndLoadRestoresThem)
{
    const auto stroke = paintedStroke();
    SxPropertySet owner;
    stroke.save (owner, "Stroke0");

    const juce::String text = owner.getValue ("Stroke0");
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The whole XML document is kept on one line.
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = owner.getXmlValue ("Stroke0");
    ASSERT_NE (xml, nullptr);
    SxPropertySet stored;
    stored.restoreFromXml (*xml);
    EXPECT_EQ (stored.getAllProperties().getAllKeys(),
               juce::StringArray ({ "mLine", "mColor.red", "mColor.green", "mColor.blue", "mColor.alpha",
                                    "mOpacity", "mDiameter", "mSoftness", "strokeStyle" }));
    EXPECT_EQ (stored.getValue ("mColor.alpha"), "200");
    EXPECT_EQ (stored.getValue ("mDiameter"), "12.5");

    SxStroke loaded;
    loaded.load (owner, "Stroke0");
    expectSameStroke (loaded, stroke);
}

TEST (SxStroke, LoadDefaultsAndMissingRecord)
{
    // A record without "mDiameter" reads 50, not the constructor's 10; colour bytes keep their low byte.
    SxPropertySet record;
    // 263 does not fit in a byte; its low eight bits are 7.
    record.setInt ("mColor.red", 256 + 7);
    SxPropertySet owner;
    owner.setValue ("s", record.createXml().get());
    // Starts from painted values, so the defaults seen below must come from the load. Its two
    // points have to go as well, since the record has no mLine.
    auto s = paintedStroke();
    s.load (owner, "s");
    EXPECT_TRUE (s.points.empty());
    EXPECT_EQ (s.diameter, 50.0f);
    EXPECT_EQ (s.colour[PixelOffset::red], 7);
    EXPECT_EQ (s.colour[PixelOffset::alpha], 255);
    EXPECT_EQ (s.opacity, 1.0f);
    EXPECT_EQ (s.strokeStyle, 0);

    // No record at all, or text that is not XML: every field stays as it was.
    for (const char* value : { "", "64.AAAA", "plain text" })
    {
        SxPropertySet other;
        // For the empty value no key is written, so that case covers an owner without the record.
        if (*value != 0)
            other.setValue ("s", value);
        auto unchanged = paintedStroke();
        unchanged.load (other, "s");
        expectSameStroke (unchanged, paintedStroke());
    }
}

TEST (SxStroke, TransformStretchesPointsAndScalesDiameterByWidth)
{
    auto s = paintedStroke();
    // The target size comes first, then the current one. The factors are 2000 / 1000 = 2 for x and
    // 500 / 500 = 1 for y; the diameter follows x, so 12.5 becomes 25. Pen values are not
    // positions and stay as they are.
    s.transform (SxVertex (2000.0f, 500.0f), SxVertex (1000.0f, 500.0f));
    EXPECT_EQ (s.points[0].x, 20.0f);
    EXPECT_EQ (s.points[0].y, 20.0f);
    EXPECT_EQ (s.points[0].weight, 0.5f);
    EXPECT_EQ (s.points[1].x, 61.0f);
    EXPECT_EQ (s.points[1].extra[0], 3.0f);
    EXPECT_EQ (s.diameter, 25.0f);
}
