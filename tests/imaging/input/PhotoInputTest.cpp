/*
 * Follows pictures from a path or a block of bytes to premultiplied pixels stored as alpha, red,
 * green, blue, and then tests the dialog that picks the path. Most tests write a generated fixture
 * into a scratch folder and load it back by name, so the choice of decoder is tested along with
 * the decoding. Three outcomes are kept apart: null for a path that cannot be read, a 0 x 0 image
 * for a readable file that does not decode, and otherwise the picture. The decoder classes called
 * directly give null on failure instead. The dialog tests replace the panel with a scripted one
 * and run in a temporary home folder.
 */
#include "support/ImageFixtures.h"

#include "imaging/input/PhotoInput.h"
#include "imaging/input/decoders/JpegDecoder.h"
#include "imaging/input/decoders/PsdDecoder.h"
#include "core/system/OpenPanel.h"
#include "core/settings/UserDefaults.h"
#include "support/ReviewPng.h"
#include "support/ScratchFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <array>
#include <cmath>

namespace
{
    using Argb = std::array<int, 4>; // alpha, red, green, blue as stored in memory

    // The loader returns a raw pointer, and adopt makes the returned reference its owner, so no
    // test has to release an image. A null result stays visible as a false reference.
    SxRef<SxImageRgbaBytes> load (const juce::File& file)
    {
        return SxRef<SxImageRgbaBytes>::adopt (loadImageFile (file.getFullPathName()));
    }

    // Reads four bytes per pixel in memory order, alpha first. There is no range check, so x and y
    // must lie within the image.
    Argb pixelAt (const SxImageRgbaBytes& image, int x, int y)
    {
        const uint8_t* p = image.getRow (y) + x * 4;
        return { p[0], p[1], p[2], p[3] };
    }

    // Collects row 0 only, so fixtures compared through it keep the pixels of interest in the
    // first row. An empty image has no row to read but also no width, so it gives an empty list.
    std::vector<Argb> firstRow (const SxImageRgbaBytes& image)
    {
        std::vector<Argb> row;
        for (int x = 0; x < image.getWidth(); ++x)
            row.push_back (pixelAt (image, x, 0));
        return row;
    }

    // Straight-colour pixels that every alpha-capable fixture below holds, in this order:
    // partly transparent, clear with a colour, opaque, partly transparent white.
    constexpr int testPixels[4][4] = { { 200, 100, 50, 128 }, { 10, 20, 30, 0 }, { 1, 2, 3, 255 }, { 255, 255, 255, 64 } };

    // Premultiplied by hand: 200 * 128 / 255 = 100.4 -> 100, 100 * 128 / 255 = 50.2 -> 50, 50 * 128 / 255 = 25.1 -> 25;
    // 255 * 64 / 255 = 64; a clear pixel is all zero whatever colour it had.
    const std::vector<Argb> expectedTestPixels = { { 128, 100, 50, 25 }, { 0, 0, 0, 0 }, { 255, 1, 2, 3 }, { 64, 64, 64, 64 } };

    // Flattens the test pixels to red, green, blue, alpha samples. Scale 1 gives 8-bit values, and
    // 257 stretches them over 16 bits without loss: 255 * 257 = 65535 and 200 * 257 = 51400.
    std::vector<uint16_t> testPixelSamples (int scale)
    {
        std::vector<uint16_t> samples;
        for (const auto& p : testPixels)
            for (int c = 0; c < 4; ++c)
                samples.push_back ((uint16_t) (p[c] * scale));
        return samples;
    }

    // Decoded pictures arrive premultiplied.
    void writeForReview (const SxImageRgbaBytes& image, const juce::String& name) { writeReviewPng (image, name, ReviewAlpha::premultiplied); }
}

// ---- dispatch ----------------------------------------------------------------------------------------------

