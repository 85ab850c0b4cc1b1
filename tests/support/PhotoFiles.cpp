/*
 * Writes test pictures to disk in several formats, most with flat or striped content that is easy
 * to predict. Pixel data made here goes to JpegImageWriter or to the ImageFixtures encoders, while
 * the raw mosaic is left wholly to ImageFixtures. addExif works on a file that already exists, so
 * it has to follow the writer. A dpi of zero or less means that no resolution is passed on.
 */
#include "support/PhotoFiles.h"

#include "imaging/output/ImageWriteSource.h"
#include "imaging/output/JpegImageWriter.h"
#include "support/ImageFixtures.h"

#include <exiv2/exiv2.hpp>
#include <png.h>
#include <zlib.h>

namespace PhotoFiles
{
    void writeJpeg (const juce::File& file, int width, int height, float dpi)
    {
        SxImageRgbaBytes image (width, height);
        image.fill (packColor (255, 200, 120, 40));
        juce::NamedValueSet properties;
        if (dpi > 0.0f)
        {
            properties.set ("resX", dpi);
            properties.set ("resY", dpi);
        }
        ImageWriteSource source (image, properties, false);
        // Without this the stream would append the new JPEG to the old file's bytes.
        file.deleteFile();
        juce::FileOutputStream out (file);
        JpegImageWriter writer;
        writer.write (source, out);
    }

    void addExif (const juce::File& file, float dpi)
    {
        auto image = Exiv2::ImageFactory::open (file.getFullPathName().toStdString());
        // Reads what the file already holds, so the tags set below are added to it.
        image->readMetadata();
        // This is a copy, so changes reach the image through setExifData() and the file through
        // writeMetadata().
        auto exif = image->exifData();
        exif["Exif.Image.Make"] = "TestCam";
        exif["Exif.Image.Model"] = "Model 1";
        exif["Exif.Photo.ExposureTime"] = Exiv2::Rational (1, 125);
        if (dpi > 0.0f)
        {
            // The cast drops the fraction: 72.9 dpi is stored as 72/1.
            exif["Exif.Image.XResolution"] = Exiv2::Rational ((int) dpi, 1);
            exif["Exif.Image.YResolution"] = Exiv2::Rational ((int) dpi, 1);
            // In Exif, unit 2 means inches; the tag is an unsigned short, hence the uint16_t.
            exif["Exif.Image.ResolutionUnit"] = uint16_t (2);
        }
        image->setExifData (exif);
        image->writeMetadata();
    }

    void writePng (const juce::File& file, int width, int height, float physicalDpi)
    {
        ImageFixtures::PngContent content;
        content.width = width;
        content.height = height;
        content.colourType = PNG_COLOR_TYPE_RGB;
        content.samples.assign ((size_t) width * (size_t) height * 3, 90);
        auto block = ImageFixtures::makePng (content);
        if (physicalDpi > 0.0f)
        {
            // pHYs goes right after IHDR (8 signature bytes + 25 for IHDR).
            const auto ppm = (uint32_t) (physicalDpi / 0.0254f + 0.5f);
            // The chunk has 4 length bytes (9 bytes of data), 4 for the type, the data and 4 for
            // the CRC, 21 in all. For 72 dpi, 72 / 0.0254 + 0.5 is cut to 2835 pixels per metre,
            // stored with the high byte first as 0, 0, 11, 19.
            uint8_t chunk[21] = { 0, 0, 0, 9, 'p', 'H', 'Y', 's' };
            for (int i = 0; i < 2; ++i)
            {
                // The first pass fills bytes 8 to 11, the horizontal density, and the second bytes
                // 12 to 15, the vertical one, with the same value.
                chunk[8 + i * 4] = (uint8_t) (ppm >> 24);
                chunk[9 + i * 4] = (uint8_t) (ppm >> 16);
                chunk[10 + i * 4] = (uint8_t) (ppm >> 8);
                chunk[11 + i * 4] = (uint8_t) ppm;
            }
            // Unit 1 marks the densities as per metre.
            chunk[16] = 1;
            // A PNG CRC covers the type and the data but not the length: 13 bytes from offset 4.
            const auto crc = (uint32_t) crc32 (0, chunk + 4, 13);
            chunk[17] = (uint8_t) (crc >> 24); chunk[18] = (uint8_t) (crc >> 16);
            chunk[19] = (uint8_t) (crc >> 8);  chunk[20] = (uint8_t) crc;
            block.insert (chunk, sizeof (chunk), 33);
        }
        ImageFixtures::write (file, block);
    }

    void writeTiff (const juce::File& file, int width, int height)
    {
        ImageFixtures::TiffContent content;
        content.width = width;
        content.height = height;
        content.samples.assign ((size_t) width * (size_t) height * 3, 150);
        ImageFixtures::writeTiff (file, content);
    }

    void writePsd (const juce::File& file, int width, int height)
    {
        ImageFixtures::PsdContent content;
        content.width = width;
        content.height = height;
        // The three planes are flat, with the values 60, 120 and 180.
        for (int c = 0; c < 3; ++c)
            content.planes.emplace_back ((size_t) width * (size_t) height, (uint16_t) (60 * (c + 1)));
        ImageFixtures::write (file, ImageFixtures::makePsd (content));
    }

    void writeRaw (const juce::File& file, int width, int height)
    {
        ImageFixtures::writeRawMosaic (file, width, height);
    }

    void writeStripedPng (const juce::File& file, int width, int height)
    {
        ImageFixtures::PngContent content;
        content.width = width;
        content.height = height;
        content.colourType = PNG_COLOR_TYPE_RGB;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Bands are 8 rows high, starting light: rows 0 to 7 are light, 8 to 15 dark, 16
                // to 23 light again. A height of 12 ends in a dark band of 4 rows.
                const bool light = (y / 8) % 2 == 0;
                content.samples.push_back (light ? 230 : 30);
                content.samples.push_back (light ? 210 : 60);
                content.samples.push_back (light ? 180 : 90);
            }
        ImageFixtures::write (file, ImageFixtures::makePng (content));
    }
}
