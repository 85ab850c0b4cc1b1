/*
 * Saves generated pictures as JPEG, JPEG 2000, PNG and TIFF and inspects the files that result.
 * Resolution is read from the raw bytes or through libtiff, EXIF through ExifRecord, and pixels
 * through the project's decoders or OpenJPEG, so the result is not judged by the saver itself.
 * Further tests make a save fail at different stages and require the old file to survive with no
 * temporary file beside it. The rest feed damaged EXIF blocks to the reader and check the box
 * insertion for JPEG 2000 on small byte arrays.
 */
#include "imaging/input/PhotoInput.h"
#include "imaging/output/ImageFileSaver.h"
#include "imaging/output/Jpeg2000ImageWriter.h"
#include "imaging/output/PngImageWriter.h"
#include "support/ImageFixtures.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <openjpeg.h>
#include <tiffio.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
    // A camera's EXIF block: maker, a rotated orientation, 300 dpi and the original pixel size.
    ExifRecord cameraExif()
    {
        // The C++ type of each assigned value selects the EXIF type: uint16_t gives a short,
        // uint32_t a long and URational a rational. The resolution and pixel size deliberately
        // disagree with the pictures saved later, so the test can see that saving replaces them.
        Exiv2::ExifData data;
        data["Exif.Image.Make"] = "Velimora Test Camera";
        data["Exif.Image.Orientation"] = uint16_t (6);
        data["Exif.Image.XResolution"] = Exiv2::URational (300, 1);
        data["Exif.Image.YResolution"] = Exiv2::URational (300, 1);
        data["Exif.Image.ResolutionUnit"] = uint16_t (2);
        data["Exif.Photo.DateTimeOriginal"] = "2026:05:04 10:11:12";
        data["Exif.Photo.PixelXDimension"] = uint32_t (4000);
        data["Exif.Photo.PixelYDimension"] = uint32_t (3000);
        Exiv2::Blob blob;
        // Encoding yields a bare TIFF structure that starts with the byte order mark and the
        // offset of the first directory. The damaged-block test relies on this layout when it
        // overwrites bytes 0 and 4 to 7.
        Exiv2::ExifParser::encode (blob, Exiv2::bigEndian, data);
        return ExifRecord::fromBlock (blob.data(), blob.size());
    }

    // A smooth colour ramp with a clear corner and a half-transparent band, odd-sized.
    SxRef<SxImageRgbaBytes> ramp (int width, int height, bool transparent)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint8_t a = 255;
                // For 61 x 37 the clear corner covers x 0 to 14 and y 0 to 8, and the
                // half-transparent band is rows 34 to 36. The clear pixels still carry colour,
                // which lets a test see what a writer does with it.
                if (transparent && x < width / 4 && y < height / 4)
                    a = 0;
                else if (transparent && y >= height - 3)
                    a = 128;
                image->setPixel (packColor (a, (uint8_t) (x * 255 / width), (uint8_t) (y * 255 / height),
                                            (uint8_t) ((x + y) % 256)), x, y);
            }
        return image;
    }

    juce::MemoryBlock readFile (const juce::File& f) { return ImageFixtures::readAll (f); }
    // The cast matters because char may be signed: a byte of 0x87 would otherwise turn into a
    // negative number and spoil the shifts in be.
    int byteAt (const juce::MemoryBlock& b, size_t i) { return (uint8_t) b[i]; }
    // Reads n bytes, at most 4, as a big-endian number, the byte order of JPEG, PNG and JPEG 2000
    // fields. Bytes 0x01 0x2C give 1 * 256 + 44 = 300.
    uint32_t be (const juce::MemoryBlock& b, size_t i, int n)
    {
        uint32_t v = 0;
        for (int k = 0; k < n; ++k)
            v = (v << 8) | (uint32_t) byteAt (b, i + (size_t) k);
        return v;
    }
    size_t find (const juce::MemoryBlock& b, const char* text, size_t from = 0)
    {
        const size_t n = std::strlen (text);
        // Adding n to i, rather than subtracting n from the size, keeps the unsigned arithmetic
        // from wrapping when the block is shorter than the text; the loop is then skipped.
        for (size_t i = from; i + n <= b.getSize(); ++i)
            if (std::memcmp (static_cast<const char*> (b.getData()) + i, text, n) == 0)
                return i;
        return std::string::npos;
    }

    // The dots per inch each file states in the format's own field.
    std::pair<double, double> formatResolution (ImageFileType type, const juce::File& file)
    {
        const auto b = readFile (file);
        switch (type)
        {
            case ImageFileType::jpeg:
            {
                const size_t jfif = find (b, "JFIF");
                // After the four letters come a zero byte and two version bytes, so the unit is at
                // offset 7, where 1 means dots per inch. The two densities follow as 16-bit
                // numbers.
                if (jfif == std::string::npos || byteAt (b, jfif + 7) != 1)
                    return { 0, 0 };
                return { (double) be (b, jfif + 8, 2), (double) be (b, jfif + 10, 2) };
            }
            case ImageFileType::png:
            {
                const size_t phys = find (b, "pHYs");
                if (phys == std::string::npos)
                    return { 0, 0 };
                // PNG stores whole pixels per metre after the chunk name, so inches come back
                // slightly rounded: 72 dpi is stored as 2835, and 2835 * 0.0254 = 72.009. This is
                // why the tests allow a tolerance of 0.05.
                return { be (b, phys + 4, 4) * 0.0254, be (b, phys + 8, 4) * 0.0254 };
            }
            case ImageFileType::tiff:
            {
                TIFF* t = TIFFOpen (file.getFullPathName().toRawUTF8(), "r");
                if (t == nullptr)
                    return { 0, 0 };
                float x = 0, y = 0;
                uint16_t unit = 0;
                TIFFGetField (t, TIFFTAG_XRESOLUTION, &x);
                TIFFGetField (t, TIFFTAG_YRESOLUTION, &y);
                // The defaulted call fills in inches when the file has no unit tag, as the TIFF
                // standard prescribes. The x and y values have no such default and stay 0 if their
                // tags are absent.
                TIFFGetFieldDefaulted (t, TIFFTAG_RESOLUTIONUNIT, &unit);
                TIFFClose (t);
                return unit == RESUNIT_INCH ? std::pair<double, double> { x, y } : std::pair<double, double> { 0, 0 };
            }
            case ImageFileType::jpeg2000:
            {
                const size_t resd = find (b, "resd");
                // The resolution must stand before the code stream to count as part of the header.
                // A missing "res " also ends up here, because npos is larger than the position of
                // "jp2c".
                if (resd == std::string::npos || find (b, "res ") > find (b, "jp2c"))
                    return { 0, 0 };
                const auto ppm = [&] (size_t at, size_t exponentAt)
                {
                    // Each value is numerator / denominator * 10^exponent in pixels per metre. The
                    // exponent is a signed byte, so 0xFF means -1 and not 255.
                    return be (b, at, 2) / (double) be (b, at + 2, 2) * std::pow (10.0, (int8_t) byteAt (b, exponentAt));
                };
                // The box stores the vertical value before the horizontal one, in the fractions as
                // well as in the exponents, so the offsets are crossed here to return x first.
                return { ppm (resd + 8, resd + 13) * 0.0254, ppm (resd + 4, resd + 12) * 0.0254 };
            }
        }
        return { 0, 0 };
    }

    // JPEG 2000 decoded by OpenJPEG into straight A, R, G, B pixels.
    SxRef<SxImageRgbaBytes> decodeJp2 (const juce::File& file)
    {
        // The smart pointers release everything on the early returns too. They are destroyed in
        // reverse order: image, then codec, then stream.
        std::unique_ptr<opj_stream_t, void (*) (opj_stream_t*)> stream (
            opj_stream_create_default_file_stream (file.getFullPathName().toRawUTF8(), OPJ_TRUE), opj_stream_destroy);
        std::unique_ptr<opj_codec_t, void (*) (opj_codec_t*)> codec (opj_create_decompress (OPJ_CODEC_JP2), opj_destroy_codec);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters (&parameters);
        opj_image_t* raw = nullptr;
        // The order of the checks matters: the null test on the stream short-circuits before the
        // stream is used, and the decoder has to be set up before the header can be read.
        if (stream == nullptr || ! opj_setup_decoder (codec.get(), &parameters) || ! opj_read_header (stream.get(), codec.get(), &raw))
            return {};
        std::unique_ptr<opj_image_t, void (*) (opj_image_t*)> image (raw, opj_image_destroy);
        if (! opj_decode (codec.get(), stream.get(), image.get()) || ! opj_end_decompress (codec.get(), stream.get()))
            return {};
        const int w = (int) image->comps[0].w, h = (int) image->comps[0].h;
        auto out = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        // A fourth component is taken as alpha. With fewer components the pixels become opaque,
        // which is what the cases saved without alpha expect.
        const bool alpha = image->numcomps == 4;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Each component is a separate plane of integers, so one index serves all of them
                // as long as they share the size of the first.
                const auto at = (size_t) y * (size_t) w + (size_t) x;
                out->setPixel (packColor (alpha ? (uint8_t) image->comps[3].data[at] : 255, (uint8_t) image->comps[0].data[at],
                                          (uint8_t) image->comps[1].data[at], (uint8_t) image->comps[2].data[at]), x, y);
            }
        return out;
    }

    // Decoded through the project's decoders (or OpenJPEG), as straight colour for comparing.
    SxRef<SxImageRgbaBytes> readBack (ImageFileType type, const juce::File& file)
    {
        if (type == ImageFileType::jpeg2000)
            return decodeJp2 (file);
        auto image = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (file.getFullPathName()));
        return image;
    }

    // Largest difference of colour channels where the original is opaque, and of alpha everywhere.
    struct Difference { int colour = 0; int alpha = 0; };
    // The size comes from a, so b must be at least as large; the caller asserts equal dimensions
    // first. Colour is skipped where a is not opaque, because formats may change colour that is
    // barely or not at all visible.
    Difference compare (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        Difference d;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const PackedColor p = a.getPixel (x, y), q = b.getPixel (x, y);
                // The casts to int come before the subtraction, since the difference of two
                // unsigned values would wrap instead of going negative. Alpha occupies the lowest
                // byte, and the colour channels start at bits 8, 16 and 24.
                d.alpha = std::max (d.alpha, std::abs ((int) (p & 0xFF) - (int) (q & 0xFF)));
                if ((p & 0xFF) == 255)
                    for (int shift = 8; shift < 32; shift += 8)
                        d.colour = std::max (d.colour, std::abs ((int) ((p >> shift) & 0xFF) - (int) ((q >> shift) & 0xFF)));
            }
        return d;
    }
}