TEST (PhotoInputDispatch, RawBranchByLastExtensionIgnoringCase)
{
    struct Case { const char* path; bool raw; };
    // Only the text after the last dot of the file name counts. A raw extension earlier in the
    // name, in a folder name or without a dot does not, and neither does one with an extra letter.
    // A .dng file is left to recognition by content.
    const std::vector<Case> cases = {
        { "/a/b.nef", true },     { "/a/b.Cr2", true },      { "/a/b.NEF", true },  { "relative.cr2", true },
        { "/a/b.nef.jpg", false }, { "/a/b.dng", false },    { "/a/nef", false },   { "/a/b.NEFF", false },
        { "/a/b.", false },        { "/a.nef/photo.jpg", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (isCameraRawPath (c.path), c.raw);
    }
}

TEST (PhotoInputDispatch, RawExtensionsGoToLibRawAndOthersAreRecognisedByContent)
{
    ScratchFolder dir;
    // The same real JPEG goes under every name below, so any difference in the results comes from
    // the name alone.
    const auto jpeg = ImageFixtures::readAll (TestPaths::fixturePhoto ("baboon.jpg"));
    ASSERT_GT (jpeg.getSize(), 1000u);

    // A JPEG under a raw name goes to the raw decoder, which does not take it: a 0 x 0 image.
    for (const char* name : { "photo.NEF", "photo.cr2" })
    {
        SCOPED_TRACE (name);
        ImageFixtures::write (dir[name], jpeg);
        const auto image = load (dir[name]);
        ASSERT_TRUE (image);
        // The file could be read, so the answer is an empty image and not null.
        EXPECT_TRUE (image->isEmpty());
        EXPECT_EQ (image->getWidth(), 0);
    }
    // Any other name: the content decides.
    for (const char* name : { "photo.nef.jpg", "photo.dng", "photo.png", "photo" })
    {
        SCOPED_TRACE (name);
        ImageFixtures::write (dir[name], jpeg);
        const auto image = load (dir[name]);
        ASSERT_TRUE (image);
        // The full size proves that the JPEG decoder ran, even under .png or .dng and without any
        // extension.
        EXPECT_EQ (image->getWidth(), 512);
        EXPECT_EQ (image->getHeight(), 512);
    }
}

TEST (PhotoInputDispatch, MissingOrUnreadablePathsGiveNull)
{
    ScratchFolder dir;
    // These paths cannot be opened and read as files, so no image object is made at all. The raw
    // name is included because it takes another route through the loader.
    EXPECT_EQ (loadImageFile (""), nullptr);
    EXPECT_EQ (loadImageFile (dir["missing.jpg"].getFullPathName()), nullptr);
    EXPECT_EQ (loadImageFile (dir["missing.NEF"].getFullPathName()), nullptr);
    EXPECT_EQ (loadImageFile (dir.getFolder().getFullPathName()), nullptr); // a folder
}

// ---- JPEG -------------------------------------------------------------------------------------------------

TEST (PhotoInputJpeg, RealPhotosArriveOpaqueWithTheColoursOfAnIndependentDecoder)
{
    for (const char* name : { "baboon.jpg", "fruits.jpg", "aloeL.jpg", "building.jpg", "butterfly.jpg", "messi5.jpg",
                              "squirrel_cls.jpg" })
    {
        SCOPED_TRACE (name);
        const auto file = TestPaths::fixturePhoto (name);
        const auto image = load (file);
        ASSERT_TRUE (image);
        // JUCE's own JPEG decoder (a separate libjpeg build) as the reference; IDCT rounding may differ slightly.
        const auto reference = juce::ImageFileFormat::loadFrom (file);
        // Without a valid reference the pixel loop would have nothing to compare with, so stop at
        // this photo.
        ASSERT_TRUE (reference.isValid());
        ASSERT_EQ (image->getWidth(), reference.getWidth());
        ASSERT_EQ (image->getHeight(), reference.getHeight());

        const juce::Image::BitmapData ref (reference, juce::Image::BitmapData::readOnly);
        // Two measures work together: the mean catches a slight shift over the whole picture, and
        // the maximum catches a few badly wrong pixels that the mean would hide.
        double difference = 0.0;
        int maxDifference = 0;
        // Gathered in one flag and checked after the loop, so a picture without full alpha gives
        // one failure instead of one per pixel.
        bool allOpaque = true;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
            {
                const auto p = pixelAt (*image, x, y);
                const auto r = ref.getPixelColour (x, y);
                allOpaque = allOpaque && p[0] == 255;
                const int d[3] = { std::abs (p[1] - r.getRed()), std::abs (p[2] - r.getGreen()), std::abs (p[3] - r.getBlue()) };
                for (int c : d)
                {
                    difference += c;
                    maxDifference = std::max (maxDifference, c);
                }
            }
        EXPECT_TRUE (allOpaque);
        // The sum runs over three colours per pixel, so dividing by three times the pixel count
        // gives the mean per channel: less than one level of 255.
        EXPECT_LT (difference / (3.0 * (double) image->getPixelCount()), 1.0);
        EXPECT_LE (maxDifference, 12);
        if (juce::String (name) == "baboon.jpg")
            writeForReview (*image, "photo-input-baboon.png");
    }
}

TEST (PhotoInputJpeg, FullSizeCameraPhotoDecodes)
{
    // 24 MP: the size of a modern camera photo
    const int width = 6000, height = 4000;
    // The software image type keeps the pixels in ordinary memory, which the loop below fills
    // directly.
    juce::Image source (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    {
        juce::Image::BitmapData data (source, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
        {
            uint8_t* line = data.getLinePointer (y);
            // Lines are walked by the stride that the bitmap reports, since the distance between
            // pixels need not be three bytes. Red grows with x and green with y, so a decoded
            // pixel reveals where it came from.
            for (int x = 0; x < width; ++x, line += data.pixelStride)
                reinterpret_cast<juce::PixelRGB*> (line)->setARGB (255, (uint8_t) (x * 255 / width), (uint8_t) (y * 255 / height), 90);
        }
    }
    ScratchFolder dir;
    {
        // The stream lives in its own block so that it is flushed and closed before the file is
        // loaded.
        juce::FileOutputStream stream (dir["big.jpg"]);
        juce::JPEGImageFormat format;
        format.setQuality (0.9f);
        ASSERT_TRUE (format.writeImageToStream (source, stream));
    }
    const auto image = load (dir["big.jpg"]);
    ASSERT_TRUE (image);
    ASSERT_EQ (image->getWidth(), width);
    ASSERT_EQ (image->getHeight(), height);
    struct Probe { int x, y; };
    // The expected colour follows from the gradient: at (5900, 200) red is 5900 * 255 / 6000 = 250
    // and green is 200 * 255 / 4000 = 12. The tolerance of 4 absorbs the loss from compression.
    for (const Probe& p : { Probe { 100, 100 }, Probe { 5900, 200 }, Probe { 3000, 3900 } })
    {
        const auto px = pixelAt (*image, p.x, p.y);
        EXPECT_EQ (px[0], 255);
        EXPECT_NEAR (px[1], p.x * 255 / width, 4);
        EXPECT_NEAR (px[2], p.y * 255 / height, 4);
        EXPECT_NEAR (px[3], 90, 4);
    }
}

TEST (PhotoInputJpeg, APictureShownInABoxDecodesAtTheSmallestScaleThatCoversIt)
{
    struct Case { int width, height, boxWidth, boxHeight, eighths; };
    // The picture keeps its shape inside the box, so the tighter side sets the scale, which is
    // rounded up to whole eighths. For 400 in 256 that is 8 * 256 / 400 = 5.12, so 6. For 750 x
    // 254 in 376 x 200 the width asks for 4.01 eighths, so 5. The result stays within 1 to 8, and
    // a box of zero means full size.
    for (const Case& c : { Case { 400, 400, 256, 256, 6 },     // 300 covers 256
                           Case { 750, 254, 375, 127, 4 },     // exactly half
                           Case { 750, 254, 750, 254, 8 },     // shown whole
                           Case { 750, 254, 376, 200, 5 },     // the width rules: 376 of 750
                           Case { 200, 100, 256, 256, 8 },     // smaller than the box
                           Case { 6000, 4000, 256, 256, 1 },   // 750 x 500 still covers 256 x 171
                           Case { 400, 400, 0, 0, 8 },         // no box
                           Case { 9, 9, 1, 1, 1 } })           // rounded up, never 0
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " in " + juce::String (c.boxWidth) + " x " + juce::String (c.boxHeight));
        EXPECT_EQ (JpegDecoder::scaleEighths (c.width, c.height, c.boxWidth, c.boxHeight), c.eighths);
    }

    // fruits.jpg (512 x 480) for a 128 box: 1/4, the colours of the whole picture averaged down.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (TestPaths::fixturePhoto ("fruits.jpg").loadFileAsData (bytes));
    const auto whole = SxRef<SxImageRgbaBytes>::adopt (decodeImageData (bytes.getData(), bytes.getSize()));
    // A box of 128 for a width of 512 asks for exactly two eighths, so the decoder can reduce
    // while decoding and nothing is left to scale.
    const auto reduced = SxRef<SxImageRgbaBytes>::adopt (decodeImageDataToFit (bytes.getData(), bytes.getSize(), 128, 128));
    ASSERT_TRUE (whole && reduced);
    // Sizes round up, as in (512 + 3) / 4 = 128 and (480 + 3) / 4 = 120. A division that dropped
    // the rest would lose the last partly filled column of other pictures.
    EXPECT_EQ (reduced->getWidth(), (whole->getWidth() + 3) / 4);
    EXPECT_EQ (reduced->getHeight(), (whole->getHeight() + 3) / 4);
    // Works on a copy because resize changes the image in place.
    auto averaged = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*whole));
    averaged->resize (reduced->getWidth(), reduced->getHeight(), 4);
    double difference = 0.0;
    bool allOpaque = true;
    for (int y = 0; y < reduced->getHeight(); ++y)
        for (int x = 0; x < reduced->getWidth(); ++x)
        {
            const auto p = pixelAt (*reduced, x, y), q = pixelAt (*averaged, x, y);
            allOpaque = allOpaque && p[0] == 255;
            // Starts at 1 to leave out alpha, which is checked exactly on its own.
            for (int i = 1; i < 4; ++i)
                difference += std::abs (p[(size_t) i] - q[(size_t) i]);
        }
    EXPECT_TRUE (allOpaque);
    // The two pictures are reduced by different methods, so only the mean has to agree, within 6
    // levels.
    EXPECT_LT (difference / (3.0 * (double) reduced->getPixelCount()), 6.0);
    // Other formats arrive whole.
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (juce::Image (juce::Image::RGB, 300, 200, true), png);
    // The 30 x 20 box is a tenth of the picture, yet the width stays 300: the box is a hint that
    // only the JPEG route uses to decode smaller.
    const auto pngImage = SxRef<SxImageRgbaBytes>::adopt (decodeImageDataToFit (png.getData(), png.getDataSize(), 30, 20));
    ASSERT_TRUE (pngImage);
    EXPECT_EQ (pngImage->getWidth(), 300);
}

