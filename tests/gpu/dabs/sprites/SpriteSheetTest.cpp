/*
 * Checks how a sprite sheet turns an image and a property list of tip boxes into tips with scaled
 * boxes, fitted sizes, average colours and covers. Most tests build a small image and an index
 * text, pass both to loadIndex and read the tips back. Loading also takes hold of the image and
 * may reorder its bytes, so ownership and byte order have to be chosen before the call. The list
 * test then scales several loaded sheets to a common size.
 */
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "gpu/dabs/sprites/SpriteSheetList.h"

#include <gtest/gtest.h>

namespace
{
    // Keys are numbered from 1, so boxes[0] is stored under "1_x" and so on. The count is free
    // text and need not match the boxes, which lets a test pass a fraction, a negative or a far
    // too large number.
    juce::String indexText (const juce::String& count, const std::vector<std::array<int, 4>>& boxes, float widthScale = 1.0f)
    {
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>");
        auto entry = [&text] (const juce::String& key, const juce::String& value)
        { text << "<key>" << key << "</key><string>" << value << "</string>"; };
        entry ("count", count);
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const juce::String k (i + 1);
            entry (k + "_name", "Tip " + k);
            entry (k + "_strokeWidthScale", juce::String (widthScale));
            entry (k + "_x", juce::String (boxes[i][0]));
            entry (k + "_y", juce::String (boxes[i][1]));
            entry (k + "_width", juce::String (boxes[i][2]));
            entry (k + "_height", juce::String (boxes[i][3]));
        }
        return text + "</dict></plist>";
    }

    // The caller receives the raw pointer and has to give it an owner, either a sheet or an SxRef.
    SxImageRgbaBytes* filledImage (int w, int h, PackedColor colour)
    {
        auto* image = new SxImageRgbaBytes (w, h);
        image->fill (colour);
        return image;
    }
}

TEST (SpriteSheet, FractionalCountLoadsWholeEntriesAndScaleAppliesToBoxes)
{
    SpriteSheet sheet;
    // "2.7" counts as 2, so the third box is left out. For the second box, x = 10 and width 100
    // become 2.5 and 25. The right edge is inclusive: 2.5 + 25 - 1 = 26.5.
    sheet.loadIndex (filledImage (100, 100, 0), indexText ("2.7", { { 0, 0, 10, 10 }, { 10, 20, 100, 50 }, { 1, 1, 1, 1 } }), 0.25f);
    ASSERT_EQ (sheet.getNumTips(), 2);
    const auto& tip = sheet.getTip (1);
    EXPECT_EQ (tip.name, "Tip 2");
    EXPECT_EQ (tip.box, SxBox (2.5f, 5.0f, 26.5f, 16.5f));
    EXPECT_EQ (tip.pixelWidth(), 25);
    // The scaled height of 12.5 is cut to whole pixels.
    EXPECT_EQ (tip.pixelHeight(), 12);
    // Six indices per tip, so the second tip starts at 6.
    EXPECT_EQ (tip.firstIndex, 6);
}

TEST (SpriteSheet, CountBeyondTheEntriesAndTextThatIsNotXmlAreBounded)
{
    SpriteSheet sheet;
    sheet.loadIndex (filledImage (8, 8, 0), indexText ("1e9", { { 0, 0, 4, 4 } }), 1.0f);
    // The text holds the count key and six keys for its single entry, which gives the bound of 7.
    EXPECT_LE (sheet.getNumTips(), 7);   // the entries present, never a billion
    // The same sheet is loaded again, so the tips of the previous load must be gone as well.
    sheet.loadIndex (filledImage (8, 8, 0), "not xml", 1.0f);
    EXPECT_EQ (sheet.getNumTips(), 0);
    sheet.loadIndex (filledImage (8, 8, 0), indexText ("-3", {}), 1.0f);
    EXPECT_EQ (sheet.getNumTips(), 0);
}

