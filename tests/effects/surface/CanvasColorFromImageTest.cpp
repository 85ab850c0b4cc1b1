/*
 * Checks how a canvas takes its colour from a photo, using tiny photos whose exact pixel counts
 * sit on either side of each rule's limit. Every row of the table goes through pickColors and
 * choose, and also through updateCanvasColorFromImage on a new canvas, and both routes must give
 * the same colour. A second test covers the inputs that must leave the colour alone.
 */
#include "effects/surface/CanvasColorFromImage.h"
#include "effects/surface/CanvasEffectV2.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
    // A number of consecutive pixels of one colour in reading order; a run may continue onto the
    // next row.
    struct Run
    {
        int count;
        std::array<int, 4> argb;   // alpha, red, green, blue
    };

    // A photo of at most 64 pixels a side (so every pixel is sampled once), filled row by row with runs.
    SxRef<SxImageRgbaBytes> photoOf (int width, int height, const std::vector<Run>& runs)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        // The index carries on across runs, so the counts must add up to width * height; more
        // would write below the last row. In a 10 x 10 photo, runs of 90 and 10 put the second
        // colour in the bottom row.
        int i = 0;
        for (const auto& run : runs)
            for (int k = 0; k < run.count; ++k, ++i)
                image->setPixel (packColor ((uint8_t) run.argb[0], (uint8_t) run.argb[1], (uint8_t) run.argb[2], (uint8_t) run.argb[3]),
                                 i % width, i / width);
        return image;
    }

    PackedColor opaque (int r, int g, int b) { return packColor (255, (uint8_t) r, (uint8_t) g, (uint8_t) b); }

    // Alpha is passed last but stored first: c (10, 200, 30, 128) gives { 128, 10, 200, 30 }.
    std::array<int, 4> c (int r, int g, int b, int a = 255) { return { a, r, g, b }; }
}