TEST (PhotoInputJpeg, CmykWithAdobeMarkerArrivesAsRgb)
{
    // Adobe CMYK stores 255 - ink: (255, 0, 0, 255) is full magenta and yellow, no cyan, no black: red.
    std::vector<uint8_t> samples;
    // The halves meet at x = 8, a border between JPEG blocks, and the pixels read later lie at x =
    // 3 and x = 12, away from that edge.
    for (int i = 0; i < 16 * 16; ++i)
    {
        const bool left = (i % 16) < 8;
        // The right half has no colour ink and stores 128 for black, so each of red, green and
        // blue becomes 255 * 128 / 255 = 128, a middle grey.
        samples.insert (samples.end(), { 255, (uint8_t) (left ? 0 : 255), (uint8_t) (left ? 0 : 255), (uint8_t) (left ? 255 : 128) });
    }
    ScratchFolder dir;
    ImageFixtures::write (dir["cmyk.jpg"], ImageFixtures::makeCmykJpeg (16, 16, samples));
    const auto image = load (dir["cmyk.jpg"]);
    ASSERT_TRUE (image);
    ASSERT_EQ (image->getWidth(), 16);
    const auto red = pixelAt (*image, 3, 8), grey = pixelAt (*image, 12, 8);
    // Compression may move a value slightly, so each channel is compared within 3 levels.
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_NEAR (red[(size_t) c], (Argb { 255, 255, 0, 0 })[(size_t) c], 3) << c;
        EXPECT_NEAR (grey[(size_t) c], (Argb { 255, 128, 128, 128 })[(size_t) c], 3) << c;
    }
}

// ---- PNG --------------------------------------------------------------------------------------------------

TEST (PhotoInputPng, TransparencyArrivesPremultipliedWithClearPixelsZero)
{
    using Content = ImageFixtures::PngContent;
    struct Case { const char* name; Content content; std::vector<Argb> expected; };

    // One row with the shared test pixels. The variants below store the same colours in other
    // ways, so they can all use the same expected result.
    Content rgba8 { 4, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, testPixelSamples (1), {}, {} };
    Content interlaced = rgba8;
    interlaced.interlaced = true;
    Content rgba16 { 4, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, testPixelSamples (257), {}, {} };
    // The samples are indices here. The loop below fills entries 0 to 3 with the test pixels,
    // colours and alphas in separate lists, so the row decodes to the same four pixels.
    Content palette { 4, 1, PNG_COLOR_TYPE_PALETTE, 8, false, { 0, 1, 2, 3 }, {}, {} };
    for (const auto& p : testPixels)
    {
        palette.paletteRgb.insert (palette.paletteRgb.end(), { (uint8_t) p[0], (uint8_t) p[1], (uint8_t) p[2] });
        palette.paletteAlphas.push_back ((uint8_t) p[3]);
    }
    Content grey { 4, 1, PNG_COLOR_TYPE_GRAY, 8, false, { 0, 77, 200, 255 }, {}, {} };
    // Pairs of grey and alpha: 200 at alpha 128 gives 200 * 128 / 255 = 100 in all three colours,
    // and 90 at alpha 0 must vanish.
    Content greyAlpha { 2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, { 200, 128, 90, 0 }, {}, {} };
    // Samples scaled by 257 must come back as the exact 8-bit values, so the reduction from 16
    // bits may not be off by one.
    Content rgb16 { 2, 1, PNG_COLOR_TYPE_RGB, 16, false, { 1 * 257, 2 * 257, 3 * 257, 65535, 32896, 0 }, {}, {} };

    const std::vector<Case> cases = {
        { "rgba 8-bit", rgba8, expectedTestPixels },
        { "rgba 8-bit interlaced", interlaced, expectedTestPixels },
        { "rgba 16-bit", rgba16, expectedTestPixels },
        { "palette with tRNS", palette, expectedTestPixels },
        { "grey", grey, { { 255, 0, 0, 0 }, { 255, 77, 77, 77 }, { 255, 200, 200, 200 }, { 255, 255, 255, 255 } } },
        { "grey with alpha", greyAlpha, { { 128, 100, 100, 100 }, { 0, 0, 0, 0 } } },
        // 32896 / 257 = 128.0
        { "rgb 16-bit", rgb16, { { 255, 1, 2, 3 }, { 255, 255, 128, 0 } } },
    };
    ScratchFolder dir;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The file is overwritten for each case under one name, so only its content can tell the
        // cases apart.
        ImageFixtures::write (dir["fixture.png"], ImageFixtures::makePng (c.content));
        const auto image = load (dir["fixture.png"]);
        ASSERT_TRUE (image);
        ASSERT_EQ (image->getWidth(), c.content.width);
        ASSERT_EQ (image->getHeight(), 1);
        // Compared exactly, without a tolerance, because PNG is lossless and the premultiplied
        // values are fixed by hand.
        EXPECT_EQ (firstRow (*image), c.expected);
    }
}

