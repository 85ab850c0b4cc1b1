/*
 * Checks that the resolution and EXIF data read from a photo file match what was written into it.
 * The tests build their inputs first, mostly as real files in a scratch folder, then read them
 * back through PhotoProperties::readFromFile or hand raw header bytes to the single-format
 * readers. Together the cases fix an order of preference: a density stated by the format itself
 * comes first, then the EXIF resolution, then 72 dpi.
 */
#include "imaging/input/PhotoInput.h"
#include "imaging/input/PhotoProperties.h"

#include "support/PhotoFiles.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

TEST (PhotoProperties, ResolutionAndExifPerFormat)
{
    ScratchFolder folder;
    PhotoFiles::writeJpeg (folder["exif.jpg"], 40, 30, 300.0f);
    PhotoFiles::addExif (folder["exif.jpg"]);
    PhotoFiles::writeJpeg (folder["plain.jpg"], 40, 30, 0.0f);
    PhotoFiles::writeJpeg (folder["exifonly.jpg"], 40, 30, 0.0f);
    PhotoFiles::addExif (folder["exifonly.jpg"], 240.0f);
    PhotoFiles::writePng (folder["plain.png"], 20, 10);
    PhotoFiles::writePng (folder["dense.png"], 20, 10, 150.0f);
    PhotoFiles::writeTiff (folder["photo.tif"], 12, 9);
    PhotoFiles::writePsd (folder["layers.psd"], 16, 8);
    PhotoFiles::writeRaw (folder["DSC_1.NEF"], 64, 48);
    PhotoFiles::addExif (folder["DSC_1.NEF"]);
    PhotoFiles::writeRaw (folder["DSC_2.NEF"], 64, 48);

    struct Case { const char* name; int width, height; float dpi; bool exif; };
    const Case cases[] = {
        { "exif.jpg", 40, 30, 300.0f, true },       // the JFIF density wins
        { "plain.jpg", 40, 30, 72.0f, false },      // the writer's 72
        { "exifonly.jpg", 40, 30, 72.0f, true },    // JFIF states 72 dpi already
        { "plain.png", 20, 10, 72.0f, false },      // no pHYs
        { "dense.png", 20, 10, 150.0f, false },
        { "photo.tif", 12, 9, 72.0f, false },       // its orientation tag describes the file, no EXIF
        { "layers.psd", 16, 8, 72.0f, false },
        { "DSC_1.NEF", 64, 48, 72.0f, true },       // a DNG named as a camera file, with an EXIF directory
        { "DSC_2.NEF", 64, 48, 72.0f, false },      // only the file's own directory
    };
    for (const auto& c : cases)
    {
        const auto file = folder[c.name];
        // The picture is decoded as well, which shows that a file changed by addExif still loads
        // at the size it was written with.
        SxRef<SxImageRgbaBytes> image = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (file.getFullPathName()));
        // A failed ASSERT leaves the whole test, so the lines below never dereference a null
        // image; the remaining cases are then not run.
        ASSERT_TRUE (image) << c.name;
        EXPECT_EQ (image->getWidth(), c.width) << c.name;
        EXPECT_EQ (image->getHeight(), c.height) << c.name;
        const auto properties = PhotoProperties::readFromFile (file);
        // The tolerance leaves room for pHYs, which stores whole pixels per metre: 150 dpi is
        // 5905.5, and 5906 reads back as about 150.01.
        EXPECT_NEAR (properties.dpiX, c.dpi, 0.05f) << c.name;
        EXPECT_NEAR (properties.dpiY, c.dpi, 0.05f) << c.name;
        EXPECT_EQ (properties.hasExif(), c.exif) << c.name;
        if (properties.hasExif())
        {
            // A TIFF structure that says who made the picture.
            const auto* bytes = static_cast<const char*> (properties.exif.getData());
            // Little-endian TIFF data opens with II and 42, the code of '*'; in big-endian data a
            // zero byte follows MM, so two bytes are compared there. The data must therefore begin
            // at the TIFF header, without the "Exif" prefix of a JPEG segment.
            EXPECT_TRUE (std::memcmp (bytes, "II*", 3) == 0 || std::memcmp (bytes, "MM", 2) == 0) << c.name;
        }
    }
}

TEST (PhotoProperties, ExifResolutionWhenTheFormatStatesNone)
{
    ScratchFolder folder;
    PhotoFiles::writePng (folder["a.png"], 8, 8);
    PhotoFiles::addExif (folder["a.png"], 200.0f);
    const auto properties = PhotoProperties::readFromFile (folder["a.png"]);
    EXPECT_NEAR (properties.dpiX, 200.0f, 0.01f);
    EXPECT_TRUE (properties.hasExif());
}

TEST (PhotoProperties, DamagedHeadersGiveTheDefaults)
{
    // Starting from 1 rather than 0 or 72 makes a value written by a refusing reader show up in
    // the check on x below.
    float x = 1.0f, y = 1.0f;
    // JFIF with unit 0 (aspect only), zero density, a length past the end, no SOI.
    const uint8_t aspectOnly[] = { 0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0 };
    const uint8_t zeroDensity[] = { 0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 0, 0, 0, 0, 0 };
    // The segment claims 0xFFF0, or 65520, bytes in an array of 11, so the length has to be
    // compared with the size passed in.
    const uint8_t pastEnd[] = { 0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xF0, 'J', 'F', 'I', 'F', 0 };
    const uint8_t noStart[] = { 0x00, 0xD8, 0xFF, 0xE0 };
    EXPECT_FALSE (PhotoProperties::readJfifDensity (aspectOnly, sizeof (aspectOnly), x, y));
    EXPECT_FALSE (PhotoProperties::readJfifDensity (zeroDensity, sizeof (zeroDensity), x, y));
    EXPECT_FALSE (PhotoProperties::readJfifDensity (pastEnd, sizeof (pastEnd), x, y));
    EXPECT_FALSE (PhotoProperties::readJfifDensity (noStart, sizeof (noStart), x, y));
    EXPECT_FALSE (PhotoProperties::readJfifDensity (nullptr, 0, x, y));
    // A pHYs chunk whose length runs past the data.
    const uint8_t physPastEnd[] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x7F, 0xFF, 0xFF, 0xFF, 'p', 'H', 'Y', 's', 0, 0, 0, 0 };
    // The length 0x7FFFFFFF is the largest signed 32-bit value, so adding an offset to it in that
    // type would overflow.
    EXPECT_FALSE (PhotoProperties::readPngPhysicalSize (physPastEnd, sizeof (physPastEnd), x, y));
    EXPECT_EQ (x, 1.0f);

    ScratchFolder folder;
    // The name says JPEG but the content has no start marker; the result is the default, not an
    // error.
    ASSERT_TRUE (folder["junk.jpg"].replaceWithText ("not a photo at all"));
    const auto properties = PhotoProperties::readFromFile (folder["junk.jpg"]);
    EXPECT_EQ (properties.dpiX, 72.0f);
    EXPECT_FALSE (properties.hasExif());
    EXPECT_EQ (PhotoProperties::readFromFile (folder["missing.jpg"]).dpiY, 72.0f);
}
