/*
 * Tests three things that work on selection masks: storing a recipe of settings under prefixed
 * keys, computing a stamp from the colours of a source image, and handling a list of mask records.
 * The list is saved as a count plus one numbered key per entry, can be stretched to another size,
 * and is drawn into an 8-bit mask. In that drawing each entry contributes an equal share of 255,
 * so the number of entries matters as much as their shapes.
 */
#include "layers/masks/MaskList.h"
#include "layers/masks/SelectMaskRecipe.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/storage/SxPropertySet.h"

#include <gtest/gtest.h>

namespace
{
    // Fills the ten stored fields. The load cases also use it as the starting value, so that a
    // field the loader leaves alone is noticed.
    SelectMaskRecipe unusualRecipe()
    {
        SelectMaskRecipe r;
        r.Mode = 5;
        r.UseCanny = false;
        r.Invert = true;
        r.BaseThreshold = 90;
        r.BandCount = 6;
        r.BandSpread = 12;
        r.Intersect = 3;
        r.SourceStamp = 123456789;
        r.RegionalRole = 4;
        r.RegionalBudget = 0.375f;
        return r;
    }

    // Writes the same value to the four bytes of each pixel, alpha included. Rows are filled one
    // by one, so nothing is assumed about how they follow each other in memory.
    SxRef<SxImageRgbaBytes> grey (int width, int height, uint8_t value)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        for (int y = 0; y < height; ++y)
            std::fill (image->getRow (y), image->getRow (y) + (size_t) width * 4, value);
        return image;
    }
}

TEST (SelectMaskRecipe, SaveThenLoadKeepsEveryField)
{
    SxPropertySet set;
    saveSelectMaskRecipe (unusualRecipe(), set, "SelectMaskRecipe");
    EXPECT_EQ (set.getValue ("SelectMaskRecipeUseCanny"), "0");
    // One key for each of the ten fields.
    EXPECT_EQ (set.getAllProperties().size(), 10);

    SelectMaskRecipe loaded;
    loadSelectMaskRecipe (loaded, set, "SelectMaskRecipe");
    EXPECT_EQ (loaded, unusualRecipe());
}

TEST (SelectMaskRecipe, LoadCases)
{
    struct Case { const char* name; std::vector<std::pair<const char*, const char*>> stored; SelectMaskRecipe expected; };
    // roleLow and budgetNan stay untouched because the values they expect, role 0 and budget 1,
    // are the defaults.
    SelectMaskRecipe roleHigh, roleLow, budgetHigh, modeOnly, budgetNan;
    roleHigh.RegionalRole = 7;
    budgetHigh.RegionalBudget = 1.0f;
    modeOnly.Mode = 1;
    // The Mode key decides whether a recipe is present. Without it the stored threshold and Canny
    // values are ignored, which is why the other cases store a Mode even when they test something
    // else.
    const Case cases[] = {
        { "no Mode key: all defaults", { { "pBaseThreshold", "10" }, { "pUseCanny", "0" } }, SelectMaskRecipe() },
        { "role 9 loads as 7", { { "pMode", "0" }, { "pRegionalRole", "9" } }, roleHigh },
        { "role -3 loads as 0", { { "pMode", "0" }, { "pRegionalRole", "-3" } }, roleLow },
        { "budget 1.5 loads as 1", { { "pMode", "0" }, { "pRegionalBudget", "1.5" } }, budgetHigh },
        { "budget nan loads as 1", { { "pMode", "0" }, { "pRegionalBudget", "nan" } }, budgetNan },
        { "missing keys read their defaults", { { "pMode", "1" } }, modeOnly },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxPropertySet set;
        for (const auto& [key, value] : c.stored)
            set.setValue (key, juce::String (value));
        SelectMaskRecipe loaded = unusualRecipe();
        loadSelectMaskRecipe (loaded, set, "p");
        EXPECT_EQ (loaded, c.expected);
    }
}

TEST (SelectMaskRecipe, SourceStampFollowsColourNotAlpha)
{
    EXPECT_EQ (computeSourceStamp (nullptr), 0);
    const SxImageRgbaBytes empty;
    EXPECT_EQ (computeSourceStamp (&empty), 0);

    const auto image = grey (7, 5, 100);
    const int32_t stamp = computeSourceStamp (image.get());
    // Zero is the result for a missing or empty image; a real stamp may not be negative.
    EXPECT_GE (stamp, 0);
    EXPECT_EQ (computeSourceStamp (grey (7, 5, 100).get()), stamp);
    // Both images have 35 pixels of the same value, so the dimensions themselves have to affect
    // the stamp.
    EXPECT_NE (computeSourceStamp (grey (5, 7, 100).get()), stamp);

    // Column 3 of row 2 is the centre of the 7 x 5 image. Its bytes start at 3 * 4 = 12 with
    // alpha, followed by red, green and blue, so green is at 14.
    image->getRow (2)[3 * 4] = 7;   // alpha of a sampled pixel
    EXPECT_EQ (computeSourceStamp (image.get()), stamp);
    image->getRow (2)[3 * 4 + 2] = 7;   // its green
    EXPECT_NE (computeSourceStamp (image.get()), stamp);

    // A 1 x 1 image is sampled at its only pixel.
    const auto one = grey (1, 1, 10);
    const int32_t oneStamp = computeSourceStamp (one.get());
    // Byte 3 is blue, the last of the four.
    one->getRow (0)[3] = 11;
    EXPECT_NE (computeSourceStamp (one.get()), oneStamp);
}