TEST (PhotoInputPng, EveryRowLandsInPlace)
{
    // 37 x 23 with a different value per pixel: catches row stride and interlace pass mistakes
    const int w = 37, h = 23;
    // The picture is interlaced, and neither side is a multiple of 8, so the interlace passes end
    // in partly filled blocks, where mistakes in widths or row counts show.
    ImageFixtures::PngContent content { w, h, PNG_COLOR_TYPE_RGB, 8, true, {}, {}, {} };
    // Red holds the column and green the row, so a failing pixel tells where its data came from.
    // Blue mixes both and wraps at 256: for (36, 22) it is 252 + 66 = 318, stored as 62.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            content.samples.insert (content.samples.end(), { (uint16_t) x, (uint16_t) y, (uint16_t) ((x * 7 + y * 3) & 255) });
    ScratchFolder dir;
    ImageFixtures::write (dir["grid.png"], ImageFixtures::makePng (content));
    const auto image = load (dir["grid.png"]);
    ASSERT_TRUE (image);
    ASSERT_EQ (image->getWidth(), w);
    ASSERT_EQ (image->getHeight(), h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ (pixelAt (*image, x, y), (Argb { 255, x, y, (x * 7 + y * 3) & 255 })) << x << "," << y;
}

// ---- TIFF -------------------------------------------------------------------------------------------------

namespace
{
    // Fills the fields by name and leaves the others, such as the orientation, at their defaults.
    // An extraSample of 0 is passed for pictures without an alpha channel.
    ImageFixtures::TiffContent tiffContent (int w, int h, int bits, int samplesPerPixel, int photometric, int extraSample,
                                      std::vector<uint16_t> samples)
    {
        ImageFixtures::TiffContent content;
        content.width = w;
        content.height = h;
        content.bitsPerSample = bits;
        content.samplesPerPixel = samplesPerPixel;
        content.photometric = photometric;
        content.extraSample = extraSample;
        content.samples = std::move (samples);
        return content;
    }
}

TEST (PhotoInputTiff, EightAndSixteenBitGreyRgbAndRgba)
{
    using Content = ImageFixtures::TiffContent;
    struct Case { const char* name; Content content; std::vector<Argb> expected; };

    const std::vector<uint16_t> rgb { 1, 2, 3, 200, 100, 50, 0, 0, 0, 255, 255, 255 };
    const std::vector<Argb> rgbExpected { { 255, 1, 2, 3 }, { 255, 200, 100, 50 }, { 255, 0, 0, 0 }, { 255, 255, 255, 255 } };
    // Each 8-bit value times 257 is the 16-bit sample that reduces to it again, so both depths
    // share one expected row.
    std::vector<uint16_t> rgb16;
    for (auto v : rgb)
        rgb16.push_back ((uint16_t) (v * 257));
    // associated alpha: the file stores the premultiplied colours themselves
    std::vector<uint16_t> associated;
    // Moves alpha from the front to the back, since the expected pixels hold it first and the file
    // holds it last.
    for (const auto& e : expectedTestPixels)
        associated.insert (associated.end(), { (uint16_t) e[1], (uint16_t) e[2], (uint16_t) e[3], (uint16_t) e[0] });

    // The two kinds of alpha guard against opposite mistakes. Unassociated colours must be
    // multiplied by alpha once, while associated ones are already multiplied and would come out
    // too dark if it happened again: 100 at alpha 128 would drop to 50.
    const std::vector<Case> cases = {
        { "rgb 8-bit", tiffContent (4, 1, 8, 3, PHOTOMETRIC_RGB, 0, rgb), rgbExpected },
        { "rgb 16-bit", tiffContent (4, 1, 16, 3, PHOTOMETRIC_RGB, 0, rgb16), rgbExpected },
        { "rgba 8-bit unassociated", tiffContent (4, 1, 8, 4, PHOTOMETRIC_RGB, EXTRASAMPLE_UNASSALPHA, testPixelSamples (1)), expectedTestPixels },
        { "rgba 16-bit unassociated", tiffContent (4, 1, 16, 4, PHOTOMETRIC_RGB, EXTRASAMPLE_UNASSALPHA, testPixelSamples (257)), expectedTestPixels },
        { "rgba 8-bit associated", tiffContent (4, 1, 8, 4, PHOTOMETRIC_RGB, EXTRASAMPLE_ASSOCALPHA, associated), expectedTestPixels },
        { "grey 8-bit", tiffContent (3, 1, 8, 1, PHOTOMETRIC_MINISBLACK, 0, { 0, 77, 255 }), { { 255, 0, 0, 0 }, { 255, 77, 77, 77 }, { 255, 255, 255, 255 } } },
        { "grey 16-bit", tiffContent (2, 1, 16, 1, PHOTOMETRIC_MINISBLACK, 0, { 77 * 257, 65535 }), { { 255, 77, 77, 77 }, { 255, 255, 255, 255 } } },
        { "grey with unassociated alpha", tiffContent (2, 1, 8, 2, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_UNASSALPHA, { 200, 128, 90, 0 }), { { 128, 100, 100, 100 }, { 0, 0, 0, 0 } } },
    };
    ScratchFolder dir;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ImageFixtures::writeTiff (dir["fixture.tif"], c.content);
        const auto image = load (dir["fixture.tif"]);
        ASSERT_TRUE (image);
        ASSERT_EQ (image->getWidth(), c.content.width);
        ASSERT_EQ (image->getHeight(), 1);
        EXPECT_EQ (firstRow (*image), c.expected);
    }
}

TEST (PhotoInputTiff, RowsArriveInStoredOrderWhateverTheOrientationTag)
{
    const int w = 5, h = 7;
    // Applying the tag would flip the bottom-left picture vertically and mirror the top-right one,
    // so all three agree only if the tag has no effect on the pixels.
    for (int orientation : { ORIENTATION_TOPLEFT, ORIENTATION_BOTLEFT, ORIENTATION_TOPRIGHT })
    {
        SCOPED_TRACE (orientation);
        ImageFixtures::TiffContent content = tiffContent (w, h, 8, 3, PHOTOMETRIC_RGB, 0, {});
        content.orientation = orientation;
        // Red depends only on x and green only on y, and the sides differ, so a flip, a mirror or
        // a swap of the axes each gives a distinct mismatch.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                content.samples.insert (content.samples.end(), { (uint16_t) (x * 10), (uint16_t) (y * 10), 7 });
        ScratchFolder dir;
        ImageFixtures::writeTiff (dir["grid.tiff"], content);
        const auto image = load (dir["grid.tiff"]);
        ASSERT_TRUE (image);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ (pixelAt (*image, x, y), (Argb { 255, x * 10, y * 10, 7 })) << x << "," << y;
    }
}

// ---- PSD --------------------------------------------------------------------------------------------------