TEST (ImageFileSaver, EveryFormatCarriesResolutionExifAndPixels)
{
    struct Case
    {
        const char* name;
        ImageFileType type;
        std::optional<float> quality;
        bool alpha;
        int maxColourError;   // where the picture is opaque
        bool keepsAlpha;
    };
    // Lossless cases allow no colour error, lossy ones up to 24 per channel. Quality 1.0 selects
    // lossless coding for JPEG 2000, while PNG and TIFF are saved with no quality at all.
    const Case cases[] = {
        { "JPEG at 0.8", ImageFileType::jpeg, 0.8f, false, 24, false },
        { "JPEG 2000 lossless", ImageFileType::jpeg2000, 1.0f, true, 0, true },
        { "JPEG 2000 at 0.8", ImageFileType::jpeg2000, 0.8f, false, 24, false },
        { "PNG", ImageFileType::png, {}, true, 0, true },
        { "TIFF", ImageFileType::tiff, {}, true, 0, true },
        { "TIFF opaque", ImageFileType::tiff, {}, false, 0, false },
    };
    ScratchFolder folder;
    const auto exif = cameraExif();
    ASSERT_FALSE (exif.isEmpty());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto picture = ramp (61, 37, c.alpha);
        ImageSaveProperties properties;
        properties.type = c.type;
        properties.quality = c.quality;
        // Two different resolutions reveal swapped axes. The vertical one also differs from the
        // 300 in the camera's EXIF block, so the expected 150/1 can only appear if saving rewrites
        // that tag.
        properties.dpiX = 300.0f;
        properties.dpiY = 150.0f;
        properties.exif = exif;
        const auto file = folder[juce::String ("picture.") + ImageFileTypes::getExtension (c.type)];

        juce::String error;
        ASSERT_TRUE (ImageFileSaver::save (*picture, c.alpha, properties, file, error)) << error;
        EXPECT_TRUE (error.isEmpty());
        EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFiles, "*temp*"), 0) << "no temporary file stays";

        const auto [dpiX, dpiY] = formatResolution (c.type, file);
        EXPECT_NEAR (dpiX, 300.0, 0.05);
        EXPECT_NEAR (dpiY, 150.0, 0.05);

        const auto written = ExifRecord::readFromFile (file);
        EXPECT_EQ (written.getTag ("Exif.Image.Make"), "Velimora Test Camera");
        // The orientation is carried over unchanged, like the maker and the date. The resolution
        // and pixel size tags describe the saved file, so 4000 x 3000 has to become 61 x 37.
        EXPECT_EQ (written.getTag ("Exif.Image.Orientation"), "6");
        EXPECT_EQ (written.getTag ("Exif.Photo.DateTimeOriginal"), "2026:05:04 10:11:12");
        EXPECT_EQ (written.getTag ("Exif.Image.XResolution"), "300/1");
        EXPECT_EQ (written.getTag ("Exif.Image.YResolution"), "150/1");
        EXPECT_EQ (written.getTag ("Exif.Photo.PixelXDimension"), "61");
        EXPECT_EQ (written.getTag ("Exif.Photo.PixelYDimension"), "37");

        const auto back = readBack (c.type, file);
        // These checks stop the test on failure because compare would otherwise follow a null
        // image or read outside a smaller one.
        ASSERT_TRUE (back);
        ASSERT_EQ (back->getWidth(), 61);
        ASSERT_EQ (back->getHeight(), 37);
        const auto difference = compare (*picture, *back);
        EXPECT_LE (difference.colour, c.maxColourError);
        if (c.keepsAlpha)
            EXPECT_EQ (back->getPixel (0, 0) & 0xFF, 0u) << "clear corner stays clear";
        else
            EXPECT_EQ (back->getPixel (0, 0) & 0xFF, 255u);
    }
}