TEST (MaskList, SaveLoadAndTransform)
{
    SelectMaskData band;
    SxBezierCurve curve;
    curve.segments.push_back ({ SxVertex (10.0f, 20.0f), SxVertex (30.0f, 40.0f), SxVertex (50.0f, 60.0f) });
    band.curves = { curve };
    // The empty record in the middle shows that positions are kept: loading must not close the gap
    // between the two bands.
    MaskList list { band, SelectMaskData(), band };

    SxPropertySet set;
    saveMaskList (list, set, "DensityBand");
    EXPECT_EQ (set.getValue ("DensityBandCount"), "3");
    EXPECT_TRUE (set.containsKey ("DensityBand2"));

    MaskList loaded { band };
    loadMaskList (loaded, set, "DensityBand");
    ASSERT_EQ (loaded.size(), 3u);
    EXPECT_TRUE (loaded[1].curves.empty());
    ASSERT_EQ (loaded[2].curves.size(), 1u);

    // The target size comes first. The factors are 200 / 100 = 2 and 50 / 100 = 0.5, so the anchor
    // (10, 20) moves to (20, 10).
    transformMaskList (loaded, SxVertex (200.0f, 50.0f), SxVertex (100.0f, 100.0f));
    EXPECT_FLOAT_EQ (loaded[2].curves[0].segments[0].mAnchor.x, 20.0f);
    EXPECT_FLOAT_EQ (loaded[2].curves[0].segments[0].mAnchor.y, 10.0f);
}

TEST (MaskList, MissingEntryStillCountsAndHugeCountsAreBounded)
{
    SxPropertySet set;
    SelectMaskData().save (set, "DensityBand0");
    SelectMaskData().save (set, "DensityBand2");
    // Two bands and the count make three entries, so a count of 3 is just within the bound
    // although DensityBand1 does not exist.
    set.setInt ("DensityBandCount", 3);
    MaskList loaded;
    loadMaskList (loaded, set, "DensityBand");
    EXPECT_EQ (loaded.size(), 3u);

    set.setValue ("DensityBandCount", "2147483647");
    loadMaskList (loaded, set, "DensityBand");
    EXPECT_LE (loaded.size(), 4u);   // never more than the entries of the set
    set.setInt ("DensityBandCount", -5);
    loadMaskList (loaded, set, "DensityBand");
    EXPECT_TRUE (loaded.empty());
}

namespace
{
    // The outline lies one pixel outside the image on each side, so border pixels are fully
    // covered and no partial edge values disturb the expected numbers. Handles equal to their
    // anchors make the sides straight.
    SelectMaskData fullFrame (int w, int h, bool positive = true)
    {
        SxBezierCurve c;
        c.closed = true;
        c.positivePath = positive;
        for (auto [x, y] : { std::pair { -1.0f, -1.0f }, { (float) w + 1, -1.0f }, { (float) w + 1, (float) h + 1 }, { -1.0f, (float) h + 1 } })
            c.segments.push_back ({ SxVertex (x, y), SxVertex (x, y), SxVertex (x, y) });
        SelectMaskData d;
        d.curves = { c };
        return d;
    }
}

TEST (MaskList, RasteriseScalesEachEntryByTheCount)
{
    SelectMaskData strokesOnly;
    strokesOnly.strokes = { SxStroke::fromPoints ({ SxVertex (5.0f, 5.0f) }, 0xFFFFFFFFu, 1.0f) };
    SelectMaskData withHole = fullFrame (10, 8);
    // The hole has the same outline and comes after the positive curve, so it removes the whole
    // area.
    withHole.curves.push_back (fullFrame (10, 8, false).curves[0]);

    // The expected values follow from the whole-number share 255 / n, added once per covering
    // entry: two give 2 * 127 = 254, three give 3 * 85 = 255 and four give 4 * 63 = 252. An entry
    // with only strokes adds nothing but still lowers the share to 127.
    struct Case { const char* name; MaskList list; int expected; };
    const Case cases[] = {
        { "empty list", {}, 0 },
        { "one entry", { fullFrame (10, 8) }, 255 },
        { "two identical entries", { fullFrame (10, 8), fullFrame (10, 8) }, 254 },
        { "three", { fullFrame (10, 8), fullFrame (10, 8), fullFrame (10, 8) }, 255 },
        { "four", { fullFrame (10, 8), fullFrame (10, 8), fullFrame (10, 8), fullFrame (10, 8) }, 252 },
        { "strokes are not drawn but count", { fullFrame (10, 8), strokesOnly }, 127 },
        { "a later hole cuts the entry", { withHole }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageAlphaByte mask (10, 8);
        // Starts from 9 so that the empty list has to clear the mask actively.
        std::fill (mask.getData(), mask.getData() + mask.getPixelCount(), (uint8_t) 9);
        rasteriseMaskList (c.list, mask);
        EXPECT_EQ (mask.at (4, 4), c.expected);
        EXPECT_EQ (mask.at (0, 0), c.expected);
    }
}
