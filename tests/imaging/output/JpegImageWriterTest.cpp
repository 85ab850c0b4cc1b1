/*
 * Encodes small images with JpegImageWriter and checks the bytes: the JFIF resolution, extra
 * marker segments, decoded colours, the effect of quality, and failures. The usual path is that
 * solidImage builds the picture, the image's properties carry resolution and markers, writeJpeg
 * encodes it, and the byte helpers or centrePixel read the result. Fixed offsets work because a
 * two-byte start marker and an 18-byte JFIF segment open the file, so the first extra segment
 * begins at byte 20. The last test writes to disk and checks that a failed write leaves the target
 * as it was.
 */
#include "imaging/input/decoders/JpegDecoder.h"
#include "imaging/output/JpegImageWriter.h"
#include "imaging/storage/Base64Block.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    juce::Image solidImage (juce::Image::PixelFormat format, juce::Colour colour, int size = 16)
    {
        juce::Image image (format, size, size, true);
        image.clear (image.getBounds(), colour);
        return image;
    }

    // With ok given, the caller gets the writer's result and judges it; without it, a failed write
    // is recorded as a test failure here. Tests that expect a failure must therefore pass ok.
    juce::MemoryBlock writeJpeg (const juce::Image& image, float quality = 1.0f, bool* ok = nullptr)
    {
        juce::MemoryBlock bytes;
        juce::MemoryOutputStream out (bytes, false);
        JpegImageWriter writer;
        writer.setQuality (quality);
        const bool written = writer.write (ImageWriteSource (image), out);
        // The stream grows its block ahead of the data and cuts it to the written length on flush.
        // Without this the returned block could be longer than the file, and the size checks would
        // be wrong.
        out.flush();
        if (ok != nullptr)
            *ok = written;
        else
            EXPECT_TRUE (written);
        return bytes;
    }

    int byteAt (const juce::MemoryBlock& b, size_t i) { return (uint8_t) b[i]; }
    int be16 (const juce::MemoryBlock& b, size_t i) { return byteAt (b, i) * 256 + byteAt (b, i + 1); }

    // Marker codes in file order up to the first scan.
    std::vector<int> headerMarkers (const juce::MemoryBlock& b)
    {
        std::vector<int> codes;
        size_t i = 2;
        while (i + 4 <= b.getSize() && byteAt (b, i) == 0xFF)
        {
            const int code = byteAt (b, i + 1);
            codes.push_back (code);
            // Compressed data follows the scan header without segment lengths, so the walk can't
            // go on past it.
            if (code == 0xDA)
                break;
            // The length counts its own two bytes but not the marker's: the JFIF segment holds 16,
            // so the step is 18, from byte 2 to byte 20.
            i += 2 + (size_t) be16 (b, i + 2);
        }
        return codes;
    }

    // Fills one numbered pair of properties, the code and the Base64 payload. It leaves
    // markerCount alone, so the caller sets the count itself, which also lets a test declare more
    // markers than it stores.
    void setMarker (juce::Image& image, int index, int code, const juce::MemoryBlock& payload)
    {
        auto& props = *image.getProperties();
        props.set ("Marker" + juce::String (index), code);
        props.set ("MarkerData" + juce::String (index), Base64Block::encode (payload.getData(), payload.getSize()));
    }

    PackedColor centrePixel (const juce::MemoryBlock& jpeg)
    {
        auto decoded = JpegDecoder::decode (static_cast<const uint8_t*> (jpeg.getData()), jpeg.getSize());
        EXPECT_TRUE (decoded);
        return decoded ? decoded->getPixel (decoded->getWidth() / 2, decoded->getHeight() / 2) : 0;
    }

    int channel (PackedColor c, int offset) { return (int) ((c >> (offset * 8)) & 0xFF); }
}