TEST (ImageFileSaver, LosslessJpeg2000IsBitExactAcrossTiles)
{
    // Wider than one tile, with straight colour under partial alpha.
    const auto picture = ramp (1100, 20, true);
    ScratchFolder folder;
    ImageSaveProperties properties;
    properties.type = ImageFileType::jpeg2000;
    properties.quality = 1.0f;
    juce::String error;
    ASSERT_TRUE (ImageFileSaver::save (*picture, true, properties, folder["wide.jp2"], error)) << error;
    const auto back = decodeJp2 (folder["wide.jp2"]);
    ASSERT_TRUE (back);
    int mismatches = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 1100; ++x)
        {
            const PackedColor p = picture->getPixel (x, y);
            // Clear pixels are written as all zero.
            const PackedColor expected = (p & 0xFF) == 0 ? 0u : p;
            // Adds 1 for each differing pixel, so a broken codec gives one failure with a count
            // instead of thousands of messages.
            mismatches += back->getPixel (x, y) != expected;
        }
    EXPECT_EQ (mismatches, 0);
}

TEST (ImageFileSaver, NoExifRecordWritesNoExifAndTheDefaultResolution)
{
    ScratchFolder folder;
    const auto picture = ramp (8, 8, false);
    for (auto type : { ImageFileType::jpeg, ImageFileType::jpeg2000, ImageFileType::png, ImageFileType::tiff })
    {
        SCOPED_TRACE (ImageFileTypes::getName (type).toStdString());
        // Nothing but the type is set, so the file must show the defaults: 72 dpi on both axes and
        // no EXIF. JPEG is also saved without a quality here and must still succeed.
        ImageSaveProperties properties;
        properties.type = type;
        const auto file = folder["plain." + ImageFileTypes::getExtension (type)];
        juce::String error;
        ASSERT_TRUE (ImageFileSaver::save (*picture, false, properties, file, error)) << error;
        EXPECT_TRUE (ExifRecord::readFromFile (file).getTag ("Exif.Image.Make").isEmpty());
        const auto [dpiX, dpiY] = formatResolution (type, file);
        EXPECT_NEAR (dpiX, 72.0, 0.05);
        EXPECT_NEAR (dpiY, 72.0, 0.05);
    }
}