TEST (PhotoInputPsd, CompositeImageRawAndPackBits)
{
    using Content = ImageFixtures::PsdContent;
    // planes of a 3 x 2 picture
    const std::vector<uint16_t> red { 255, 0, 0, 10, 20, 30 }, green { 0, 255, 0, 40, 50, 60 }, blue { 0, 0, 255, 70, 80, 90 };
    // The first three entries of each plane form the top row. Pixel 0 takes entry 0 of every
    // plane: 255, 0, 0, which is red.
    const std::vector<Argb> opaque { { 255, 255, 0, 0 }, { 255, 0, 255, 0 }, { 255, 0, 0, 255 } };
    // Widens a plane to 16 bits so that the decoded result equals that of the 8-bit cases.
    auto scaled = [] (const std::vector<uint16_t>& plane) {
        std::vector<uint16_t> out;
        for (auto v : plane)
            out.push_back ((uint16_t) (v * 257));
        return out;
    };

    struct Case { const char* name; Content content; };
    // Raw and PackBits must give the same pixels. The 16-bit case checks that two bytes are taken
    // per sample, since reading one would shift everything after the first pixel.
    const std::vector<Case> cases = {
        { "8-bit raw", { 3, 2, 8, false, 3, { red, green, blue } } },
        { "8-bit PackBits", { 3, 2, 8, true, 3, { red, green, blue } } },
        { "16-bit raw", { 3, 2, 16, false, 3, { scaled (red), scaled (green), scaled (blue) } } },
    };
    ScratchFolder dir;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ImageFixtures::write (dir["fixture.psd"], ImageFixtures::makePsd (c.content));
        const auto image = load (dir["fixture.psd"]);
        ASSERT_TRUE (image);
        ASSERT_EQ (image->getWidth(), 3);
        ASSERT_EQ (image->getHeight(), 2);
        EXPECT_EQ (firstRow (*image), opaque);
        // The last pixel of the second row takes entry 5 of each plane. It is wrong if a row or a
        // plane starts at a wrong offset, which the first row alone might not show.
        EXPECT_EQ (pixelAt (*image, 2, 1), (Argb { 255, 30, 60, 90 }));
    }
}

