/*
 * Checks the files PngImageWriter produces, both row by row and in parallel bands. writePng
 * encodes a source in memory with the chosen level and mode; findChunk then locates a chunk for
 * header checks, or the decoder turns the file back into pixels. Band files are compared with
 * row-by-row files after decoding, since two compressed streams may differ and still hold the same
 * image. Raw bytes are compared only between band files written with different thread counts.
 */
#include "imaging/input/decoders/PngDecoder.h"
#include "imaging/output/PngImageWriter.h"

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

#include <limits>

namespace
{
    int byteAt (const juce::MemoryBlock& b, size_t i) { return (uint8_t) b[i]; }
    uint32_t be32 (const juce::MemoryBlock& b, size_t i)
    {
        return ((uint32_t) byteAt (b, i) << 24) | ((uint32_t) byteAt (b, i + 1) << 16)
             | ((uint32_t) byteAt (b, i + 2) << 8) | (uint32_t) byteAt (b, i + 3);
    }

    // Offset of the chunk's data, or 0 when the file has no such chunk.
    size_t findChunk (const juce::MemoryBlock& png, const char* type)
    {
        // The first chunk follows the 8-byte signature. Chunk data therefore starts at 16 at the
        // earliest, which leaves 0 free to mean not found.
        size_t i = 8;
        while (i + 8 <= png.getSize())
        {
            const uint32_t length = be32 (png, i);
            if (std::memcmp (static_cast<const char*> (png.getData()) + i + 4, type, 4) == 0)
                return i + 8;
            // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum; the
            // length counts the data alone, so 12 is added.
            i += 12 + length;
        }
        return 0;
    }

    juce::MemoryBlock writePng (const ImageWriteSource& source, bool bands = false, int level = 6)
    {
        juce::MemoryOutputStream out;
        PngImageWriter writer;
        writer.setCompressionLevel (level);
        writer.setParallelBands (bands);
        EXPECT_TRUE (writer.write (source, out));
        return out.getMemoryBlock();
    }

    SxRef<SxImageRgbaBytes> decodePng (const juce::MemoryBlock& png)
    {
        return PngDecoder::decode (static_cast<const uint8_t*> (png.getData()), png.getSize());
    }
}

