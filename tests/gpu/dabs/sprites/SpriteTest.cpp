#include "gpu/dabs/sprites/Sprite3Color.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    Sprite3Color makeDab()
    {
        Sprite3Color dab;
        dab.setPivot (1.5f, -2.0f);
        dab.setPosition (10.25f, 20.5f);
        dab.setRotation (0.75f);
        dab.setOrigin (-3.0f, 4.0f);
        dab.setSize (30.0f, 12.0f);
        dab.setColors (packColor (200, 10, 20, 30), packColor (100, 40, 50, 60), packColor (1, 2, 3, 4));
        dab.setOpacity (0.6f);
        dab.setCanvasStrength (0.3f);
        dab.setPlacement (SxVertex (7.0f, 8.0f, 0.5f));
        dab.setOptions (0.1f, 0.2f, 0.3f);
        dab.sheetIndex = 2;
        dab.tipIndex = 5;
        dab.setFadeTip1 (3);
        dab.setFadeTip2 (14);
        return dab;
    }

    Sprite3Color roundTrip (const Sprite3Color& dab, int version)
    {
        juce::MemoryOutputStream out;
        dab.writeToStream (out);
        juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
        Sprite3Color back;
        back.readFromStream (in, version);
        return back;
    }
}

TEST (Sprite, StreamFormHasTwentySixFieldsAndTheFadeTipsTwoMore)
{
    juce::MemoryOutputStream plain, faded;
    Sprite().writeToStream (plain);
    makeDab().writeToStream (faded);
    EXPECT_EQ (plain.getDataSize(), 26u * 4u);
    EXPECT_EQ (faded.getDataSize(), 28u * 4u);
    // Colour 1 is written as int32 red, green, blue, alpha after the nine geometry floats.
    const auto* words = static_cast<const int32_t*> (faded.getData());
    EXPECT_EQ (words[9], 10);
    EXPECT_EQ (words[12], 200);
}

TEST (Sprite, RoundTripKeepsStreamedFieldsAndVersionGatesTheIndices)
{
    const auto dab = makeDab();
    struct Case { int version; int sheet; int tip; };
    for (const auto& c : { Case { 258, 2, 5 }, Case { 257, 2, 0 }, Case { 256, 0, 0 } })
    {
        SCOPED_TRACE (c.version);
        juce::MemoryOutputStream out;
        dab.writeToStream (out);
        // Older lists carry fewer index fields per dab.
        const size_t fields = 24 + (c.version >= 257 ? 1 : 0) + (c.version >= 258 ? 1 : 0);
        juce::MemoryOutputStream older;
        older.write (out.getData(), fields * 4);
        older.writeInt (dab.fadeTip1);
        older.writeInt (dab.fadeTip2);
        juce::MemoryInputStream in (older.getData(), older.getDataSize(), false);
        Sprite3Color back;
        back.readFromStream (in, c.version);
        EXPECT_EQ (back.sheetIndex, c.sheet);
        EXPECT_EQ (back.tipIndex, c.tip);
        EXPECT_EQ (back.fadeTip1, 3);
        EXPECT_EQ (back.fadeTip2, 14);
        EXPECT_EQ (back.color1, dab.color1);
        EXPECT_EQ (back.color2, dab.color2);
    }
    const auto back = roundTrip (dab, 258);
    EXPECT_EQ (back.pivot.x, 1.5f);
    EXPECT_EQ (back.position.y, 20.5f);
    EXPECT_EQ (back.rotation, 0.75f);
    EXPECT_EQ (back.origin.x, -3.0f);
    EXPECT_EQ (back.size.x, 30.0f);
    EXPECT_EQ (back.opacity, 0.6f);
    EXPECT_EQ (back.canvasStrength, 0.3f);
    EXPECT_EQ (back.placement.x, 7.0f);
    EXPECT_EQ (back.placement.weight, 1.0f);   // only x and y are streamed
    EXPECT_EQ (back.options[2], 0.3f);
    EXPECT_EQ (back.color3, Sprite().color3);  // colour 3 is not streamed
}

TEST (Sprite, ScaleMovesPositionAndSizeOnly)
{
    auto dab = makeDab();
    dab.scale (2.0f);
    EXPECT_EQ (dab.position.x, 20.5f);
    EXPECT_EQ (dab.size.y, 24.0f);
    EXPECT_EQ (dab.pivot.x, 1.5f);
    EXPECT_EQ (dab.origin.y, 4.0f);
}

TEST (Sprite, CornersTurnAboutThePivotAndTinyRotationsCountAsNone)
{
    Sprite dab;
    dab.setPosition (100.0f, 50.0f);
    dab.setSize (20.0f, 10.0f);
    DabVertex corners[4];

    dab.setRotation (0.000005f);
    dab.writeVertices (5.0f, 6.0f, corners);
    EXPECT_EQ (corners[0].position[0], 105.0f);
    EXPECT_EQ (corners[0].position[1], 56.0f);
    EXPECT_EQ (corners[2].position[0], 125.0f);
    EXPECT_EQ (corners[2].position[1], 66.0f);
    EXPECT_EQ (corners[0].dabPosition[0], 100.0f);   // "u_pos" is the position without the offset

    // A quarter turn about the centre (110, 55): the top-left corner goes to (115, 45) in y-down pixels
    // rotated by +90 degrees in the GL sense.
    dab.setRotation (juce::MathConstants<float>::halfPi);
    dab.writeVertices (0.0f, 0.0f, corners);
    EXPECT_NEAR (corners[0].position[0], 115.0f, 1e-4);
    EXPECT_NEAR (corners[0].position[1], 45.0f, 1e-4);
}