TEST (SpriteSheet, FitTipSizeKeepsAspectAndAppliesWidthScale)
{
    SpriteSheet sheet;
    sheet.loadIndex (filledImage (300, 300, 0), indexText ("2", { { 0, 0, 200, 50 }, { 0, 0, 50, 200 } }, 1.5f), 1.0f);
    // 200 x 50 fits into 40 x 40 as 40 x 10. The width scale of 1.5 comes afterwards and may push
    // the width past the limit, to 60.
    const auto wide = sheet.fitTipSize (0, SxVertex (40.0f, 40.0f));
    EXPECT_FLOAT_EQ (wide.x, 60.0f);
    EXPECT_FLOAT_EQ (wide.y, 10.0f);
    EXPECT_EQ (wide.weight, 1.0f);
    const auto tall = sheet.fitTipSize (1, SxVertex (40.0f, 40.0f));
    EXPECT_FLOAT_EQ (tall.x, 15.0f);
    EXPECT_FLOAT_EQ (tall.y, 40.0f);
    // The smallest side over both fitted tips, 60 x 10 and 15 x 40.
    EXPECT_FLOAT_EQ (sheet.getSmallestTipSize (SxVertex (40.0f, 40.0f)), 10.0f);
    // A sheet without tips answers with this large value, so it never wins a search for a minimum
    // against ordinary sizes.
    EXPECT_EQ (SpriteSheet().getSmallestTipSize (SxVertex (40.0f, 40.0f)), 50000.0f);
}

