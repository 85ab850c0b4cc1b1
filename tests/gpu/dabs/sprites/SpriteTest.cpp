#include "gpu/dabs/sprites/Sprite3Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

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

TEST (Sprite, TrimmedCornersKeepTheQuadsMappingAndItsConstants)
{
    Sprite3Color dab = makeDab();
    const float coords[8] = { 0.1f, 0.2f, 0.3f, 0.2f, 0.3f, 0.6f, 0.1f, 0.6f };
    std::copy (coords, coords + 8, dab.tipCoords);
    DabVertex whole[4], corners[4];
    dab.writeVertices (4.0f, -3.0f, whole);
    for (auto& corner : whole)
        corner.fade1[0] = corner.position[0] * 0.01f;   // a value that varies over the quad, as fade coordinates do
    std::copy (whole, whole + 4, corners);

    // The whole cover changes nothing.
    dab.trimVertices (corners, 40, 10);
    EXPECT_EQ (std::memcmp (corners, whole, sizeof (whole)), 0);

    dab.tipCover[0] = 0.25f;
    dab.tipCover[1] = 0.1f;
    dab.tipCover[2] = 0.75f;
    dab.tipCover[3] = 0.95f;
    // The tip is 8 x 4 texels of a 40 x 10 atlas, drawn 30 x 12: magnified, so only half a texel is
    // added, 0.0625 of its width and 0.125 of its height.
    dab.trimVertices (corners, 40, 10);
    // The quad's map from position to tip coordinates, from three of its whole corners.
    const auto mapped = [&whole] (float x, float y, int k)
    {
        const float ex[2] = { whole[1].position[0] - whole[0].position[0], whole[1].position[1] - whole[0].position[1] };
        const float ey[2] = { whole[3].position[0] - whole[0].position[0], whole[3].position[1] - whole[0].position[1] };
        const float dx = x - whole[0].position[0], dy = y - whole[0].position[1];
        const float det = ex[0] * ey[1] - ex[1] * ey[0];
        const float u = (dx * ey[1] - dy * ey[0]) / det, v = (ex[0] * dy - ex[1] * dx) / det;
        return whole[0].texCoord[k] + u * (whole[1].texCoord[k] - whole[0].texCoord[k]) + v * (whole[3].texCoord[k] - whole[0].texCoord[k]);
    };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_NEAR (corners[i].texCoord[0], mapped (corners[i].position[0], corners[i].position[1], 0), 1e-5);
        EXPECT_NEAR (corners[i].texCoord[1], mapped (corners[i].position[0], corners[i].position[1], 1), 1e-5);
        EXPECT_NEAR (corners[i].fade1[0], corners[i].position[0] * 0.01f, 1e-5);
        EXPECT_EQ (std::memcmp (corners[i].color, whole[i].color, sizeof (whole[i].color)), 0);
        EXPECT_EQ (corners[i].opacity, whole[i].opacity);
        EXPECT_EQ (corners[i].dabPosition[0], whole[i].dabPosition[0]);
    }
    // Width 0.1875 .. 0.8125 of 30 pixels, height 0 .. 1 (clamped) of 12.
    const auto length = [] (const DabVertex& a, const DabVertex& b)
    { return std::hypot (a.position[0] - b.position[0], a.position[1] - b.position[1]); };
    EXPECT_NEAR (length (corners[0], corners[1]), 18.75f, 1e-3);
    EXPECT_NEAR (length (corners[0], corners[3]), 12.0f, 1e-3);

    // Drawn far smaller, the reduced levels spread the tip over its whole rectangle: nothing is cut.
    dab.setSize (3.0f, 1.2f);
    dab.writeVertices (4.0f, -3.0f, whole);
    std::copy (whole, whole + 4, corners);
    dab.trimVertices (corners, 40, 10);
    EXPECT_EQ (std::memcmp (corners, whole, sizeof (whole)), 0);
}
