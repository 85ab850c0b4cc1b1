/*
 * Tests the exchange of images with a host program, through files on disk and packed pixel rows.
 * Decoding tests write a payload to a temporary file, read it with HostExchangeFile and compare
 * pixels stored as A, R, G, B; encoding tests run HostPixelLayout the other way and compare the
 * host's bytes. HostColourProfile works between the two and changes the picture in place. The rule
 * tests recompute the expected sample for each input value, and one runs the whole chain on one
 * and on four threads.
 */
#include "app/host/ExchangeFolder.h"
#include "app/host/HostColourProfile.h"
#include "app/host/HostExchangeFile.h"
#include "app/host/HostPixelLayout.h"
#include "support/DamagedPayloads.h"
#include "support/IccProfiles.h"
#include "support/JobFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <opencv2/core/utility.hpp>

using namespace VelimoraPluginBridge;

namespace
{
    // Each value becomes two bytes in the machine's own byte order, as memcpy copies the uint16_t
    // the way it lies in memory. The cast keeps the low 16 bits, so values must lie between 0 and
    // 65535.
    std::vector<uint8_t> samples16 (std::initializer_list<int> values)
    {
        std::vector<uint8_t> bytes;
        for (int v : values)
        {
            const auto s = (uint16_t) v;
            uint8_t two[2];
            std::memcpy (two, &s, 2);
            bytes.insert (bytes.end(), two, two + 2);
        }
        return bytes;
    }

    // A host image file of one row: the header of image, the given row bytes (padded to rowBytes) and an
    // optional mask row.
    struct PayloadFile
    {
        // The temporary file is deleted with this object, so a PayloadFile must live until the
        // last read from its path. It also has to stay declared ahead of path, which is
        // initialised from it.
        juce::TemporaryFile file;
        std::string path = file.getFile().getFullPathName().toStdString();

        PayloadFile (HostImagePayload image, const std::vector<uint8_t>& row, const std::vector<uint8_t>& maskRow = {})
        {
            PayloadWriter writer (path);
            image.writeHead (writer);
            // Zero-filled to the full pixel size, so a shorter row leaves zeros behind it; the min
            // below keeps a longer one inside the buffer.
            std::vector<uint8_t> pixels ((size_t) image.pixelBytes());
            std::memcpy (pixels.data(), row.data(), std::min (row.size(), pixels.size()));
            writer.dataBlock (pixels.data(), pixels.size());
            writer.dataBlock (maskRow.data(), maskRow.size());
            EXPECT_TRUE (writer.close());
        }
    };

    HostImagePayload oneRow (int mode, int lo, int hi, int width)
    {
        HostImagePayload image;
        image.imageMode = mode;
        image.inLoPlane = lo;
        image.inHiPlane = hi;
        image.right = width;
        image.bottom = 1;
        // bytesPerPixel goes by the fields already set, so mode and planes must be assigned first.
        // Mode 3 with planes 0 to 2 gives 3 bytes, and a width of 2 then makes rows of 6, without
        // padding.
        image.rowBytes = width * image.bytesPerPixel();
        return image;
    }