namespace
{
    // Writes half of a PNG, then fails.
    class FailingMidwayWriter : public PngImageWriter
    {
    public:
        bool write (const ImageWriteSource& source, juce::OutputStream& out) override
        {
            // The picture is first encoded completely in memory, so that exactly half of a real
            // PNG reaches the output before the failure is reported. Writing straight into the
            // target would therefore leave visible damage.
            juce::MemoryOutputStream whole;
            PngImageWriter::write (source, whole);
            out.write (whole.getData(), whole.getDataSize() / 2);
            return false;
        }
    };
}

TEST (ImageFileSaver, AFailedSaveLeavesTheOldFileIntact)
{
    ScratchFolder folder;
    const auto target = folder["painting.png"];
    target.replaceWithText ("the old painting");
    const auto picture = ramp (40, 30, false);

    {
        SCOPED_TRACE ("the writer fails midway");
        FailingMidwayWriter writer;
        // The old text can only survive if the output goes somewhere else first and replaces the
        // target after the writer has succeeded.
        EXPECT_FALSE (writer.writeToFile (ImageWriteSource (*picture, {}), target));
        EXPECT_EQ (target.loadFileAsString(), "the old painting");
    }
    {
        SCOPED_TRACE ("the metadata step fails");
        PngImageWriter writer;
        // Here the picture itself is written completely and the callback rejects it. The target
        // must therefore not be replaced until the metadata step has returned true.
        EXPECT_FALSE (writer.writeToFile (ImageWriteSource (*picture, {}), target, [] (const juce::File&) { return false; }));
        EXPECT_EQ (target.loadFileAsString(), "the old painting");
    }
    {
        SCOPED_TRACE ("the folder is missing");
        ImageSaveProperties properties;
        properties.type = ImageFileType::png;
        juce::String error;
        // The saver does not create missing folders; it reports the problem in the error text.
        EXPECT_FALSE (ImageFileSaver::save (*picture, false, properties, folder["gone"].getChildFile ("x.png"), error));
        EXPECT_TRUE (error.contains ("does not exist"));
    }
    // Root ignores permission bits, so for that user the save would succeed and the case would
    // prove nothing.
    if (geteuid() != 0)
    {
        SCOPED_TRACE ("the folder is read-only");
        // Creating or renaming a file needs write permission on the folder, so a read-only folder
        // blocks the save even though the target file itself is writable.
        folder.getFolder().setReadOnly (true);
        ImageSaveProperties properties;
        properties.type = ImageFileType::tiff;
        juce::String error;
        EXPECT_FALSE (ImageFileSaver::save (*picture, false, properties, target, error));
        EXPECT_FALSE (error.isEmpty());
        // Write access is restored before the scope ends so that the folder can be cleaned up. The
        // checks above are EXPECT, not ASSERT, so this line is reached even when they fail.
        folder.getFolder().setReadOnly (false);
        EXPECT_EQ (target.loadFileAsString(), "the old painting");
    }
    // Counts over all the cases above: the one file allowed is painting.png, so a leftover from
    // any failed save is found here.
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file stays";
}

