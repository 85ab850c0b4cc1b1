/*
 * Checks where a picture lands on a sheet of paper, then writes a PDF from such a layout and reads
 * it back. The layout turns the page to suit the picture, scales the picture to the largest size
 * that fits and centres it. The PDF part compares the page size, the drawing rectangle and the
 * embedded JPEG with the layout and the source picture.
 */
#include "imaging/input/decoders/JpegDecoder.h"
#include "platform/printing/PrintLayout.h"
#include "platform/printing/PrintPdf.h"
#include "support/ImageFixtures.h"
#include "support/PdfInspection.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
    // A4 in points, 72 to the inch: 210 mm / 25.4 * 72 = 595.276 and 297 mm / 25.4 * 72 = 841.89.
    constexpr float a4w = 595.276f, a4h = 841.89f;
}

TEST (PrintLayout, OrientationFitAndCentring)
{
    struct Case
    {
        const char* name;
        int w, h;
        float paperW, paperH;
        // Decided by the picture alone: paper handed over in either orientation gives the same
        // page, and a square picture stays portrait.
        bool landscape;
        float pageW, pageH;
        // For 100 x 50 on a 792 x 612 page the scale is the smaller of 7.92 and 12.24, giving 792
        // x 396; the 216 left over in height are halved, so y is 108. It is empty when the picture
        // or the paper has no area.
        juce::Rectangle<float> picture;
    };
    // Worked by hand: 3000 x 2000 on landscape A4 is limited by the width, 841.89 x 561.26, 16.99 from
    // the bottom; 2000 x 3000 on portrait A4 by the width, 595.28 x 892.91 would not fit, so by the height:
    // 561.26 x 841.89 at 17.01 from the left.
    const Case cases[] = {
        { "3000 x 2000 landscape", 3000, 2000, a4w, a4h, true, a4h, a4w, { 0.0f, 17.0068f, 841.89f, 561.26f } },
        { "paper given landscape", 3000, 2000, a4h, a4w, true, a4h, a4w, { 0.0f, 17.0068f, 841.89f, 561.26f } },
        { "2000 x 3000 portrait", 2000, 3000, a4w, a4h, false, a4w, a4h, { 17.0079f, 0.0f, 561.26f, 841.89f } },
        { "2000 x 2000 portrait", 2000, 2000, a4w, a4h, false, a4w, a4h, { 0.0f, 123.307f, 595.276f, 595.276f } },
        { "small pictures are enlarged", 100, 50, 612.0f, 792.0f, true, 792.0f, 612.0f, { 0.0f, 108.0f, 792.0f, 396.0f } },
        { "a 1-pixel-wide strip", 1, 4000, 612.0f, 792.0f, false, 612.0f, 792.0f, { 305.901f, 0.0f, 0.198f, 792.0f } },
        { "no picture", 0, 10, a4w, a4h, false, a4w, a4h, {} },
        { "no paper", 10, 10, 0.0f, 0.0f, false, 0.0f, 0.0f, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto layout = PrintLayout::forPicture (c.w, c.h, c.paperW, c.paperH);
        EXPECT_EQ (layout.landscape, c.landscape);
        EXPECT_NEAR (layout.pageWidth, c.pageW, 0.01f);
        EXPECT_NEAR (layout.pageHeight, c.pageH, 0.01f);
        EXPECT_NEAR (layout.picture.getX(), c.picture.getX(), 0.01f);
        EXPECT_NEAR (layout.picture.getY(), c.picture.getY(), 0.01f);
        EXPECT_NEAR (layout.picture.getWidth(), c.picture.getWidth(), 0.01f);
        EXPECT_NEAR (layout.picture.getHeight(), c.picture.getHeight(), 0.01f);
    }
}

TEST (PrintPdf, OnePageOfThePaperWithThePictureInItsRectangle)
{
    SxImageRgbaBytes picture (300, 200);
    picture.fill (packColor (255, 200, 40, 20));
    const auto layout = PrintLayout::forPicture (300, 200, a4w, a4h);
    ScratchFolder folder;
    const auto file = folder["job.pdf"];
    ASSERT_TRUE (PrintPdf::write (picture, layout, file));

    const auto pdf = PdfInspection::read (ImageFixtures::readAll (file));
    ASSERT_TRUE (pdf.valid);
    EXPECT_EQ (pdf.pageCount, 1);
    // A picture wider than it is high gets a page that is itself landscape, so the A4 height is
    // expected as the width.
    EXPECT_NEAR (pdf.mediaWidth, a4h, 0.01f);
    EXPECT_NEAR (pdf.mediaHeight, a4w, 0.01f);
    EXPECT_NEAR (pdf.drawX, layout.picture.getX(), 0.01f);
    EXPECT_NEAR (pdf.drawY, layout.picture.getY(), 0.01f);
    EXPECT_NEAR (pdf.drawWidth, layout.picture.getWidth(), 0.01f);
    EXPECT_NEAR (pdf.drawHeight, layout.picture.getHeight(), 0.01f);
    // The pixels are embedded at their own size; only the drawing rectangle scales them to the
    // page.
    EXPECT_EQ (pdf.imageWidth, 300);
    EXPECT_EQ (pdf.imageHeight, 200);
    auto decoded = JpegDecoder::decode (static_cast<const uint8_t*> (pdf.jpeg.getData()), pdf.jpeg.getSize());
    ASSERT_TRUE (decoded);
    const PackedColor p = decoded->getPixel (150, 100);
    // JPEG is lossy, hence the tolerance of 3. Bits 8 to 15 must hold the second packColor
    // argument, 200, and bits 16 to 23 the third, 40.
    EXPECT_NEAR ((int) ((p >> 8) & 0xFF), 200, 3);
    EXPECT_NEAR ((int) ((p >> 16) & 0xFF), 40, 3);

    // Nothing to print, or nowhere to write: no file, and an old one stays.
    file.replaceWithText ("old");
    EXPECT_FALSE (PrintPdf::write (SxImageRgbaBytes(), layout, file));
    EXPECT_FALSE (PrintPdf::write (picture, PrintLayout::forPicture (300, 200, 0, 0), file));
    EXPECT_FALSE (PrintPdf::write (picture, layout, folder["missing"].getChildFile ("job.pdf")));
    // The first two refused writes aimed at this very file, so a write has to find out that it
    // cannot go ahead before it touches the target.
    EXPECT_EQ (file.loadFileAsString(), "old");
}
