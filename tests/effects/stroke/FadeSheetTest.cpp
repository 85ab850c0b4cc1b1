/*
 * Fade sheets are composed from three groups of solid pictures and checked cell by cell. Because
 * each picture has its own known value, the bytes of a cell reveal which pictures supplied its
 * channels. The picks come from the shared image generator, so composeWithSeed seeds it right
 * before each composition, and equal seeds can then be compared byte for byte.
 */
#include "effects/stroke/FadeSheet.h"
#include "effects/stroke/VelimoraEffect.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/random/ImageRandom.h"

#include "support/InMemoryResourcePack.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    // Three solid pictures per group; every channel value names its picture.
    const uint8_t reds[] = { 40, 120, 200 };
    const uint8_t alphas[] = { 255, 255, 255 };   // opaque: translucent pictures decode premultiplied
    const uint8_t greens[] = { 30, 60, 90 };
    const uint8_t blues[] = { 140, 180, 220 };

    void addFades (InMemoryResourcePack& pack, bool withBlueGroup)
    {
        for (int i = 0; i < 3; ++i)
        {
            const juce::String n (i);
            // The sizes differ from the 250-pixel cell in the red and green groups, so those
            // pictures do not fit a cell as they are.
            pack.addSolidPng ("Brush_Fades", "fade" + n + ".png", 300 + 40 * i, 200, juce::Colour (reds[i], 10, 20, alphas[i]));
            pack.addSolidPng ("Brush_Fades_2", "green" + n + ".png", 100, 100, juce::Colour::greyLevel (greens[i] / 255.0f));
            if (withBlueGroup)
                pack.addSolidPng ("Canvas_Fades", "blue" + n + ".png", 250, 250, juce::Colour::greyLevel (blues[i] / 255.0f));
        }
        pack.install();
    }

    std::unique_ptr<SpriteSheet> composeWithSeed (int seed)
    {
        seedImageRandom (seed);
        // Starting from null makes a load that produces no sheet visible to the caller as an empty
        // pointer.
        SpriteSheet* sheet = nullptr;
        VelimoraEffect().loadFadeTextures (sheet);
        // The caller takes ownership; the sheet outlives the temporary layer that composed it.
        return std::unique_ptr<SpriteSheet> (sheet);
    }

    juce::MemoryBlock bytesOf (const SpriteSheet& sheet)
    {
        const auto* image = sheet.getImage();
        // The block copies the pixels, 4 bytes each, so it stays usable after a temporary sheet is
        // gone.
        return { image->getData(), image->getPixelCount() * 4 };
    }

    bool isOneOf (uint8_t value, const uint8_t (&set)[3], int tolerance)
    {
        // The tolerance absorbs rounding where a grey level went through a float; the listed
        // values lie at least 30 apart, so a match stays unambiguous.
        for (uint8_t v : set)
            if (std::abs ((int) value - (int) v) <= tolerance)
                return true;
        return false;
    }
}

TEST (FadeSheet, CellsTakeRedAlphaGreenAndBlueFromTheirGroups)
{
    InMemoryResourcePack pack;
    addFades (pack, true);
    const auto sheet = composeWithSeed (37);
    ASSERT_NE (sheet, nullptr);
    const auto& image = *sheet->getImage();
    ASSERT_EQ (image.getWidth(), 1000);
    ASSERT_EQ (sheet->getNumTips(), 16);

    std::set<uint8_t> redsSeen;
    for (int c = 0; c < 16; ++c)
    {
        SCOPED_TRACE (c);
        // Cells run row by row, four to a row. Cell 6 is column 2, row 1: its box starts at (500,
        // 250) and its maxX is 749, the last pixel inside the cell.
        const auto& box = sheet->getTip (c).box;
        EXPECT_EQ (box.minX, 250.0f * (float) (c % 4));
        EXPECT_EQ (box.minY, 250.0f * (float) (c / 4));
        EXPECT_EQ (box.maxX, box.minX + 249.0f);
        // The sheet is in upload order: red, green, blue, alpha. A cell is one solid picture.
        const uint8_t* corner = image.getRow ((int) box.minY + 3) + ((size_t) box.minX + 3) * 4;
        // For cell 6 this is row 375, column 625, so byte 2500 of that row.
        const uint8_t* middle = image.getRow ((int) box.minY + 125) + ((size_t) box.minX + 125) * 4;
        EXPECT_EQ (std::memcmp (corner, middle, 4), 0);
        EXPECT_TRUE (isOneOf (middle[0], reds, 1)) << (int) middle[0];
        EXPECT_TRUE (isOneOf (middle[1], greens, 1)) << (int) middle[1];
        EXPECT_TRUE (isOneOf (middle[2], blues, 1)) << (int) middle[2];
        EXPECT_TRUE (isOneOf (middle[3], alphas, 1)) << (int) middle[3];
        redsSeen.insert (middle[0]);
    }
    // More than one red among the 16 cells shows that the pick is made anew within a sheet, not
    // once for all of it.
    EXPECT_GT (redsSeen.size(), 1u);

    // The same seed gives the same picks; another seed other picks.
    EXPECT_EQ (bytesOf (*composeWithSeed (37)), bytesOf (*sheet));
    EXPECT_NE (bytesOf (*composeWithSeed (38)), bytesOf (*sheet));

    // For a reviewer: back to A, R, G, B with the alpha made visible as opaque.
    SxImageRgbaBytes view (1000, 1000);
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1000; ++x)
        {
            const uint8_t* p = image.getRow (y) + (size_t) x * 4;
            uint8_t* q = view.getRow (y) + (size_t) x * 4;
            // The sheet's first three bytes each move up one place, and 255 takes the place of its
            // alpha.
            q[0] = 255, q[1] = p[0], q[2] = p[1], q[3] = p[2];
        }
    EXPECT_TRUE (writeReviewPng (view, "fade-sheet-seed37.png", ReviewAlpha::dropped));
}

TEST (FadeSheet, AnEmptyGroupGivesNoSheet)
{
    InMemoryResourcePack pack;
    // Only the blue group is left out; the other two are filled, so one missing group is enough to
    // give no sheet.
    addFades (pack, false);
    EXPECT_EQ (composeWithSeed (37), nullptr);
}
