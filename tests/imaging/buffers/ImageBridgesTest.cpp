/*
 * Checks how straight RGBA buffers and masks pass to and from juce::Image, which holds
 * premultiplied pixels in B, G, R, A order. Pixels cross in four ways: toImage makes an
 * independent copy, copyToImage writes into an existing image, wrapAsImage shares the buffer, and
 * ImageRGBAPixelDataTaken takes it over. The last two convert the buffer's own memory, so its
 * bytes are no longer straight RGBA afterwards. Most tests write known colours, cross one of these
 * bridges and compare raw bytes, which shows both the channel order and the rounding.
 */
#include "imaging/buffers/ImageBridges.h"

#include "imaging/geometry/SxGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Takes plain ints so that loop values can be passed without casts. Values outside 0..255
    // would wrap.
    constexpr PackedColor px (int a, int r, int g, int b) { return packColor ((uint8_t) a, (uint8_t) r, (uint8_t) g, (uint8_t) b); }

    // Bytes of a framework pixel in memory order (B, G, R, A).
    std::vector<int> frameworkBytes (const juce::Image& image, int x, int y)
    {
        // Reads four bytes, so the image must have four-byte pixels. The RGB target further down
        // is read with getPixelAt instead.
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        const uint8_t* p = data.getPixelPointer (x, y);
        return { p[0], p[1], p[2], p[3] };
    }

    // Both callbacks are pure virtual in JUCE, so the deletion one needs an empty body. An
    // instance must be removed from the listener list before it is destroyed.
    struct ChangeCounter : juce::ImagePixelData::Listener
    {
        int changes = 0;
        void imageDataChanged (juce::ImagePixelData*) override { ++changes; }
        void imageDataBeingDeleted (juce::ImagePixelData*) override {}
    };
}

