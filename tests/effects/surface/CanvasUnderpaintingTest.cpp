/*
 * Checks the underpainting's colour arithmetic against fixed numbers: first the blend of one stack
 * pixel with the ground colour in ten modes, then the mix of such a blend into a target image,
 * steered by two masks and a strength. Pixels are four bytes in the order alpha, red, green, blue.
 * Expected bytes are exact, so a change in rounding fails as well.
 */
#include "effects/surface/CanvasUnderpainting.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

// The ten modes on three painting pixels (opaque, half transparent, transparent) over the ground
// (alpha 200, red 176, green 116, blue 64): values from an independent reference of the table.
TEST (CanvasUnderpainting, TenModesTable)
{
    // Over the transparent pixel nine of the ten modes give the plain ground colour, and mode 3
    // among them keeps the ground's alpha of 200; mode 4 darkens it to (83, 55, 30). Over the half
    // transparent pixel mode 3 ends at alpha 228, the union of both coverages: 128 + 200 x 127 /
    // 255.
    const PackedColor ground = packColor (200, 176, 116, 64);
    using P = CanvasUnderpainting::Pixel;
    const struct { uint8_t stack[4]; P byMode[10]; } rows[] = {
        { { 255, 30, 140, 220 }, { P { 255, 0, 5, 118 }, P { 255, 0, 77, 193 }, P { 255, 77, 108, 140 }, P { 255, 21, 64, 55 },
                                   P { 255, 176, 116, 64 }, P { 255, 225, 115, 35 }, P { 255, 125, 127, 129 }, P { 255, 146, 0, 0 },
                                   P { 255, 255, 254, 226 }, P { 255, 255, 231, 99 } } },
        { { 128, 200, 90, 10 }, { P { 255, 176, 57, 31 }, P { 255, 179, 57, 31 }, P { 228, 213, 87, 28 }, P { 255, 138, 41, 3 },
                                  P { 255, 176, 116, 64 }, P { 255, 121, 133, 140 }, P { 255, 149, 118, 94 }, P { 255, 93, 63, 45 },
                                  P { 255, 160, 178, 145 }, P { 255, 209, 178, 145 } } },
        { { 0, 120, 120, 120 }, { P { 255, 176, 116, 64 }, P { 255, 176, 116, 64 }, P { 200, 176, 116, 64 }, P { 255, 83, 55, 30 },
                                  P { 255, 176, 116, 64 }, P { 255, 176, 116, 64 }, P { 255, 176, 116, 64 }, P { 255, 176, 116, 64 },
                                  P { 255, 176, 116, 64 }, P { 255, 176, 116, 64 } } },
    };
    for (const auto& row : rows)
        for (int mode = 1; mode <= 10; ++mode)
            EXPECT_EQ (CanvasUnderpainting::blend (mode, ground, row.stack), row.byMode[mode - 1])
                << CanvasUnderpainting::modeLabels[mode - 1] << " over alpha " << (int) row.stack[0];
    // An unknown mode is "Color".
    EXPECT_EQ (CanvasUnderpainting::blend (0, ground, rows[0].stack), rows[0].byMode[4]);
}

TEST (CanvasUnderpainting, MixesOnlyWhereTheEdgePaintIsBroken)
{
    SxImageRgbaBytes target (4, 1), stack (4, 1);
    target.fill (packColor (77, 200, 200, 200));
    stack.fill (packColor (255, 10, 20, 30));
    SxImageAlphaByte edge (4, 1), broken (4, 1);
    // The edge mask works as a gate and the broken mask as an amount: an edge of 100 lets the full
    // effect through, while 255 blocks it. At x 3 the amount is 0.5 x 51 / 255 = 0.1, so red moves
    // from 200 towards 0 by a tenth, to 180.
    const uint8_t edgeValues[] = { 255, 100, 100, 0 }, brokenValues[] = { 255, 0, 255, 51 };
    for (int x = 0; x < 4; ++x)
    {
        edge.at (x, 0) = edgeValues[x];
        broken.at (x, 0) = brokenValues[x];
    }
    CanvasUnderpainting::Inputs in;
    in.stack = &stack;
    in.edgeComposite = &edge;
    in.broken = &broken;
    in.ground = packColor (255, 0, 100, 250);
    in.strength = 0.5f;
    // Mode 5 gives the ground colour whatever the stack holds, so the colour mixed in is simply
    // (0, 100, 250).
    in.mode = 5;
    // A default box stands for the whole image. The target's own alpha of 77 is kept.
    CanvasUnderpainting::apply (target, in, SxBox());
    // x 0: fully painted; x 1: no broken paint; x 2: half way to the ground; x 3: a tenth of that.
    const uint8_t* p = target.getRow (0);
    const uint8_t expected[4][4] = { { 77, 200, 200, 200 }, { 77, 200, 200, 200 }, { 77, 100, 150, 225 }, { 77, 180, 190, 205 } };
    for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ (p[x * 4 + c], expected[x][c]) << "pixel " << x << " byte " << c;

    // Strength 0 changes nothing.
    SxImageRgbaBytes untouched (4, 1);
    untouched.fill (packColor (77, 200, 200, 200));
    in.strength = 0.0f;
    CanvasUnderpainting::apply (untouched, in, SxBox());
    EXPECT_EQ (untouched.getPixel (2, 0), packColor (77, 200, 200, 200));
}