TEST (SpriteSheet, AverageColourIsCoverageWeightedAndZeroForTransparentTips)
{
    // Left half: opaque (255, 200, 100, 50); right half: alpha 51 of (255, 0, 0, 0); bottom tip transparent.
    auto* image = new SxImageRgbaBytes (4, 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            image->setPixel (x < 2 ? packColor (255, 200, 100, 50) : packColor (51, 0, 0, 0), x, y);
    SpriteSheet sheet;
    sheet.loadIndex (image, indexText ("2", { { 0, 0, 4, 2 }, { 0, 2, 4, 2 } }), 1.0f);
    const PackedColor average = sheet.getTip (0).averageColor;
    // alpha: (2 * 2 * 255 + 2 * 2 * 51) / 8 = 153; red: 4 * 200 / (4 + 4 * 0.2) = 166.
    EXPECT_EQ (average & 0xff, 153u);
    // Alpha is in the lowest byte and red in the next. The quotient is 166.67 and is cut, not
    // rounded; without the weighting by alpha red would be 100.
    EXPECT_EQ ((average >> 8) & 0xff, 166u);
    // The total coverage is zero here, so there is nothing to divide by and the result has to be
    // plain 0.
    EXPECT_EQ (sheet.getTip (1).averageColor, 0u);
    EXPECT_GT (sheet.getTip (0).averageLab[0], 0.0f);
}

TEST (SpriteSheet, PixelsAreRgbaWhileHeldAndAnImageNotOwnedIsGivenBack)
{
    // The references outlive the sheet in the inner block, so the images can still be examined
    // after it has let them go.
    SxRef<SxImageRgbaBytes> first = SxRef<SxImageRgbaBytes>::adopt (filledImage (2, 2, packColor (10, 20, 30, 40)));
    SxRef<SxImageRgbaBytes> second = SxRef<SxImageRgbaBytes>::adopt (filledImage (2, 2, packColor (1, 2, 3, 4)));
    {
        SpriteSheet sheet;
        // Must come before loadIndex, as the sheet would otherwise treat the image as its own.
        sheet.setOwnsImage (false);
        sheet.loadIndex (first.get(), indexText ("0", {}), 1.0f);
        EXPECT_EQ (first->getData()[0], 20);   // red first while the sheet holds it
        // Loading again with another image lets the first one go without deleting it.
        sheet.loadIndex (second.get(), indexText ("0", {}), 1.0f);
        // Only the reference held by this test is left, and the pixels are back in packed order.
        EXPECT_EQ (first->getReferenceCount(), 1);
        EXPECT_EQ (first->getPixel (0, 0), packColor (10, 20, 30, 40));
    }
    EXPECT_EQ (second->getPixel (0, 0), packColor (1, 2, 3, 4));
}

TEST (SpriteSheet, ExtractTipCopiesItsRectangle)
{
    auto* image = new SxImageRgbaBytes (6, 4);
    image->setPixel (packColor (255, 1, 2, 3), 3, 2);
    SpriteSheet sheet;
    // Set before loading, so that the bytes stay in the order getPixel expects of the extracted
    // copy.
    sheet.keepsRgbaOrder = false;
    sheet.loadIndex (image, indexText ("1", { { 2, 1, 3, 2 } }), 1.0f);
    std::unique_ptr<SxImageRgbaBytes> tip (sheet.extractTipImage (0));
    ASSERT_EQ (tip->getWidth(), 3);
    ASSERT_EQ (tip->getHeight(), 2);
    // Sheet pixel (3, 2) less the box corner (2, 1) is (1, 1) in the tip.
    EXPECT_EQ (tip->getPixel (1, 1), packColor (255, 1, 2, 3));
}

TEST (SpriteSheetList, EqualizeScalesBoxesToTheLargestSheet)
{
    SpriteSheet small, large;
    small.loadIndex (filledImage (250, 250, 0), indexText ("1", { { 0, 0, 250, 250 } }), 1.0f);
    large.loadIndex (filledImage (500, 500, 0), indexText ("1", { { 0, 0, 500, 500 } }), 1.0f);
    SpriteSheetList list;
    // The list takes addresses of local sheets, which are declared before it and so outlive it.
    list.push_back (&small);
    list.push_back (&large);
    list.equalizeSheetSizes();
    EXPECT_TRUE (list.isEqualized());
    EXPECT_EQ (small.getImage()->getWidth(), 500);
    // The inclusive edges are scaled, not the widths: 249 times 2 is 498, while the larger sheet
    // keeps its 499.
    EXPECT_EQ (small.getTip (0).box, SxBox (0.0f, 0.0f, 498.0f, 498.0f));
    EXPECT_EQ (large.getTip (0).box, SxBox (0.0f, 0.0f, 499.0f, 499.0f));
}

TEST (SpriteSheet, CoverIsTheCoveredPixelsWidenedForFilteringAndWholeWhenUnknown)
{
    // Tip 1 (41 x 21): alpha only in columns 10..19 and rows 5..9. Tip 2 covered to its edges, tip 3 empty.
    auto* image = new SxImageRgbaBytes (41, 63);
    for (int y = 0; y < 63; ++y)
        for (int x = 0; x < 41; ++x)
        {
            const bool first = y < 21 && x >= 10 && x <= 19 && y >= 5 && y <= 9;
            const bool second = y >= 21 && y < 42;
            // An alpha of 9 out of 255 is faint but has to count as covered.
            image->setPixel (first || second ? packColor (9, 1, 2, 3) : 0u, x, y);
        }
    SpriteSheet sheet;
    sheet.loadIndex (image, indexText ("3", { { 0, 0, 41, 21 }, { 0, 21, 41, 21 }, { 0, 42, 41, 21 } }), 1.0f);
    // Samples within 0.5 + 1.5 texels of a covered pixel can read it: 10 - 2 over the span of 40.
    const float* cover = sheet.getTipCover (0);
    // The order is left, top, right, bottom. The far sides start from the outer edge of the last
    // covered pixel: 19 + 1 + 2 = 22 across and 9 + 1 + 2 = 12 down.
    EXPECT_FLOAT_EQ (cover[0], 8.0f / 40.0f);
    EXPECT_FLOAT_EQ (cover[1], 3.0f / 20.0f);
    EXPECT_FLOAT_EQ (cover[2], 22.0f / 40.0f);
    EXPECT_FLOAT_EQ (cover[3], 12.0f / 20.0f);
    // Index 1 is the tip covered to its edges, whose widening is held within 0 to 1. Index 2 is
    // the empty tip, and 7 and -1 lie outside the sheet; these three fall back to the whole
    // rectangle.
    for (int tip : { 1, 2, 7, -1 })
    {
        const float* whole = sheet.getTipCover (tip);
        EXPECT_EQ (std::vector<float> (whole, whole + 4), (std::vector<float> { 0.0f, 0.0f, 1.0f, 1.0f })) << tip;
    }
}