TEST (PhotoInputPsd, TransparentCompositeArrivesPremultiplied)
{
    // The composite of a transparent document is stored matted against white: c * a + 255 * (1 - a).
    ImageFixtures::PsdContent content { 4, 1, 8, true, 3, { {}, {}, {}, {} } };
    // Builds the planes as such a file holds them. For 200 at alpha 128 the stored value is 200 *
    // 128 / 255 + 127 = 227, and taking off the 127 of white leaves the premultiplied 100. The
    // clear pixel is stored as plain white.
    for (const auto& p : testPixels)
    {
        const double a = p[3] / 255.0;
        for (int c = 0; c < 3; ++c)
            content.planes[(size_t) c].push_back ((uint16_t) std::lround (p[c] * a + 255.0 * (1.0 - a)));
        content.planes[3].push_back ((uint16_t) p[3]);
    }
    ScratchFolder dir;
    ImageFixtures::write (dir["alpha.psd"], ImageFixtures::makePsd (content));
    const auto image = load (dir["alpha.psd"]);
    ASSERT_TRUE (image);
    ASSERT_EQ (image->getWidth(), 4);
    const auto row = firstRow (*image);
    for (size_t i = 0; i < row.size(); ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR (row[i][(size_t) c], expectedTestPixels[i][(size_t) c], 1) << "pixel " << i << " channel " << c; // matte rounding
    // The clear pixel gets no tolerance, since a colour left behind at alpha 0 would show when the
    // picture is blended.
    EXPECT_EQ (row[1], (Argb { 0, 0, 0, 0 }));
}

TEST (PhotoInputPsd, MatteComesOffExactlyAndOutOfRangeColoursStayDefined)
{
    // Stored (matted) colour, alpha -> premultiplied pixel A, R, G, B.
    struct Case { int stored; int alpha; Argb expected; };
    // All the results follow from stored - (255 - alpha), never below 0. So 255 at alpha 10 gives
    // 255 - 245 = 10, while 0 at alpha 128 would be -127 and stops at 0 instead of wrapping to a
    // bright byte.
    const Case cases[] = {
        { 127, 128, { 128, 0, 0, 0 } },       // black at 50%: 0 * a + 255 * (1 - a) = 127
        { 255, 128, { 128, 128, 128, 128 } }, // white at 50%
        { 0, 128, { 128, 0, 0, 0 } },         // darker than the matte allows: black
        { 255, 10, { 10, 10, 10, 10 } },
        { 200, 255, { 255, 200, 200, 200 } }, // opaque: as stored
        { 77, 0, { 0, 0, 0, 0 } },            // clear
    };
    // The width comes from the table, so a new case adds a column without other changes.
    ImageFixtures::PsdContent content { (int) std::size (cases), 1, 8, false, 3, { {}, {}, {}, {} } };
    for (const auto& c : cases)
    {
        for (int ch = 0; ch < 3; ++ch)
            content.planes[(size_t) ch].push_back ((uint16_t) c.stored);
        content.planes[3].push_back ((uint16_t) c.alpha);
    }
    for (const bool packBits : { false, true })
    {
        content.packBits = packBits;
        const auto psd = ImageFixtures::makePsd (content);
        // Calls the decoder on the bytes in memory, without a file and without the choice by name
        // or content.
        const auto image = PsdDecoder::decode ((const uint8_t*) psd.getData(), psd.getSize());
        ASSERT_TRUE (image);
        for (size_t i = 0; i < std::size (cases); ++i)
            EXPECT_EQ (pixelAt (*image, (int) i, 0), cases[i].expected) << "case " << i << (packBits ? " PackBits" : " raw");
    }
}

// ---- camera raw -------------------------------------------------------------------------------------------

TEST (PhotoInputRaw, MosaicUnderRawNamesIsDemosaicedByLibRaw)
{
    ScratchFolder dir;
    const int w = 64, h = 48;
    for (const char* name : { "mosaic.NEF", "mosaic.cr2" })
    {
        SCOPED_TRACE (name);
        ImageFixtures::writeRawMosaic (dir[name], w, h);
        const auto image = load (dir[name]);
        ASSERT_TRUE (image);
        ASSERT_EQ (image->getWidth(), w);
        ASSERT_EQ (image->getHeight(), h);
        // Both points lie a quarter of the width from the seam at half width and away from the
        // picture's border. Demosaicing blends neighbouring pixels, so values close to the seam
        // would mix the two colours.
        const auto left = pixelAt (*image, w / 4, h / 2), right = pixelAt (*image, 3 * w / 4, h / 2);
        EXPECT_EQ (left[0], 255);
        EXPECT_EQ (right[0], 255);
        // Only the order of the channels is checked, with a margin of 100, because the raw
        // conversion may change the exact levels.
        EXPECT_GT (left[1], left[3] + 100);  // red half
        EXPECT_GT (right[3], right[1] + 100); // blue half
        if (juce::String (name) == "mosaic.NEF")
            writeForReview (*image, "photo-input-raw-mosaic.png");
    }
    // The same bytes under another name take the content route: libtiff does not render a colour mosaic.
    dir["mosaic.NEF"].copyFileTo (dir["mosaic.dng"]);
    const auto asTiff = load (dir["mosaic.dng"]);
    ASSERT_TRUE (asTiff);
    // Empty and not null, because the file exists and could be read. The demosaiced result above
    // is therefore reached through the name alone.
    EXPECT_TRUE (asTiff->isEmpty());
}

// ---- damaged files ----------------------------------------------------------------------------------------

namespace
{
    // Copies the first bytes of a block. A size beyond the end gives the whole block, so the copy
    // never reads past the input.
    juce::MemoryBlock truncated (const juce::MemoryBlock& in, size_t size)
    {
        return { in.getData(), juce::jmin (size, in.getSize()) };
    }

    // Overwrites bytes in a copy and inserts nothing, so all later offsets in the file keep their
    // meaning. The caller must make sure that the range lies within the block.
    juce::MemoryBlock patched (const juce::MemoryBlock& in, size_t offset, std::initializer_list<uint8_t> bytes)
    {
        juce::MemoryBlock out (in);
        for (auto b : bytes)
            out[(int) offset++] = (char) b;
        return out;
    }

    // Returns the offset of the first match, or 0 when there is none, which cannot be told from a
    // match at the start. The text is measured with strlen, so a pattern holding a zero byte would
    // be cut short there.
    size_t find (const juce::MemoryBlock& in, const char* text)
    {
        const auto* bytes = static_cast<const uint8_t*> (in.getData());
        const size_t n = std::strlen (text);
        // Adding n on the left, instead of subtracting it from the size, avoids an unsigned wrap
        // when the block is shorter than the text.
        for (size_t i = 0; i + n <= in.getSize(); ++i)
            if (std::memcmp (bytes + i, text, n) == 0)
                return i;
        return 0;
    }

    // A little-endian TIFF with one directory entry's value replaced (libtiff writes the directory after the pixels).
    juce::MemoryBlock withTiffTag (const juce::MemoryBlock& tiff, uint16_t tag, uint32_t value)
    {
        const auto* bytes = static_cast<const uint8_t*> (tiff.getData());
        // Reads n bytes with the lowest first by going from the last byte down: 08 00 00 00 gives
        // 8.
        auto le = [bytes] (size_t at, int n) {
            uint32_t v = 0;
            for (int i = n - 1; i >= 0; --i)
                v = (v << 8) | bytes[at + (size_t) i];
            return v;
        };
        // A TIFF header holds the offset of its first directory at byte 4. The directory starts
        // with a 2-byte count of entries.
        const size_t directory = le (4, 4);
        const uint32_t entries = le (directory, 2);
        for (uint32_t i = 0; i < entries; ++i)
        {
            // Skips the count and then 12 bytes per entry. An entry holds the tag in 2 bytes, the
            // type in 2, the count in 4 and the value in the last 4, hence the patch at entry + 8.
            const size_t entry = directory + 2 + 12 * i;
            if (le (entry, 2) == tag)
                return patched (tiff, entry + 8, { (uint8_t) value, (uint8_t) (value >> 8), (uint8_t) (value >> 16), (uint8_t) (value >> 24) });
        }
        // A missing tag marks the test as failed but still returns the unchanged file, so the
        // cases after it run.
        ADD_FAILURE() << "tag " << tag << " not found";
        return tiff;
    }

    // A PNG whose IHDR says width x height, with a correct CRC, so only the size check stands in the way.
    juce::MemoryBlock withPngSize (const juce::MemoryBlock& png, uint32_t width, uint32_t height)
    {
        // The width sits at byte 16, after 8 bytes of signature, 4 of chunk length and 4 of chunk
        // type, and the height follows it. PNG stores the highest byte first, the reverse of the
        // TIFF helper above.
        auto out = patched (png, 16, { (uint8_t) (width >> 24), (uint8_t) (width >> 16), (uint8_t) (width >> 8), (uint8_t) width,
                                       (uint8_t) (height >> 24), (uint8_t) (height >> 16), (uint8_t) (height >> 8), (uint8_t) height });
        const auto* bytes = static_cast<const uint8_t*> (out.getData());
        // The checksum covers the chunk type and data but not the length, so it starts at 12 and
        // spans 17 bytes. It is stored right after them, at 12 + 17 = 29, and must be computed
        // after the size has been patched.
        const uint32_t crc = (uint32_t) crc32 (crc32 (0, nullptr, 0), bytes + 12, 17); // "IHDR" + 13 data bytes
        return patched (out, 29, { (uint8_t) (crc >> 24), (uint8_t) (crc >> 16), (uint8_t) (crc >> 8), (uint8_t) crc });
    }
}

TEST (PhotoInputDamaged, TruncatedAndCorruptedFilesGiveAnEmptyImage)
{
    ScratchFolder dir;
    const auto jpeg = ImageFixtures::readAll (TestPaths::fixturePhoto ("fruits.jpg"));
    ASSERT_GT (jpeg.getSize(), 1000u);

    // Every sample varies or is partly transparent, so the compressed data is long enough for a
    // cut at half its size to fall in the pixels.
    ImageFixtures::PngContent pngContent { 64, 64, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, {} };
    for (int i = 0; i < 64 * 64; ++i)
        pngContent.samples.insert (pngContent.samples.end(), { (uint16_t) (i * 7 & 255), (uint16_t) (i * 13 & 255), (uint16_t) (i & 255), 200 });
    const auto png = ImageFixtures::makePng (pngContent);

    // The pixels take 64 * 64 * 3 = 12288 bytes, so the later cut at half that number ends inside
    // them and removes the directory too.
    ImageFixtures::TiffContent tiffContent { 64, 64, 8, 3, PHOTOMETRIC_RGB, 0, std::vector<uint16_t> (64 * 64 * 3, 99) };
    ImageFixtures::writeTiff (dir["source.tif"], tiffContent);
    const auto tiff = ImageFixtures::readAll (dir["source.tif"]);

    const std::vector<uint16_t> plane (32 * 32, 120);
    // The raw variant has fixed offsets that the cases patch: height and width from 14, colour
    // mode at 24 and the compression kind at 38. The last one follows the 26-byte header and three
    // empty sections of 4 bytes each.
    const auto psdRaw = ImageFixtures::makePsd ({ 32, 32, 8, false, 3, { plane, plane, plane } });
    // A fourth plane adds alpha, so the packed file also takes the path for transparent pictures.
    const auto psdPacked = ImageFixtures::makePsd ({ 32, 32, 8, true, 3, { plane, plane, plane, plane } });

    ImageFixtures::writeRawMosaic (dir["source.NEF"], 64, 48);
    const auto raw = ImageFixtures::readAll (dir["source.NEF"]);

    struct Case { const char* name; const char* fileName; juce::MemoryBlock bytes; };
    // The JPEG cases find a marker and count from it: after the frame marker come 2 bytes of
    // length and 1 of precision, so the height is at + 5 and the width at + 7. FF DC is 65500, a
    // size that a JPEG header can state. Cutting 12 bytes from the PNG removes exactly its closing
    // chunk. The huge sizes must be refused although the file holds only a small picture.
    const std::vector<Case> cases = {
        { "empty file", "empty.jpg", {} },
        { "text file", "notes.jpg", juce::MemoryBlock ("just some text, not a picture", 29) },
        { "magic only", "magic.png", truncated (png, 8) },

        { "jpeg cut in the header", "a.jpg", truncated (jpeg, 100) },
        { "jpeg cut in the image data", "b.jpg", truncated (jpeg, jpeg.getSize() * 2 / 3) },
        { "jpeg zero width", "c.jpg", patched (jpeg, find (jpeg, "\xFF\xC0") + 7, { 0, 0 }) },
        { "jpeg huge size", "d.jpg", patched (jpeg, find (jpeg, "\xFF\xC0") + 5, { 0xFF, 0xDC, 0xFF, 0xDC }) },
        { "jpeg scan header garbage", "e.jpg", patched (jpeg, find (jpeg, "\xFF\xDA") + 4, { 0xEE, 0xEE, 0xEE, 0xEE }) },

        { "png cut in the header", "a.png", truncated (png, 20) },
        { "png cut in the image data", "b.png", truncated (png, png.getSize() / 2) },
        { "png without IEND", "c.png", truncated (png, png.getSize() - 12) },
        { "png bad IHDR checksum", "d.png", patched (png, 29, { 0, 0, 0, 0 }) },
        { "png huge size", "e.png", withPngSize (png, 60000, 60000) },
        { "png width over the limit", "f.png", withPngSize (png, 100000, 1) },

        { "tiff header only", "a.tif", truncated (tiff, 8) },
        { "tiff cut in the pixels", "b.tif", truncated (tiff, 64 * 64 * 3 / 2) },
        { "tiff directory past the end", "c.tif", patched (tiff, 4, { 0xF0, 0xFF, 0xFF, 0x7F }) },
        { "tiff pixels past the end", "d.tif", withTiffTag (tiff, TIFFTAG_STRIPOFFSETS, 0x7FFFFFF0) },
        { "tiff pixels cut by the end of the file", "e.tif", withTiffTag (tiff, TIFFTAG_STRIPOFFSETS, (uint32_t) tiff.getSize() - 100) },
        { "tiff huge size", "f.tif", withTiffTag (withTiffTag (tiff, TIFFTAG_IMAGEWIDTH, 60000), TIFFTAG_IMAGELENGTH, 60000) },

        { "psd header only", "a.psd", truncated (psdRaw, 20) },
        { "psd cut in the pixels", "b.psd", truncated (psdRaw, psdRaw.getSize() - 1) },
        { "psd PackBits cut", "c.psd", truncated (psdPacked, psdPacked.getSize() - 40) },
        { "psd huge size", "d.psd", patched (psdRaw, 14, { 0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00 }) },
        { "psd grey mode", "e.psd", patched (psdRaw, 24, { 0, 1 }) },
        { "psd unknown compression", "f.psd", patched (psdRaw, 38, { 0, 7 }) },

        { "raw header only", "a.NEF", truncated (raw, 16) },
        { "raw cut in the mosaic", "b.NEF", truncated (raw, raw.getSize() / 2) },
        { "raw not a raw", "c.CR2", juce::MemoryBlock ("II*\0garbage that is not a camera file", 38) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ImageFixtures::write (dir[c.fileName], c.bytes);
        // Goes through the file loader, so these cases also cover how a decoder's failure is
        // turned into an empty image.
        const auto image = load (dir[c.fileName]);
        ASSERT_TRUE (image) << "an existing file gives an image";
        EXPECT_TRUE (image->isEmpty());
        EXPECT_EQ (image->getWidth(), 0);
        EXPECT_EQ (image->getHeight(), 0);
        // An empty image must hold no pixel storage; a partly decoded picture left in memory would
        // show up here.
        EXPECT_EQ (image->getData(), nullptr);
    }
}

TEST (PhotoInputDamaged, JpegWhoseScansEndAtAMarkerIsTruncated)
{
    // A small picture whose header claims far more: every scan hits the next marker early ("premature end
    // of data segment"), which is truncation, not a picture of that size.
    std::vector<uint8_t> rgb (64 * 64 * 3);
    // The uneven pattern gives the scans real detail to code, since a flat picture would shrink to
    // almost nothing.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = (uint8_t) (i * 37 % 251);
    for (const bool progressive : { true, false })
    {
        SCOPED_TRACE (progressive ? "progressive" : "baseline");
        const auto jpeg = ImageFixtures::makeRgbJpeg (64, 64, rgb, progressive);
        // The undamaged file must decode first. Otherwise the refusal below could come from the
        // fixture and not from the false size.
        const auto whole = JpegDecoder::decode ((const uint8_t*) jpeg.getData(), jpeg.getSize());
        ASSERT_TRUE (whole);
        EXPECT_EQ (whole->getWidth(), 64);

        // Baseline and progressive files announce their frame with different markers, so the
        // search must match the kind just made.
        const auto sof = find (jpeg, progressive ? "\xFF\xC2" : "\xFF\xC0");
        // The claimed picture has 4096 times as many pixels as the scans hold, and the file still
        // ends properly, so only the missing data can give it away.
        const auto claimed = patched (jpeg, sof + 5, { 0x10, 0x00, 0x10, 0x00 }); // 4096 x 4096
        // The decoder itself answers with null here; the empty image of the other tests is made by
        // the loader.
        EXPECT_FALSE (JpegDecoder::decode ((const uint8_t*) claimed.getData(), claimed.getSize()));
    }
}

TEST (PhotoInputDamaged, RandomlyDamagedFilesNeverCrash)
{
    // Seeded byte damage in every format; the result may or may not decode, but it is always an image and
    // the decoders stay inside their buffers (this test earns its keep in the sanitizer build).
    ScratchFolder dir;
    ImageFixtures::PngContent pngContent { 16, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, std::vector<uint16_t> (16 * 16 * 4, 77), {}, {} };
    ImageFixtures::TiffContent tiffContent { 16, 16, 16, 4, PHOTOMETRIC_RGB, EXTRASAMPLE_UNASSALPHA, std::vector<uint16_t> (16 * 16 * 4, 3000) };
    ImageFixtures::writeTiff (dir["source.tif"], tiffContent);
    ImageFixtures::writeRawMosaic (dir["source.NEF"], 32, 32);
    const std::vector<uint16_t> plane (16 * 16, 90);

    struct Source { const char* fileName; juce::MemoryBlock bytes; int rounds; };
    // The sources are small except for the JPEG, which keeps many rounds cheap, and all must be
    // longer than the 64 bytes asserted below.
    const Source sources[] = {
        { "damaged.jpg", ImageFixtures::readAll (TestPaths::fixturePhoto ("baboon.jpg")), 40 },
        { "damaged.png", ImageFixtures::makePng (pngContent), 40 },
        { "damaged.tif", ImageFixtures::readAll (dir["source.tif"]), 40 },
        { "damaged.psd", ImageFixtures::makePsd ({ 16, 16, 8, true, 3, { plane, plane, plane, plane } }), 40 },
        { "damaged.NEF", ImageFixtures::readAll (dir["source.NEF"]), 12 }, // LibRaw may spend a while on a bad header
    };
    // The fixed seed makes each run damage the same bytes, so a crash can be repeated. All the
    // sources draw from this one sequence, so adding, reordering or resizing one changes the
    // damage done to those after it.
    juce::Random random (20261216);
    for (const auto& source : sources)
    {
        SCOPED_TRACE (source.fileName);
        ASSERT_GT (source.bytes.getSize(), 64u);
        for (int round = 0; round < source.rounds; ++round)
        {
            // Each round starts from the intact bytes, so the damage does not pile up until
            // nothing is recognised any more.
            juce::MemoryBlock bytes (source.bytes);
            // nextInt (8) gives 0 to 7, so between 1 and 8 bytes are hit.
            const int flips = 1 + random.nextInt (8);
            for (int i = 0; i < flips; ++i)
            {
                // damage the headers more often than the pixel data
                const int span = random.nextBool() ? juce::jmin (256, (int) bytes.getSize()) : (int) bytes.getSize();
                // The new value is random and may equal the old one, so a round can leave the file
                // intact. That is harmless, as the checks below hold for decoded pictures as well.
                bytes[random.nextInt (span)] = (char) random.nextInt (256);
            }
            ImageFixtures::write (dir[source.fileName], bytes);
            const auto image = load (dir[source.fileName]);
            ASSERT_TRUE (image);
            // Whether or not the file decoded, the image must agree with itself: empty exactly
            // when it has no pixel data.
            EXPECT_EQ (image->isEmpty(), image->getData() == nullptr);
        }
    }
}

// ---- the open panel ---------------------------------------------------------------------------------------

namespace
{
    // Stands in for the system dialog: it records every request and returns the prepared answer at
    // once. The answer stays in force until a test replaces it, so several calls in a row can get
    // the same reply.
    class ScriptedPanel : public OpenPanel
    {
    public:
        Result answer;
        std::vector<Request> requests;

        Result run (const Request& request) override
        {
            requests.push_back (request);
            return answer;
        }
    };
}

TEST (PhotoInputChooser, StoresTheFolderOnlyOnConfirm)
{
    // Declared first so that it is in place before any setting is read and is destroyed last,
    // after the panel.
    ScopedTemporaryHome home;
    ScriptedPanel panel;

    // No stored folder yet: the panel starts at home and offers the image types in order.
    panel.answer.confirmed = false;
    // A cancel gives an empty path.
    EXPECT_EQ (chooseImageFile (panel), "");
    ASSERT_EQ (panel.requests.size(), 1u);
    EXPECT_EQ (panel.requests[0].initialDirectory, home.getFolder());
    EXPECT_EQ (panel.requests[0].allowedExtensions,
               juce::StringArray ({ "NEF", "CR2", "jpeg", "jpg", "png", "tiff", "tif", "psd" }));
    EXPECT_FALSE (panel.requests[0].allowsMultipleSelection);
    // The key must be absent altogether, so a cancelled first dialog does not even store the home
    // folder.
    EXPECT_FALSE (UserDefaults::containsKey ("LastDirectory"));

    // Confirm in a folder whose name a URL would need escaped.
    const auto folder = home.getFolder().getChildFile ("Photos 100% done");
    // The folder has to exist on disk, since a stored folder that is missing sends the next panel
    // back to home.
    ASSERT_TRUE (folder.createDirectory());
    const auto photo = folder.getChildFile ("Holiday.NEF");
    panel.answer = { true, { photo }, folder };
    // The photo itself is never created. The chooser passes on the panel's path without looking at
    // the file, and loading is a separate step.
    EXPECT_EQ (chooseImageFile (panel), photo.getFullPathName());
    EXPECT_EQ (UserDefaults::getString ("LastDirectory"), folder.getFullPathName());
    // Looks into the settings file itself, where the path must appear as plain text with its
    // spaces and percent sign, not in escaped form.
    EXPECT_TRUE (UserDefaults::getFile().loadFileAsString().contains ("Photos 100% done"));

    // The next panel opens there; a cancel leaves the stored folder alone.
    panel.answer = {};
    EXPECT_EQ (chooseImageFile (panel), "");
    // The count covers all three calls in this test, so index 2 is the request made after the
    // confirmed one.
    ASSERT_EQ (panel.requests.size(), 3u);
    EXPECT_EQ (panel.requests[2].initialDirectory, folder);
    EXPECT_EQ (UserDefaults::getString ("LastDirectory"), folder.getFullPathName());
}

TEST (PhotoInputChooser, StoredFolderThatNoLongerExistsStartsAtHome)
{
    ScopedTemporaryHome home;
    // Stores a folder that was never created, which the chooser cannot tell from one deleted since
    // the last run.
    UserDefaults::setValue ("LastDirectory", home.getFolder().getChildFile ("gone").getFullPathName());
    ScriptedPanel panel;
    // The result is not needed: the panel's default answer is a cancel, and only the folder it was
    // asked to open matters.
    chooseImageFile (panel);
    ASSERT_EQ (panel.requests.size(), 1u);
    EXPECT_EQ (panel.requests[0].initialDirectory, home.getFolder());
}