TEST (ImageFileSaver, DamagedExifBlocksAreRefusedAndReadingDamagedFilesGivesNone)
{
    const auto good = cameraExif();
    const auto& block = good.getBlock();
    struct Case { const char* name; juce::MemoryBlock bytes; };
    // Keeps the first third, so the header is intact but content it refers to is cut off.
    juce::MemoryBlock truncated (block.getData(), block.getSize() / 3);
    juce::MemoryBlock wrongMagic (block);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    juce::MemoryBlock hugeOffset (block);
    // Bytes 4 to 7 hold the offset of the first directory. Filled with 0xFF they read as
    // 4294967295 in either byte order, far beyond the end of the block.
    for (int i = 4; i < 8; ++i)
        static_cast<uint8_t*> (hugeOffset.getData())[i] = 0xFF;
    const Case cases[] = {
        { "truncated", truncated }, { "wrong byte order mark", wrongMagic }, { "first directory far outside", hugeOffset },
        { "empty", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both ways in are tested with the same bytes: as a bare EXIF block here and as the
        // content of a whole file below. Bad input must give a record without the tag and must not
        // let an exception escape.
        const auto record = ExifRecord::fromBlock (c.bytes.getData(), c.bytes.getSize());
        EXPECT_TRUE (record.getTag ("Exif.Image.Make").isEmpty());
        // Read as a whole file, exiv2 may keep what lies inside the data, never what lies outside.
        const auto fromFile = ExifRecord::readFromFileData (c.bytes.getData(), c.bytes.getSize());
        EXPECT_TRUE (fromFile.getTag ("Exif.Image.Make").isEmpty());
    }
    // A file that cannot be opened yields an empty record, so callers do not need to check for
    // existence first.
    EXPECT_TRUE (ExifRecord::readFromFile (juce::File ("/nonexistent/photo.jpg")).isEmpty());
}

TEST (Jpeg2000ImageWriter, ResolutionBoxGoesInsideTheHeaderBox)
{
    // A file of three boxes; the header box grows by the inserted box.
    std::vector<uint8_t> file = { 0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 135, 10,
                                  0, 0, 0, 8, 'j', 'p', '2', 'h',
                                  0, 0, 0, 9, 'j', 'p', '2', 'c', 7 };
    const auto box = Jpeg2000ImageWriter::makeResolutionBox (300.0f, 72.0f);
    // An outer box header of 8 bytes plus two inner boxes of 18 bytes each makes 44.
    ASSERT_EQ (box.size(), 44u);
    ASSERT_TRUE (Jpeg2000ImageWriter::insertIntoHeaderBox (file, box));
    ASSERT_EQ (file.size(), 29u + 44u);
    // Byte 15 is the low byte of the header box's length, which must grow from 8 to 52. Otherwise
    // a reader would take the inserted box for a separate one after the header.
    EXPECT_EQ (file[15], 8 + 44);
    // The header box starts at 12 and its content at 20, so the new box has its length at 20 and
    // its type at 24. The code stream box moves from 20 to 64, with its type at 68.
    EXPECT_EQ (std::memcmp (file.data() + 24, "res ", 4), 0);
    EXPECT_EQ (std::memcmp (file.data() + 20 + 44 + 4, "jp2c", 4), 0);

    std::vector<uint8_t> noHeader = { 0, 0, 0, 9, 'j', 'p', '2', 'c', 7 };
    EXPECT_FALSE (Jpeg2000ImageWriter::insertIntoHeaderBox (noHeader, box));
    // The length claims 99 bytes but the array has 9, so following it would lead past the end; the
    // insertion has to be refused.
    std::vector<uint8_t> overlong = { 0, 0, 0, 99, 'j', 'p', '2', 'h', 7 };
    EXPECT_FALSE (Jpeg2000ImageWriter::insertIntoHeaderBox (overlong, box));
}