TEST (CanvasColorFromImage, PicksTheTableOfCases)
{
    struct Case
    {
        const char* name;
        SxRef<SxImageRgbaBytes> photo;
        // When there are fewer picks than choices, the later choices repeat the last pick, so two
        // picks A and B are listed as A, B, B.
        std::array<PackedColor, 3> byChoice;   // the colour for choices 0, 1, 2
    };
    const auto black = c (0, 0, 0), white = c (255, 255, 255);
    const auto white1 = opaque (255, 255, 255), black1 = opaque (0, 0, 0);

    // 100 wide: the sampled columns trunc((j + 0.5) * 100 / 64) hold one colour, the other 36 another
    // that must never be counted (it would be the second pick, with 36 samples against 64).
    auto wide = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (100, 1));
    for (int x = 0; x < 100; ++x)
        wide->setPixel (packColor (255, 200, 40, 40), x, 0);
    std::vector<bool> sampled (100, false);
    // The step is 100 / 64 = 1.5625 columns, so no column is hit twice. The first hits are 0 and
    // 2, which skips column 1, and the last is 99.
    for (int j = 0; j < 64; ++j)
        sampled[(size_t) (int) ((j + 0.5) * 100.0 / 64.0)] = true;
    for (int x = 0; x < 100; ++x)
        if (sampled[(size_t) x])
            wide->setPixel (packColor (255, 40, 200, 40), x, 0);
    EXPECT_TRUE (sampled[0] && sampled[99]);

    // Many rows come in pairs around a limit. Five light pixels in 100 beat the black, four do
    // not. A second colour needs a quarter of the first one's count: 20 against 80 passes, 19
    // against 81 does not, as a quarter is 20.25. Colours 40 apart give one pick, 48 apart give
    // two. The strong blue counts as dark although its plain mean is 90, so brightness is not a
    // simple average. The mean of 10 and 11 is cut to 10.
    const Case cases[] = {
        { "1 x 1 at alpha 128", photoOf (1, 1, { { 1, c (10, 200, 30, 128) } }), { opaque (10, 200, 30), opaque (10, 200, 30), opaque (10, 200, 30) } },
        { "1 x 1 at alpha 127", photoOf (1, 1, { { 1, c (10, 200, 30, 127) } }), { white1, white1, white1 } },
        { "every pixel of a small photo", photoOf (3, 1, { { 1, c (120, 0, 0) }, { 2, c (0, 0, 200) } }),
          { opaque (0, 0, 200), opaque (120, 0, 0), opaque (120, 0, 0) } },
        { "100 wide", wide, { opaque (40, 200, 40), opaque (40, 200, 40), opaque (40, 200, 40) } },
        { "grey 48 is light", photoOf (10, 10, { { 90, black }, { 10, c (48, 48, 48) } }), { opaque (48, 48, 48), opaque (48, 48, 48), opaque (48, 48, 48) } },
        { "grey 47 is dark", photoOf (10, 10, { { 90, black }, { 10, c (47, 47, 47) } }), { black1, black1, black1 } },
        { "strong blue is dark in light-only mode", photoOf (10, 10, { { 50, white }, { 30, c (200, 0, 0) }, { 20, c (10, 10, 250) } }),
          { white1, opaque (200, 0, 0), opaque (200, 0, 0) } },
        { "5 light of 100", photoOf (10, 10, { { 95, black }, { 5, white } }), { white1, white1, white1 } },
        { "4 light of 100", photoOf (10, 10, { { 96, black }, { 4, white } }), { black1, black1, black1 } },
        { "closer than 48", photoOf (10, 10, { { 60, c (100, 100, 100) }, { 40, c (100, 100, 140) } }),
          { opaque (100, 100, 100), opaque (100, 100, 100), opaque (100, 100, 100) } },
        { "exactly 48 apart", photoOf (10, 10, { { 60, c (100, 100, 100) }, { 40, c (100, 100, 148) } }),
          { opaque (100, 100, 100), opaque (100, 100, 148), opaque (100, 100, 148) } },
        { "a quarter of the first", photoOf (10, 10, { { 80, c (200, 200, 40) }, { 20, c (40, 40, 200) } }),
          { opaque (200, 200, 40), opaque (40, 40, 200), opaque (40, 40, 200) } },
        { "less than a quarter", photoOf (10, 10, { { 81, c (200, 200, 40) }, { 19, c (40, 40, 200) } }),
          { opaque (200, 200, 40), opaque (200, 200, 40), opaque (200, 200, 40) } },
        { "ties go to the lower bin", photoOf (10, 10, { { 50, c (255, 64, 64) }, { 50, c (64, 64, 255) } }),
          { opaque (64, 64, 255), opaque (255, 64, 64), opaque (255, 64, 64) } },
        { "integer mean", photoOf (2, 1, { { 1, c (10, 0, 0) }, { 1, c (11, 0, 0) } }), { opaque (10, 0, 0), opaque (10, 0, 0), opaque (10, 0, 0) } },
        { "three picks", photoOf (10, 10, { { 50, c (220, 40, 40) }, { 30, c (40, 220, 40) }, { 20, c (40, 40, 220) } }),
          { opaque (220, 40, 40), opaque (40, 220, 40), opaque (40, 40, 220) } },
        { "nothing counted", photoOf (4, 4, { { 16, c (90, 90, 90, 0) } }), { white1, white1, white1 } },
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.name);
        const auto picks = CanvasColorFromImage::pickColors (*test.photo);
        for (int choice = 0; choice < 3; ++choice)
        {
            // A new canvas for each choice, so a colour left from the previous choice cannot make
            // the check pass.
            CanvasEffectV2 canvas;
            canvas.canvasColorFromImage = true;
            canvas.canvasColorChoice = choice;
            canvas.canvasColorStrength = 0.4f;
            canvas.updateCanvasColorFromImage (test.photo.get());
            EXPECT_EQ (canvas.canvasColor, test.byChoice[(size_t) choice]) << "choice " << choice;
            // The low byte holds alpha, so the canvas colour is opaque even when the photo's
            // pixels had alpha 128.
            EXPECT_EQ (canvas.canvasColor & 255u, 255u);
            // Exact comparison of floats works here because the update must not touch the strength
            // at all.
            EXPECT_EQ (canvas.canvasColorStrength, 0.4f);
            EXPECT_EQ (CanvasColorFromImage::choose (picks, choice), canvas.canvasColor);
        }
    }
}

TEST (CanvasColorFromImage, ChangesNothingWithoutAPhotoOrTheSetting)
{
    CanvasEffectV2 canvas;
    const PackedColor before = packColor (255, 1, 2, 3);
    canvas.canvasColor = before;
    auto photo = photoOf (2, 2, { { 4, c (200, 10, 10) } });
    canvas.updateCanvasColorFromImage (photo.get());   // the setting is off
    EXPECT_EQ (canvas.canvasColor, before);
    canvas.canvasColorFromImage = true;
    // The setting is on now, so only the absent photo and then the 0 x 0 one can keep the colour
    // unchanged.
    canvas.updateCanvasColorFromImage (nullptr);
    SxImageRgbaBytes empty (0, 0);
    canvas.updateCanvasColorFromImage (&empty);
    EXPECT_EQ (canvas.canvasColor, before);
    // The counterpart to the checks above: the same canvas and photo do change the colour once
    // both conditions are met.
    canvas.updateCanvasColorFromImage (photo.get());
    EXPECT_EQ (canvas.canvasColor, opaque (200, 10, 10));
}