TEST (ImageBridges, PremultiplyOnBothPaths)
{
    struct Case
    {
        const char* name;
        PackedColor pixel;
        std::vector<int> expected; // B, G, R, A
    };
    const Case cases[] = {
        // trunc(100 * 128 / 255) = 50, trunc(200 * 128 / 255) = 100; (100 * 128 + 127) >> 8 = 50, (200 * 128 + 127) >> 8 = 100.
        { "half alpha", px (128, 200, 100, 0), { 0, 50, 100, 128 } },
        { "transparent", px (0, 200, 100, 50), { 0, 0, 0, 0 } },
        { "opaque", px (255, 1, 2, 3), { 3, 2, 1, 255 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageRgbaBytes image (2, 1);
        // Pixel 0 stays transparent, so even the "opaque" case has a mixed row and does not take
        // the path for fully opaque rows.
        image.setPixel (c.pixel, 1, 0);

        juce::Image copy;
        image.toImage (copy);
        ASSERT_EQ (copy.getFormat(), juce::Image::ARGB);
        EXPECT_EQ (frameworkBytes (copy, 1, 0), c.expected);

        juce::Image target (juce::Image::ARGB, 2, 1, true);
        image.copyToImage (target, SxBox(), false);
        EXPECT_EQ (frameworkBytes (target, 1, 0), c.expected);

        EXPECT_EQ (image.getPixel (1, 0), c.pixel); // neither path changes the buffer
    }
    // The two rules differ elsewhere: the copy divides by 255, copyToImage by 256 with a bias of 127.
    SxImageRgbaBytes image (1, 1);
    image.setPixel (px (128, 255, 0, 0), 0, 0);
    juce::Image target (juce::Image::ARGB, 1, 1, true);
    juce::Image copy;
    image.toImage (copy);
    image.copyToImage (target, SxBox(), false);
    EXPECT_EQ (frameworkBytes (copy, 0, 0), (std::vector<int> { 0, 0, 128, 128 }));   // trunc(255 * 0.50196) = 128
    EXPECT_EQ (frameworkBytes (target, 0, 0), (std::vector<int> { 0, 0, 127, 128 })); // (255 * 128 + 127) >> 8 = 127
}

// Opaque rows take a byte-order path of their own: every colour value stays, and a row with one
// translucent pixel still premultiplies that pixel.
TEST (ImageBridges, OpaqueRowsKeepEveryValueAndATranslucentPixelStillPremultiplies)
{
    SxImageRgbaBytes image (256, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel (px (255, x, 255 - x, x / 2), x, y);
    // Only the last pixel of row 1 is translucent, so a check that stops before the end of the row
    // would miss it. Row 0 stays fully opaque.
    image.setPixel (px (128, 200, 100, 0), 255, 1);
    juce::Image copy;
    image.toImage (copy);
    for (int x = 0; x < 256; ++x)
        ASSERT_EQ (frameworkBytes (copy, x, 0), (std::vector<int> { x / 2, 255 - x, x, 255 })) << x;
    // An opaque pixel in a mixed row must also keep its values: x = 7 gives blue 7 / 2 = 3 and
    // green 255 - 7 = 248.
    EXPECT_EQ (frameworkBytes (copy, 7, 1), (std::vector<int> { 3, 248, 7, 255 }));
    EXPECT_EQ (frameworkBytes (copy, 255, 1), (std::vector<int> { 0, 50, 100, 128 }));
}

// A taken buffer becomes the image's pixels, premultiplied as a copy would be; a clone is its own.
TEST (ImageBridges, ATakenBufferGivesTheCopysPixelsAndClonesApart)
{
    auto buffer = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (3, 2));
    buffer->fill (px (255, 10, 20, 30));
    buffer->setPixel (px (128, 200, 100, 0), 1, 1);
    juce::Image copy;
    buffer->toImage (copy);
    // Both the copy and this pointer must be taken before the move. Afterwards the reference has
    // been given away and the same memory holds premultiplied pixels.
    const auto* pixels = buffer->getData();
    juce::Image taken (new ImageRGBAPixelDataTaken (std::move (buffer)));
    ASSERT_EQ (taken.getWidth(), 3);
    ASSERT_EQ (taken.getHeight(), 2);
    EXPECT_EQ (juce::Image::BitmapData (taken, juce::Image::BitmapData::readOnly).data, pixels) << "no second buffer";
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ (frameworkBytes (taken, x, y), frameworkBytes (copy, x, y)) << x << "," << y;

    auto clone = taken.createCopy();
    clone.setPixelAt (0, 0, juce::Colours::white);
    EXPECT_EQ (frameworkBytes (taken, 0, 0), (std::vector<int> { 30, 20, 10, 255 }));
    EXPECT_EQ (frameworkBytes (clone, 0, 0), (std::vector<int> { 255, 255, 255, 255 }));
    // The clone must start from the converted pixels. Premultiplying them a second time would
    // halve 50 and 100 again.
    EXPECT_EQ (frameworkBytes (clone, 1, 1), (std::vector<int> { 0, 50, 100, 128 }));
}

TEST (ImageBridges, EmptyImageGivesAnEmptyFrameworkImage)
{
    SxImageRgbaBytes empty (0, 0);
    juce::Image image;
    empty.toImage (image);
    EXPECT_EQ (image.getWidth(), 0);
    EXPECT_EQ (image.getHeight(), 0);
}

TEST (ImageBridges, DrawingOnAWrappedImageChangesTheBuffer)
{
    // Declared before the images that share its memory, so it is destroyed after them.
    SxImageRgbaBytes buffer (4, 3);
    buffer.fill (px (128, 200, 100, 0));
    juce::Image image;
    buffer.wrapAsImage (image);
    // Converted in place to the framework's layout.
    EXPECT_EQ (std::vector<int> (buffer.getData(), buffer.getData() + 4), (std::vector<int> { 0, 50, 100, 128 }));
    {
        // The inner scope ends the drawing context before the buffer's bytes are read.
        juce::Graphics g (image);
        g.fillAll (juce::Colours::blue);
    }
    // The last pixel, (3, 2), at four bytes per pixel. Opaque blue reads 255, 0, 0, 255 because
    // blue comes first in the framework's layout.
    const uint8_t* p = buffer.getRow (2) + 3 * 4;
    EXPECT_EQ (std::vector<int> (p, p + 4), (std::vector<int> { 255, 0, 0, 255 }));
    // A clone shares the same buffer.
    juce::Image clone = image.createCopy();
    EXPECT_EQ (frameworkBytes (clone, 0, 0), (std::vector<int> { 255, 0, 0, 255 }));
}

TEST (ImageBridges, ToImageOwnsItsPixelsAndNeedsNoSource)
{
    juce::Image copy;
    {
        auto source = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (2, 2));
        source->fill (px (255, 10, 20, 30));
        source->toImage (copy);
        EXPECT_EQ (source->getReferenceCount(), 1); // not retained
        // Refilling the source shows that the pixels were copied at the call and not merely
        // referenced until later.
        source->fill (px (255, 40, 50, 60));        // changed after the copy was made: not seen
    } // the source is deleted here
    EXPECT_EQ (frameworkBytes (copy, 0, 0), (std::vector<int> { 30, 20, 10, 255 }));
    {
        juce::Graphics g (copy);
        g.fillRect (0, 0, 1, 1);
        g.setColour (juce::Colours::white);
        g.fillRect (0, 0, 1, 1);
    }
    // A clone copies the framework image's pixels, drawing included.
    const juce::Image clone = copy.createCopy();
    // The fill reached the clone, and pixel (1, 1) outside the filled square still has the colour
    // from before the source was refilled.
    EXPECT_EQ (frameworkBytes (clone, 0, 0), (std::vector<int> { 255, 255, 255, 255 }));
    EXPECT_EQ (frameworkBytes (clone, 1, 1), (std::vector<int> { 30, 20, 10, 255 }));

    // A source on the stack may end before its framework image.
    juce::Image fromStack;
    {
        SxImageRgbaBytes onStack (3, 1);
        onStack.fill (px (128, 200, 100, 0));
        onStack.toImage (fromStack);
    }
    EXPECT_EQ (frameworkBytes (fromStack, 2, 0), (std::vector<int> { 0, 50, 100, 128 }));
    fromStack = juce::Image(); // dropping it touches nothing else
}

TEST (ImageBridges, CopyToImageStaysInsideASmallerTarget)
{
    SxImageRgbaBytes image (8, 6);
    image.fill (px (255, 1, 2, 3));
    juce::Image target (juce::Image::ARGB, 3, 2, true);
    SxBox box; // unset: the whole source
    image.copyToImage (target, box, false);
    // The unset box is filled in for the caller with the whole source, not with the part that
    // fitted the target. Its edges are inclusive, so 8 x 6 pixels give 7 and 5.
    EXPECT_EQ (box, SxBox (0, 0, 7, 5));
    EXPECT_EQ (frameworkBytes (target, 2, 1), (std::vector<int> { 3, 2, 1, 255 }));

    // A box that lies wholly outside the target writes nothing.
    juce::Image other (juce::Image::ARGB, 3, 2, true);
    image.copyToImage (other, SxBox (5, 3, 7, 5), false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ (frameworkBytes (other, x, y), (std::vector<int> { 0, 0, 0, 0 }));
}

TEST (ImageBridges, CopyToImageWritesOnlyTheBoxAndArgbTargets)
{
    SxImageRgbaBytes image (4, 4);
    image.fill (px (255, 9, 9, 9));
    juce::Image target (juce::Image::ARGB, 4, 4, true);
    // The right and bottom edges are inclusive and a fraction does not add a row: bottom 2.5
    // writes rows 1 and 2 but not 3.
    SxBox box (1, 1, 2, 2.5f);
    image.copyToImage (target, box, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            // The target starts cleared and the source is opaque, so alpha alone tells a written
            // pixel from an untouched one.
            EXPECT_EQ (frameworkBytes (target, x, y)[3], inside ? 255 : 0) << x << "," << y;
        }

    juce::Image rgb (juce::Image::RGB, 4, 4, true);
    image.copyToImage (rgb, SxBox(), false);
    // The RGB target is left as it was, since only ARGB targets are written. It has no alpha
    // channel, so its cleared pixels read as opaque black.
    EXPECT_EQ (rgb.getPixelAt (1, 1), juce::Colour (0xff000000));
}

TEST (ImageBridges, CopyToImageNotifiesOnlyWhenAsked)
{
    SxImageRgbaBytes image (2, 2);
    image.fill (px (255, 1, 2, 3));
    juce::Image target;
    SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (2, 2))->toImage (target); // sends no message of its own
    ChangeCounter counter;
    // Listeners belong to the pixel data, not to the juce::Image handle, so the counter is added
    // once target has its pixels.
    target.getPixelData()->listeners.add (&counter);
    image.copyToImage (target, SxBox(), false);
    EXPECT_EQ (counter.changes, 0);
    image.copyToImage (target, SxBox(), true);
    EXPECT_EQ (counter.changes, 1);
    // The counter is destroyed before target, whose pixel data would otherwise call a dead
    // listener when it is deleted.
    target.getPixelData()->listeners.remove (&counter);
}

TEST (ImageBridges, MaskToImageIsOpaqueGrey)
{
    SxImageAlphaByte mask (2, 1);
    // The mask value becomes the grey level, not the alpha. An empty mask pixel therefore turns
    // into opaque black instead of a transparent one.
    mask.at (1, 0) = 77;
    juce::Image image;
    mask.toImage (image);
    EXPECT_EQ (frameworkBytes (image, 0, 0), (std::vector<int> { 0, 0, 0, 255 }));
    EXPECT_EQ (frameworkBytes (image, 1, 0), (std::vector<int> { 77, 77, 77, 255 }));
}

TEST (ImageBridges, ExportGivesStraightRgbaRows)
{
    SxImageRgbaBytes image (2, 2);
    image.setPixel (px (128, 200, 100, 0), 1, 1);
    const auto rows = exportRgbaRows (image);
    ASSERT_EQ (rows.size(), 16u);
    // Pixel (1, 1) starts at byte (1 * 2 + 1) * 4 = 12. Red stays 200 at alpha 128, where a
    // premultiplied export would give 100.
    EXPECT_EQ (std::vector<int> (rows.begin() + 12, rows.end()), (std::vector<int> { 200, 100, 0, 128 }));
}