TEST (PngImageWriter, PhysChunkInEveryFileInPixelsPerMetre)
{
    struct Case
    {
        const char* name;
        juce::var resX, resY;
        uint32_t expectedX, expectedY;
    };
    // The expected numbers fit a factor of 39.3701: 72 gives 2834.6, rounded to 2835, and 70000
    // gives 2755907, where dividing by 0.0254 would give 2755906. One unusable axis resets both,
    // but a large value isn't refused: it converts, up to 2147483647, and leaves the other axis
    // alone.
    const Case cases[] = {
        { "no properties", {}, {}, 2835, 2835 },
        { "300 x 300", 300, 300, 11811, 11811 },
        { "different axes", 300, 96, 11811, 3780 },
        { "resY 0", 300, 0, 2835, 2835 },
        { "negative", 300, -1, 2835, 2835 },
        { "above 65535 still converts", 70000, 72, 2755907, 2835 },
        { "huge is held at the format's limit", 1.0e30, 72, 2147483647u, 2835 },
        { "text that is no number", "many", 300, 2835, 2835 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Image image (juce::Image::RGB, 4, 3, true);
        if (! c.resX.isVoid())
            image.getProperties()->set ("resX", c.resX);
        if (! c.resY.isVoid())
            image.getProperties()->set ("resY", c.resY);
        const auto png = writePng (ImageWriteSource (image));
        const size_t phys = findChunk (png, "pHYs");
        ASSERT_GT (phys, 0u);
        EXPECT_EQ (be32 (png, phys), c.expectedX);
        EXPECT_EQ (be32 (png, phys + 4), c.expectedY);
        EXPECT_EQ (byteAt (png, phys + 8), 1);
    }
}

TEST (PngImageWriter, ColourTypeFollowsThePixelFormat)
{
    struct Case
    {
        const char* name;
        juce::Image::PixelFormat format;
        int colourType;
    };
    // Type 2 is truecolour without alpha, type 6 with alpha. A single-channel image is written as
    // full RGBA, not as greyscale.
    const Case cases[] = {
        { "RGB", juce::Image::RGB, 2 },
        { "ARGB", juce::Image::ARGB, 6 },
        { "single channel", juce::Image::SingleChannel, 6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto png = writePng (ImageWriteSource (juce::Image (c.format, 5, 2, true)));
        const size_t header = findChunk (png, "IHDR");
        // IHDR must be the first chunk: 8 bytes of signature plus 8 of length and type put its
        // data at 16. Within it come width at 0, height at 4, bit depth at 8, colour type at 9 and
        // interlacing at 12.
        ASSERT_EQ (header, 16u);
        EXPECT_EQ (be32 (png, header), 5u);
        EXPECT_EQ (be32 (png, header + 4), 2u);
        EXPECT_EQ (byteAt (png, header + 8), 8);
        EXPECT_EQ (byteAt (png, header + 9), c.colourType);
        EXPECT_EQ (byteAt (png, header + 12), 0);
        EXPECT_GT (findChunk (png, "sBIT"), 0u);
    }
}

TEST (PngImageWriter, StraightColourRoundTrips)
{
    // Straight colour with every alpha class: opaque, partial, clear (which reads back all zero).
    SxImageRgbaBytes picture (3, 1);
    picture.setPixel (packColor (255, 250, 20, 10), 0, 0);
    picture.setPixel (packColor (64, 200, 100, 50), 1, 0);
    picture.setPixel (packColor (0, 90, 90, 90), 2, 0);
    const auto png = writePng (ImageWriteSource (picture, {}));
    auto decoded = PngDecoder::decode (static_cast<const uint8_t*> (png.getData()), png.getSize());
    ASSERT_TRUE (decoded);
    EXPECT_EQ (decoded->getPixel (0, 0), packColor (255, 250, 20, 10));
    // The decoder hands partial transparency back premultiplied.
    const PackedColor partial = decoded->getPixel (1, 0);
    EXPECT_EQ (partial & 0xFF, 64u);
    // 200 * 64 / 255 is 50 in whole numbers; the tolerance of 1 allows either rounding.
    EXPECT_NEAR ((int) ((partial >> 8) & 0xFF), 200 * 64 / 255, 1);
    EXPECT_EQ (decoded->getPixel (2, 0), 0u);

    // The framework's premultiplied pixels are written straight.
    juce::Image image (juce::Image::ARGB, 2, 1, true);
    image.setPixelAt (0, 0, juce::Colour (200, 100, 50).withAlpha ((uint8_t) 255));
    image.setPixelAt (1, 0, juce::Colour (200, 100, 50).withAlpha ((uint8_t) 128));
    const auto fromImage = writePng (ImageWriteSource (image));
    auto back = PngDecoder::decode (static_cast<const uint8_t*> (fromImage.getData()), fromImage.getSize());
    ASSERT_TRUE (back);
    EXPECT_EQ (back->getPixel (0, 0), packColor (255, 200, 100, 50));
}

TEST (PngImageWriter, EmptyImageFailsAndStreamFailureIsReported)
{
    PngImageWriter writer;
    juce::MemoryOutputStream none;
    EXPECT_FALSE (writer.write (ImageWriteSource (juce::Image()), none));

    // A stream that refuses every byte.
    struct Refusing : juce::OutputStream
    {
        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return 0; }
        // The refusal must reach the caller as a false result from the writer, in row mode and in
        // band mode alike.
        bool write (const void*, size_t) override { return false; }
    } refusing;
    EXPECT_FALSE (writer.write (ImageWriteSource (juce::Image (juce::Image::RGB, 4, 4, true)), refusing));
    writer.setParallelBands (true);
    EXPECT_FALSE (writer.write (ImageWriteSource (juce::Image (juce::Image::RGB, 4, 4, true)), refusing));
    // Band mode is still on, so this repeats the empty-image check for it.
    EXPECT_FALSE (writer.write (ImageWriteSource (juce::Image()), none));
}

TEST (PngImageWriter, BandsDecodeToWhatTheRowByRowFileHolds)
{
    struct Case
    {
        const char* name;
        int width, height;
        bool alpha;
        int level;
    };
    const int band = PngImageWriter::bandRows;
    // The heights sit around the band borders: exactly one band, one row more, a short last band.
    // The last case fills two whole groups and adds a five-row band, so it crosses from one group
    // to the next twice.
    const Case cases[] = {
        { "one pixel", 1, 1, false, 1 },
        { "one band exactly", 7, band, false, 1 },
        { "a band and a row", 13, band + 1, true, 1 },
        { "several bands, level 6", 301, 3 * band + 17, false, 6 },
        { "several bands with alpha, stored", 97, 2 * band + 5, true, 0 },
        { "one column", 1, 2 * band + 3, false, 9 },
        { "more than a group of bands", 3, 2 * PngImageWriter::bandsPerGroup * band + 5, true, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Noise with clear pixels where there is alpha (partial alpha comes back premultiplied).
        SxImageRgbaBytes picture (c.width, c.height);
        // A fixed start value gives each run the same noise; the unsigned product wraps at 32
        // bits.
        uint32_t state = 12345;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                state = state * 1664525u + 1013904223u;
                // True when the two top bits are zero, for about a quarter of the pixels.
                const bool clear = c.alpha && (state >> 30) == 0;
                picture.setPixel (clear ? 0u : packColor (255, (uint8_t) (state >> 8), (uint8_t) (state >> 16), (uint8_t) (state >> 24)), x, y);
            }
        const ImageWriteSource source (picture, {}, c.alpha);
        // This file is written at level 6 whatever level the case asks of the bands, so the two
        // are compared as decoded pixels.
        const auto rows = decodePng (writePng (source));
        const auto banded = writePng (source, true, c.level);
        const auto bands = decodePng (banded);
        ASSERT_TRUE (rows);
        ASSERT_TRUE (bands);
        ASSERT_EQ (bands->getWidth(), c.width);
        ASSERT_EQ (bands->getHeight(), c.height);
        EXPECT_EQ (std::memcmp (bands->getData(), rows->getData(), picture.getPixelCount() * 4), 0);
        EXPECT_EQ (byteAt (banded, findChunk (banded, "IHDR") + 9), c.alpha ? 6 : 2);
        EXPECT_GT (findChunk (banded, "sBIT"), 0u);
        EXPECT_EQ (be32 (banded, findChunk (banded, "pHYs")), 2835u);
    }
}

TEST (PngImageWriter, BandsGiveTheSameBytesAtAnyThreadCount)
{
    // One full group, five more bands and a three-row rest, so the work doesn't end on a band
    // border.
    SxImageRgbaBytes picture (200, (PngImageWriter::bandsPerGroup + 5) * PngImageWriter::bandRows + 3);
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            picture.setPixel (packColor (255, (uint8_t) (x * 7 + y), (uint8_t) (x ^ y), (uint8_t) (y * 3)), x, y);
    const ImageWriteSource source (picture, {}, false);
    // The thread count belongs to the whole process, so it is saved here and put back below.
    // writePng checks with EXPECT, which doesn't return early, so the reset is reached even when a
    // write fails.
    const int threads = cv::getNumThreads();
    cv::setNumThreads (1);
    const auto one = writePng (source, true, 1);
    cv::setNumThreads (4);
    const auto four = writePng (source, true, 1);
    cv::setNumThreads (threads);
    // Equal bytes show that neither the band borders nor the order of the output depends on how
    // many threads ran.
    EXPECT_TRUE (one == four);
}