    uint32_t argb (const SxImageRgbaBytes& image, int x)
    {
        // Built by shifts, the value reads 0xAARRGGBB on a machine of either byte order. The casts
        // keep an alpha above 127 out of the sign bit of an int.
        const auto* p = image.getRow (0) + 4 * x;
        return (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | p[3];
    }

}

TEST (HostExchangeDecode, GoldenPayloadPerTableRow)
{
    struct Case
    {
        const char* name;
        int mode, lo, hi, width;
        bool job;
        std::vector<uint8_t> row;
        std::vector<uint32_t> pixels;   // ARGB
        int hostAlpha;                  // of pixel 0; -1: no host alpha
        std::vector<uint8_t> mask = {};
    };
    // Two scales meet in the 16-bit rows. Most use v x 255 / 32768, truncated: 16384 gives 127.5
    // and so 0x7f. Mode 10 outside a job uses v / 128: 12800 gives 100 (0x64) and 25600 gives 200
    // (0xc8), where the other scale would give 99 and 199. A fifth plane or a mask holds the
    // complement of the host alpha: 200 is read as 255 - 200 = 55.
    const Case cases[] = {
        { "grey, one plane", 1, 0, 0, 1, false, { 77 }, { 0xff4d4d4d }, -1 },
        { "grey and alpha", 1, 0, 1, 1, false, { 77, 128 }, { 0x804d4d4d }, -1 },
        { "16-bit grey in a job", 10, 0, 0, 1, true, samples16 ({ 32768 }), { 0xffffffff }, -1 },
        { "16-bit grey and alpha in a job", 10, 0, 1, 1, true, samples16 ({ 16384, 32768 }), { 0xff7f7f7f }, -1 },
        { "16-bit grey of the older exchange", 10, 0, 0, 1, false, samples16 ({ 32768 }), { 0xffffffff }, -1 },
        // One value per pixel whatever the planes: pixel 1 reads pixel 0's second value.
        { "older 16-bit grey, two planes", 10, 0, 1, 2, false, samples16 ({ 12800, 25600, 0, 0 }), { 0xff646464, 0xffc8c8c8 }, -1 },
        { "RGB", 3, 0, 2, 1, false, { 10, 20, 30 }, { 0xff0a141e }, -1 },
        { "RGBA", 3, 0, 3, 1, false, { 10, 20, 30, 128 }, { 0x800a141e }, -1 },
        { "RGBA and a fifth plane", 3, 0, 4, 1, false, { 10, 20, 30, 128, 200 }, { 0x800a141e }, 55 },
        { "16-bit RGB", 11, 0, 2, 1, false, samples16 ({ 32768, 0, 16384 }), { 0xffff007f }, -1 },
        { "16-bit RGBA", 11, 0, 3, 1, false, samples16 ({ 32768, 0, 16384, 16384 }), { 0x7fff007f }, -1 },
        { "16-bit RGBA and a fifth plane", 11, 0, 4, 1, false, samples16 ({ 32768, 0, 16384, 32768, 32768 }), { 0xffff007f }, 0 },
        { "16-bit values above full clamp", 11, 0, 2, 1, false, samples16 ({ 65535, 40000, 0 }), { 0xffffff00 }, -1 },
        { "RGB with a mask block", 3, 0, 2, 1, false, { 1, 2, 3 }, { 0xff010203 }, 55, { 200 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = oneRow (c.mode, c.lo, c.hi, c.width);
        // The mask is announced in the header as well as stored as a block, so both fields must be
        // set before PayloadFile writes the head.
        if (! c.mask.empty())
        {
            image.haveMask = 1;
            image.maskRowBytes = (int32_t) c.mask.size();
        }
        PayloadFile file (image, c.row, c.mask);
        HostExchangeFile::Image read;
        ASSERT_EQ (HostExchangeFile::read (file.path, c.job, read), HostExchangeFile::Outcome::read);
        ASSERT_EQ (read.photo->getWidth(), c.width);
        for (size_t x = 0; x < c.pixels.size(); ++x)
            EXPECT_EQ (argb (*read.photo, (int) x), c.pixels[x]) << "pixel " << x;
        if (c.hostAlpha < 0)
            EXPECT_FALSE (read.hostAlpha);
        else
        {
            ASSERT_TRUE (read.hostAlpha);
            EXPECT_EQ (read.hostAlpha->at (0, 0), c.hostAlpha);
        }
    }
}

TEST (HostExchangeDecode, FileHeaderIntoTheRecord)
{
    auto image = oneRow (3, 0, 2, 2);
    image.name = "Velimora Studio";
    image.settings = "recorded";
    // Moves the rectangle away from the origin but keeps it 2 wide and 1 high (7 - 5 and 10 - 9),
    // so the rowBytes of 6 set by oneRow still fits.
    image.left = 5; image.right = 7; image.top = 9; image.bottom = 10;
    image.icc = "profile bytes";
    PayloadFile file (image, { 1, 2, 3, 4, 5, 6 });
    HostExchangeFile::Header header;
    ASSERT_EQ (HostExchangeFile::readHeader (file.path, header), HostExchangeFile::Outcome::read);
    EXPECT_EQ (header.name, "Velimora Studio");
    // The eight characters of "recorded" and a closing zero.
    EXPECT_EQ (header.recordedActionLength, 9);

    HostExchangeFile::Image read;
    ASSERT_EQ (HostExchangeFile::read (file.path, false, read), HostExchangeFile::Outcome::read);
    EXPECT_EQ (read.record.left, 5);
    EXPECT_EQ (read.record.top, 9);
    EXPECT_EQ (read.record.width(), 2);
    EXPECT_EQ (read.record.height(), 1);
    EXPECT_EQ (read.record.imageMode, 3);
    EXPECT_EQ (read.record.rowBytes, 6);
    EXPECT_EQ (std::string (read.record.iccProfile.begin(), read.record.iccProfile.end()), "profile bytes");
    EXPECT_EQ (argb (*read.photo, 1), 0xff040506u);
}

TEST (HostExchangeDecode, DamagedFilesReadAsInconsistentNeverPastABlock)
{
    for (const auto& c : DamagedPayloads::hostImages())
    {
        SCOPED_TRACE (c.name);
        juce::TemporaryFile file;
        const auto path = file.getFile().getFullPathName().toStdString();
        JobFixtures::writeFile (path, c.bytes);
        HostExchangeFile::Image read;
        const auto outcome = HostExchangeFile::read (path, false, read);
        // Both readers must agree with the fixture's verdict. For a damaged file any outcome but
        // read passes; only the absent file below is tied to one value.
        EXPECT_EQ (outcome == HostExchangeFile::Outcome::read, c.valid);
        HostExchangeFile::Header header;
        EXPECT_EQ (HostExchangeFile::readHeader (path, header) == HostExchangeFile::Outcome::read, c.valid);
        if (c.valid)
            EXPECT_TRUE (read.photo && read.photo->getWidth() >= 1);
    }
    HostExchangeFile::Image read;
    EXPECT_EQ (HostExchangeFile::read ("/nonexistent/.TolvImg.dat", false, read), HostExchangeFile::Outcome::missing);
}

TEST (HostExchangeEncode, ResultIntoTheHostLayout)
{
    struct Case
    {
        const char* name;
        int mode, lo, hi;
        bool job;
        uint32_t pixel;   // ARGB
        int hostAlpha;
        std::vector<uint8_t> expected;
    };
    // 127 (0x7f) becomes 127 / 255 x 32768 = 16319.7, truncated to 16319, and alpha 128 becomes
    // 16448. Without an alpha plane the colour is laid over black, so red 255 at alpha 128 gives
    // 128; with one it is written unmultiplied. Grey is the mean of the three channels: 255 / 3 =
    // 85, and 42 over black. Mode 10 outside a job multiplies by 128, so 255 ends at 32640 and not
    // at 32768.
    const Case cases[] = {
        { "16-bit RGB", 11, 0, 2, false, 0xffff007f, 0, samples16 ({ 32768, 0, 16319 }) },
        { "16-bit RGBA with the fifth plane", 11, 0, 4, false, 0x80ff007f, 55, samples16 ({ 32768, 0, 16319, 16448, 25700 }) },
        { "red at alpha 128, three planes: over black", 3, 0, 2, false, 0x80ff0000, 0, { 128, 0, 0 } },
        { "red at alpha 128, four planes", 3, 0, 3, false, 0x80ff0000, 0, { 255, 0, 0, 128 } },
        { "five planes: 255 - host alpha", 3, 0, 4, false, 0xff0a141e, 55, { 10, 20, 30, 255, 200 } },
        { "grey over black", 1, 0, 0, false, 0x80ff0000, 0, { 42 } },
        { "grey and alpha", 1, 0, 1, false, 0x80ff0000, 0, { 85, 128 } },
        { "16-bit grey of the older exchange", 10, 0, 0, false, 0xffffffff, 0, samples16 ({ 32640 }) },
        { "16-bit grey and alpha in a job", 10, 0, 1, true, 0x80ffffff, 0, samples16 ({ 32768, 16448 }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = oneRow (c.mode, c.lo, c.hi, 1);
        HostImageRecord record;
        record.right = 1; record.bottom = 1;
        record.imageMode = (int16_t) c.mode; record.lowestPlane = (int16_t) c.lo; record.highestPlane = (int16_t) c.hi;
        record.rowBytes = image.rowBytes + 3;   // padding stays 0
        SxImageRgbaBytes result (1, 1);
        const uint8_t bytes[4] = { (uint8_t) (c.pixel >> 24), (uint8_t) (c.pixel >> 16), (uint8_t) (c.pixel >> 8), (uint8_t) c.pixel };
        std::memcpy (result.getRow (0), bytes, 4);
        SxImageAlphaByte alpha (1, 1);
        alpha.at (0, 0) = (uint8_t) c.hostAlpha;
        // The alpha plane is handed over in each case, but only the rows with five planes show it
        // in their bytes.
        const auto buffer = HostPixelLayout::encode (record, result, &alpha, c.job);
        ASSERT_EQ (buffer.size(), (size_t) record.rowBytes);
        EXPECT_EQ (std::vector<uint8_t> (buffer.begin(), buffer.begin() + (long) c.expected.size()), c.expected);
        // Just the three padding bytes may follow the expected ones, so this also shows that
        // expected covers the whole pixel.
        EXPECT_EQ (std::count (buffer.begin() + (long) c.expected.size(), buffer.end(), 0), 3);
    }
}

TEST (HostExchangeEncode, SixteenBitRgbRoundTrip)
{
    PayloadFile file (oneRow (11, 0, 2, 1), samples16 ({ 32768, 0, 16384 }));
    HostExchangeFile::Image read;
    ASSERT_EQ (HostExchangeFile::read (file.path, false, read), HostExchangeFile::Outcome::read);
    EXPECT_EQ (argb (*read.photo, 0), 0xffff007fu);
    // Not an exact round trip: 16384 is read as 127, and 127 is written as 16319, while 32768 and
    // 0 come back unchanged. The record has no fifth plane, so a null host alpha will do.
    EXPECT_EQ (HostPixelLayout::encode (read.record, *read.photo, nullptr, false), samples16 ({ 32768, 0, 16319 }));
}

TEST (HostExchangeEncode, ResultLargerOrSmallerThanTheHostRowsStaysInside)
{
    HostImageRecord record;
    // Four pixels with two planes of two bytes make 16 bytes a row, and three rows the 48 bytes
    // expected below. The buffer follows the record and not the result, whether that is larger (8
    // x 6) or smaller (2 x 1).
    record.right = 4; record.bottom = 3; record.imageMode = 10; record.highestPlane = 1; record.rowBytes = 16;
    for (auto size : { std::pair (8, 6), std::pair (2, 1) })
    {
        SxImageRgbaBytes result (size.first, size.second);
        std::memset (result.getData(), 255, (size_t) size.first * (size_t) size.second * 4);
        const auto buffer = HostPixelLayout::encode (record, result, nullptr, false);
        EXPECT_EQ (buffer.size(), 48u);
    }
}

TEST (HostExchangeWriteBack, ResultAndDoneFiles)
{
    HostImageRecord record;
    record.right = 400; record.bottom = 300; record.imageMode = 3; record.highestPlane = 2; record.rowBytes = 1200;
    SxImageRgbaBytes result (400, 300);
    const auto buffer = HostPixelLayout::encode (record, result, nullptr, false);
    juce::TemporaryFile image, done;
    const auto imagePath = image.getFile().getFullPathName().toStdString();
    const auto donePath = done.getFile().getFullPathName().toStdString();
    const std::string settings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<actionData/>\n";
    ASSERT_TRUE (HostExchangeFile::writeResult (imagePath, "Tolv Velimora Studio", settings, buffer));
    ASSERT_TRUE (HostExchangeFile::writeDoneFile (donePath));

    const auto bytes = JobFixtures::readFile (imagePath);
    // In order: a 4-byte length and the name with its closing zero (20 + 1), 4 bytes and the
    // settings with theirs, a 4-byte length and 1200 x 300 = 360000 pixel bytes. Nothing follows
    // the pixels.
    ASSERT_EQ (bytes.size(), 4 + 21 + 4 + settings.size() + 1 + 4 + 360000);
    int32_t n = 0;
    std::memcpy (&n, bytes.data(), 4);
    EXPECT_EQ (n, 21);
    // The length is given explicitly, since a std::string made from the literal alone would stop
    // before the zero.
    EXPECT_EQ (std::string (bytes.data() + 4, 21), std::string ("Tolv Velimora Studio\0", 21));
    int32_t pixelLength = 0;
    std::memcpy (&pixelLength, bytes.data() + bytes.size() - 360000 - 4, 4);
    EXPECT_EQ (pixelLength, 360000);
    const int32_t thirtyTwo = 32;
    EXPECT_EQ (JobFixtures::readFile (donePath), std::string (reinterpret_cast<const char*> (&thirtyTwo), 4));
}

TEST (HostExchangeRules, EverySampleFollowsTheStatedRules)
{
    // s(v) = v x 255 / 32768 in single precision, clamped, truncated: every 16-bit value, as red.
    HostImageRecord wide;
    // 16384 x 4 pixels hold the 65536 values exactly, and rows of 16384 x 6 bytes have no padding,
    // so value v sits at byte v x 6.
    wide.right = 16384; wide.bottom = 4; wide.imageMode = 11; wide.highestPlane = 2; wide.rowBytes = 16384 * 6;
    std::vector<uint8_t> payload ((size_t) wide.pixelBytes());
    for (int v = 0; v < 65536; ++v)
    {
        const auto sample = (uint16_t) v;
        std::memcpy (payload.data() + (size_t) v * 6, &sample, 2);
    }
    SxImageRgbaBytes decoded (16384, 4);
    HostPixelLayout::decode (wide, payload.data(), false, decoded, nullptr, 0, 4);
    int wrong = 0;
    for (int v = 0; v < 65536; ++v)
    {
        // v x 255 stays below 2^24 (65535 x 255 = 16711425) and the divisor is a power of two, so
        // the float is exact before truncation. The clamp must precede the cast to a byte: 40000
        // gives 311, which would wrap to 55.
        const float s = (float) v * 255.0f / 32768.0f;
        const auto expected = (uint8_t) (s >= 255.0f ? 255 : (int) s);
        wrong += decoded.getData()[(size_t) v * 4 + 1] != expected ? 1 : 0;
    }
    EXPECT_EQ (wrong, 0) << "16-bit samples read otherwise than s(v)";

    // The same with four planes, every value in each plane, rows of a width that ends inside a stretch.
    HostImageRecord four;
    // With 16383 pixels a row the last four values, 65532 to 65535, fall into the fifth row. The
    // two extra bytes make rows longer than their pixels, so a decoder that ignored rowBytes would
    // drift from the second row on.
    four.right = 16383; four.bottom = 5; four.imageMode = 11; four.highestPlane = 3; four.rowBytes = 16383 * 8 + 2;
    std::vector<uint8_t> rgba ((size_t) four.pixelBytes());
    const auto at = [&] (int i) { return (size_t) (i / 16383) * (size_t) four.rowBytes + (size_t) (i % 16383) * 8; };
    for (int v = 0; v < 65536; ++v)
        for (int plane = 0; plane < 4; ++plane)
        {
            // The planes run 16384 apart and wrap at 65536, so each still takes every value once
            // while the four samples of a pixel differ. For v = 50000 plane 1 holds 66384 - 65536
            // = 848.
            const auto sample = (uint16_t) (v + 16384 * plane);
            std::memcpy (rgba.data() + at (v) + (size_t) plane * 2, &sample, 2);
        }
    SxImageRgbaBytes decodedFour (16383, 5);
    HostPixelLayout::decode (four, rgba.data(), false, decodedFour, nullptr, 0, 5);
    wrong = 0;
    for (int v = 0; v < 65536; ++v)
        for (int plane = 0; plane < 4; ++plane)
        {
            const float s = (float) (uint16_t) (v + 16384 * plane) * 255.0f / 32768.0f;
            const auto expected = (uint8_t) (s >= 255.0f ? 255 : (int) s);
            const int channel = plane == 3 ? 0 : plane + 1; // stored A, R, G, B
            wrong += decodedFour.getRow (v / 16383)[(size_t) (v % 16383) * 4 + (size_t) channel] != expected ? 1 : 0;
        }
    EXPECT_EQ (wrong, 0) << "16-bit RGBA samples read otherwise than s(v)";

    // F(c) = c x A / 255 in single precision, truncated (c at A 255, 0 at A 0): every colour at every alpha
    // into three 8-bit planes; w(v) = v / 255 x 32768 truncated: every byte into four 16-bit planes.
    HostImageRecord square;
    square.right = 256; square.bottom = 256; square.imageMode = 3; square.highestPlane = 2; square.rowBytes = 768;
    SxImageRgbaBytes colours (256, 256);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
        {
            auto* p = colours.getRow (a) + 4 * c;
            p[0] = (uint8_t) a, p[1] = p[2] = p[3] = (uint8_t) c;
        }
    const auto overBlack = HostPixelLayout::encode (square, colours, nullptr, false);
    HostImageRecord sixteen;
    sixteen.right = 256; sixteen.bottom = 256; sixteen.imageMode = 11; sixteen.highestPlane = 3; sixteen.rowBytes = 256 * 8;
    const auto widened = HostPixelLayout::encode (sixteen, colours, nullptr, false);
    wrong = 0;
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
        {
            // Three planes have no place for alpha, so it is multiplied in: colour 200 at alpha
            // 128 gives 100.4, written as 100.
            const auto f = a == 255 ? c : a == 0 ? 0 : (int) ((float) c * (float) a / 255.0f);
            wrong += overBlack.data()[(size_t) a * 768 + (size_t) c * 3] != f ? 1 : 0;
            uint16_t w = 0;
            std::memcpy (&w, widened.data() + (size_t) a * 2048 + (size_t) c * 8, 2);
            // With an alpha plane the colour is not multiplied, so this value depends on c alone:
            // 200 gives 25700 in each row. Reading the first plane is enough, as R, G and B were
            // set equal.
            wrong += w != (uint16_t) (int) ((float) c / 255.0f * 32768.0f) ? 1 : 0;
        }
    EXPECT_EQ (wrong, 0) << "results written otherwise than F(c) and w(v)";
}

TEST (HostExchangeRules, SameBytesForOneAndManyThreads)
{
    // A 16-bit RGBA image with its fifth plane, through the host profile both ways, on 1 and on 4 threads.
    HostImageRecord record;
    // Five planes of two bytes make 10 bytes a pixel, with 6 bytes of padding a row. Neither 301
    // columns nor 257 rows divide evenly by four threads.
    record.right = 301; record.bottom = 257; record.imageMode = 11; record.highestPlane = 4; record.rowBytes = 301 * 10 + 6;
    std::vector<uint8_t> payload ((size_t) record.pixelBytes());
    uint32_t state = 12345;
    for (auto& byte : payload)
        byte = (uint8_t) ((state = state * 1664525u + 1013904223u) >> 24);
    const auto profile = IccProfiles::gammaRgb (1.8);
    const auto run = [&] (int threads)
    {
        // OpenCV's thread count holds for the whole process, so it is put back before returning;
        // otherwise later tests would run with the count set here.
        const int saved = cv::getNumThreads();
        cv::setNumThreads (threads);
        SxImageRgbaBytes image (301, 257);
        SxImageAlphaByte plane (301, 257);
        HostPixelLayout::decode (record, payload.data(), false, image, &plane, 0, 257);
        HostColourProfile::convert (image, profile, HostColourProfile::Direction::hostToSrgb);
        // Taken between the two conversions, because the second one overwrites the same image.
        std::string bytes (reinterpret_cast<const char*> (image.getData()), 301 * 257 * 4);
        bytes.append (reinterpret_cast<const char*> (plane.getData()), 301 * 257);
        HostColourProfile::convert (image, profile, HostColourProfile::Direction::srgbToHost);
        const auto buffer = HostPixelLayout::encode (record, image, &plane, false);
        bytes.append (reinterpret_cast<const char*> (buffer.data()), buffer.size());
        cv::setNumThreads (saved);
        return bytes;
    };
    const auto one = run (1);
    // Compared inside EXPECT_TRUE, so a failure does not print both strings, each over a megabyte
    // long.
    EXPECT_TRUE (one == run (4));
}

TEST (HostColourProfile, GammaProfileMovesMidGreyBothWays)
{
    const auto profile = IccProfiles::gammaRgb (1.8);
    ASSERT_FALSE (profile.empty());
    // A fresh picture for each call, as convert changes its argument. 3 x 2 pixels of 4 bytes are
    // the 24 bytes set here.
    auto grey = [] { SxImageRgbaBytes image (3, 2); std::memset (image.getData(), 128, 24); image.getData()[0] = 77; return image; };

    auto fromHost = grey();
    EXPECT_TRUE (HostColourProfile::convert (fromHost, profile, HostColourProfile::Direction::hostToSrgb));
    EXPECT_GT (fromHost.getRow (1)[1], 135);   // gamma 1.8 mid-grey is lighter in sRGB
    EXPECT_EQ (fromHost.getData()[0], 77);     // alpha untouched

    auto toHost = grey();
    EXPECT_TRUE (HostColourProfile::convert (toHost, profile, HostColourProfile::Direction::srgbToHost));
    EXPECT_LT (toHost.getRow (1)[1], 121);
    EXPECT_EQ (toHost.getRow (1)[1], toHost.getRow (1)[3]);   // grey stays grey

    // An empty profile and 300 bytes that form none must both be refused, with the picture left
    // byte for byte as it was.
    for (const auto& unusable : { std::vector<uint8_t>(), std::vector<uint8_t> (300, 0x5a) })
    {
        auto image = grey();
        EXPECT_FALSE (HostColourProfile::convert (image, unusable, HostColourProfile::Direction::hostToSrgb));
        const auto original = grey();
        EXPECT_EQ (std::memcmp (image.getData(), original.getData(), 24), 0);
    }
}

TEST (ExchangeFolder, PathsPerHostKind)
{
    const juce::File root ("/data/root"), home ("/home/u");
    EXPECT_EQ (ExchangeFolder::forHostKind (2, root, home).getFullPathName(), "/data/root/TolvaneCommon");
    EXPECT_EQ (ExchangeFolder::forHostKind (10, root, home).getFullPathName(),
               "/home/u/Library/Containers/com.seriflabs.affinityphoto/Data/Documents");
    EXPECT_EQ (ExchangeFolder::forHostKind (11, root, home).getFullPathName(),
               "/home/u/Library/Containers/com.seriflabs.affinityphoto2/Data/Documents");
    const auto paths = ExchangeFolder::pathsIn (juce::File ("/data/root/TolvaneCommon"));
    EXPECT_EQ (paths.image, "/data/root/TolvaneCommon/.TolvImg.dat");
    EXPECT_EQ (paths.flag, "/data/root/TolvaneCommon/.TolvFlag.dat");
    EXPECT_EQ (paths.done, "/data/root/TolvaneCommon/.TolvData.dat");
    EXPECT_EQ (paths.action, "/data/root/TolvaneCommon/.TolvActionData.dat");
    // The file name comes first and the folder second. Backslashes become slashes, and the
    // separators where the parts meet shrink to one.
    EXPECT_EQ (ExchangeFolder::joinExchangePath ("\\.TolvImg.dat", "C:\\host\\"), "C:/host/.TolvImg.dat");
    EXPECT_EQ (ExchangeFolder::joinExchangePath ("//x", "/a//"), "/a/x");
}