TEST (JpegImageWriter, JfifHeaderCarriesTheResolutionInDotsPerInch)
{
    struct Case
    {
        const char* name;
        juce::var resX, resY;
        int expectedX, expectedY;
    };
    // One unusable axis resets both to 72: 300 with 0 gives 72 x 72. Rounding comes before the
    // range check, so 65535.5 becomes 65536 and is refused, while 300.5 and 299.5 both become 300,
    // the even neighbour.
    const Case cases[] = {
        { "no properties", {}, {}, 72, 72 },
        { "300 x 300", 300, 300, 300, 300 },
        { "different axes", 300, 150, 300, 150 },
        { "resY 0", 300, 0, 72, 72 },
        { "negative", -300, 300, 72, 72 },
        { "above 65535", 70000, 300, 72, 72 },
        { "65535 is the largest", 65535, 65535, 65535, 65535 },
        { "rounds up to 65536", 65535.5, 300, 72, 72 },
        { "halves to even, down", 300.5, 72.5, 300, 72 },
        { "halves to even, up", 299.5, 71.5, 300, 72 },
        { "text that is no number", "many", 300, 72, 72 },
        { "numeric text", "240", "240", 240, 240 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = solidImage (juce::Image::RGB, juce::Colours::grey);
        if (! c.resX.isVoid())
            image.getProperties()->set ("resX", c.resX);
        if (! c.resY.isVoid())
            image.getProperties()->set ("resY", c.resY);
        const auto jpeg = writeJpeg (image);
        ASSERT_GT (jpeg.getSize(), 20u);
        EXPECT_EQ (be16 (jpeg, 0), 0xFFD8);
        EXPECT_EQ (be16 (jpeg, 2), 0xFFE0);
        EXPECT_EQ (juce::String (static_cast<const char*> (jpeg.getData()) + 6, 4), "JFIF");
        EXPECT_EQ (byteAt (jpeg, 13), 1);
        EXPECT_EQ (be16 (jpeg, 14), c.expectedX);
        EXPECT_EQ (be16 (jpeg, 16), c.expectedY);
    }
}

TEST (JpegImageWriter, ExtraMarkersFollowTheJfifHeaderAndItsOwnKindIsSkipped)
{
    auto image = solidImage (juce::Image::RGB, juce::Colours::grey);
    // The lengths are given because the payloads contain zero bytes, at which a plain C string
    // would end.
    const juce::MemoryBlock jfif ("JFIF\0\1\2\0\0\1\0\1\0\0", 14);
    const juce::MemoryBlock adobe ("Adobe\0d\0\0\0\0\1", 12);
    const juce::MemoryBlock exif ("Exif\0\0MM\0*", 10);
    const juce::MemoryBlock comment ("made here", 9);
    image.getProperties()->set ("markerCount", 4);
    setMarker (image, 0, 224, jfif);
    setMarker (image, 1, 225, exif);
    setMarker (image, 2, 224, adobe);
    setMarker (image, 3, 254, comment);

    const auto jpeg = writeJpeg (image);
    const auto codes = headerMarkers (jpeg);
    ASSERT_GE (codes.size(), 3u);
    EXPECT_EQ (codes[0], 0xE0);
    EXPECT_EQ (codes[1], 0xE1);
    EXPECT_EQ (codes[2], 0xFE);
    // Both 224 entries are dropped, the Adobe one too, so the skip goes by marker code and not by
    // payload. The one 0xE0 left is the header segment itself.
    EXPECT_EQ (std::count (codes.begin(), codes.end(), 0xE0), 1);

    // The APP1 payload sits right after libjpeg's own 18-byte JFIF segment.
    EXPECT_EQ (be16 (jpeg, 20), 0xFFE1);
    // The segment length includes its own two bytes: 10 + 2 = 12. The payload then starts at 20 +
    // 4 = 24.
    EXPECT_EQ (be16 (jpeg, 22), (int) exif.getSize() + 2);
    EXPECT_EQ (std::memcmp (static_cast<const char*> (jpeg.getData()) + 24, exif.getData(), exif.getSize()), 0);
    EXPECT_NE (centrePixel (jpeg), 0u);
}

TEST (JpegImageWriter, MarkersThatCannotBeWrittenFailBeforeAnyByte)
{
    struct Case
    {
        const char* name;
        int code;
        size_t payloadSize;
        int count;
    };
    const Case cases[] = {
        { "a 70 kB payload", 225, 70000, 1 },
        { "one byte over the limit", 225, (size_t) JpegImageWriter::maxMarkerPayload + 1, 1 },
        { "a count beyond the entries", 225, 4, 2 },
        { "a scan marker code", 0xDA, 4, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = solidImage (juce::Image::RGB, juce::Colours::grey);
        juce::MemoryBlock payload (c.payloadSize, true);
        image.getProperties()->set ("markerCount", c.count);
        setMarker (image, 0, c.code, payload);
        bool ok = true;
        const auto jpeg = writeJpeg (image, 1.0f, &ok);
        EXPECT_FALSE (ok);
        // An empty stream shows that the markers are checked before output starts; a later check
        // would leave the beginning of a file behind.
        EXPECT_EQ (jpeg.getSize(), 0u);
    }

    // The largest payload libjpeg takes is written.
    auto image = solidImage (juce::Image::RGB, juce::Colours::grey);
    image.getProperties()->set ("markerCount", 1);
    setMarker (image, 0, 226, juce::MemoryBlock (JpegImageWriter::maxMarkerPayload, true));
    const auto jpeg = writeJpeg (image);
    EXPECT_EQ (be16 (jpeg, 20), 0xFFE2);
    // A 16-bit length can't exceed 65535 and counts itself, so the largest payload is 65535 - 2 =
    // 65533 bytes.
    EXPECT_EQ (be16 (jpeg, 22), 65535);
}

TEST (JpegImageWriter, PixelsAreUnpremultipliedAndClearOnesBlack)
{
    struct Case
    {
        const char* name;
        juce::Image image;
        int red, green, blue;
    };
    // The half-transparent pixel is stored premultiplied, red as about 200 * 128 / 255 = 100, and
    // must come out near 200 again. A zeroed single-channel image is expected white, unlike the
    // clear ARGB one.
    const Case cases[] = {
        { "opaque RGB", solidImage (juce::Image::RGB, juce::Colour (200, 100, 50)), 200, 100, 50 },
        { "half-transparent ARGB", solidImage (juce::Image::ARGB, juce::Colour (200, 100, 50).withAlpha ((uint8_t) 128)), 200, 100, 50 },
        { "clear ARGB", solidImage (juce::Image::ARGB, juce::Colours::transparentBlack), 0, 0, 0 },
        { "single channel", solidImage (juce::Image::SingleChannel, juce::Colours::transparentBlack), 255, 255, 255 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto pixel = centrePixel (writeJpeg (c.image));
        // The tolerance covers the rounding of unpremultiplying and the loss in JPEG coding, which
        // stays small on a flat colour.
        EXPECT_NEAR (channel (pixel, PixelOffset::red), c.red, 3);
        EXPECT_NEAR (channel (pixel, PixelOffset::green), c.green, 3);
        EXPECT_NEAR (channel (pixel, PixelOffset::blue), c.blue, 3);
    }
}

TEST (JpegImageWriter, NegativeQualityBecomesTheDefaultAndQualityChangesTheSize)
{
    juce::Image image (juce::Image::RGB, 64, 64, false);
    // Noise compresses badly, so its size reacts clearly to quality, and the fixed seed gives each
    // run the same pixels.
    juce::Random random (7);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixelAt (x, y, juce::Colour ((uint32_t) random.nextInt() | 0xFF000000u));

    JpegImageWriter writer;
    EXPECT_LT (writer.getQuality(), 0.0f);
    juce::MemoryOutputStream defaultOut;
    ASSERT_TRUE (writer.write (ImageWriteSource (image), defaultOut));
    // The write stores the default in the writer itself, so the negative quality is gone after the
    // first write.
    EXPECT_FLOAT_EQ (writer.getQuality(), 0.85f);

    const auto low = writeJpeg (image, 0.1f);
    const auto high = writeJpeg (image, 1.0f);
    const auto beyond = writeJpeg (image, 3.0f);
    EXPECT_LT (low.getSize(), defaultOut.getDataSize());
    EXPECT_LT (defaultOut.getDataSize(), high.getSize());
    EXPECT_EQ (beyond, high);
}

TEST (JpegImageWriter, SystemImageWritesAndEmptyImagesFail)
{
    SxImageRgbaBytes picture (24, 8);
    picture.fill (packColor (255, 10, 200, 30));
    juce::NamedValueSet props;
    props.set ("resX", 150);
    props.set ("resY", 150);
    juce::MemoryOutputStream out;
    JpegImageWriter writer;
    ASSERT_TRUE (writer.write (ImageWriteSource (picture, props, false), out));
    const auto jpeg = out.getMemoryBlock();
    EXPECT_EQ (be16 (jpeg, 14), 150);
    const auto pixel = centrePixel (jpeg);
    EXPECT_NEAR (channel (pixel, PixelOffset::green), 200, 3);

    juce::MemoryOutputStream none;
    EXPECT_FALSE (writer.write (ImageWriteSource (juce::Image()), none));
    EXPECT_FALSE (writer.write (ImageWriteSource (SxImageRgbaBytes(), {}), none));
    EXPECT_EQ (none.getDataSize(), 0u);
}

TEST (JpegImageWriter, FailedFileWriteKeepsTheOldFile)
{
    ScratchFolder folder;
    const auto target = folder["painting.jpg"];
    ASSERT_TRUE (target.replaceWithText ("previous"));

    auto image = solidImage (juce::Image::RGB, juce::Colours::grey);
    image.getProperties()->set ("markerCount", 1);
    setMarker (image, 0, 225, juce::MemoryBlock (70000, true));
    JpegImageWriter writer;
    EXPECT_FALSE (writer.writeToFile (ImageWriteSource (image), target));
    EXPECT_EQ (target.loadFileAsString(), "previous");
    // One file in the folder means the failed write left no temporary file beside the target.
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFiles), 1);

    // The oversized entry stays in the properties, but with a count of 0 it no longer matters and
    // the write succeeds.
    image.getProperties()->set ("markerCount", 0);
    EXPECT_TRUE (writer.writeToFile (ImageWriteSource (image), target));
    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    EXPECT_EQ (be16 (written, 0), 0xFFD8);
}
