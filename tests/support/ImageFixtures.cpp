/*
 * Builds small PNG, TIFF, JPEG, PSD and DNG images and reads or writes whole files. PNG and JPEG
 * go through libpng and libjpeg into memory blocks, a PSD is assembled byte by byte, and the two
 * TIFF-based kinds go straight to disk through libtiff. The encoders follow one order: describe
 * the image, write the rows from top to bottom, then finish, which completes the output. Sample
 * vectors must hold as many values as the stated dimensions need, because rows are found by offset
 * alone. The functions share no state between calls.
 */
#include "support/ImageFixtures.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <stdexcept>

namespace
{
    // libpng calls this for each piece of output. The io pointer is the MemoryBlock that makePng
    // registers with png_set_write_fn, so that block has to outlive the writing.
    void appendToBlock (png_structp png, png_bytep data, png_size_t length)
    {
        static_cast<juce::MemoryBlock*> (png_get_io_ptr (png))->append (data, length);
    }

    // Writes the lowest `bytes` bytes of value, highest first: 0x0102 with bytes = 2 gives 01 02.
    // Higher bits are dropped, and bytes must not exceed 4, the width of value.
    void appendBigEndian (juce::MemoryBlock& out, uint32_t value, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
        {
            const auto b = (uint8_t) (value >> (8 * i));
            out.append (&b, 1);
        }
    }

    // PackBits of one row of bytes, in literal runs only (what the decoder must handle at the least).
    std::vector<uint8_t> packBitsLiteral (const std::vector<uint8_t>& row)
    {
        std::vector<uint8_t> out;
        // A literal run holds 1 to 128 bytes behind a header of n - 1. A row of 300 bytes becomes
        // runs of 128, 128 and 44 with headers 127, 127 and 43, 303 bytes in all. An empty row
        // gives no output.
        for (size_t start = 0; start < row.size(); start += 128)
        {
            const size_t n = std::min<size_t> (128, row.size() - start);
            out.push_back ((uint8_t) (n - 1));
            out.insert (out.end(), row.begin() + (long) start, row.begin() + (long) (start + n));
        }
        return out;
    }

    // Interleaved samples through libjpeg into memory.
    juce::MemoryBlock compressJpeg (int width, int height, const std::vector<uint8_t>& samples, int components,
                                    J_COLOR_SPACE colourSpace, int quality, bool progressive)
    {
        jpeg_compress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error (&errors); // the default handler exits: acceptable for a fixture writer
        jpeg_create_compress (&info);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        // With a null buffer libjpeg allocates the memory itself and enlarges it as needed. The
        // final pointer and size are set only by jpeg_finish_compress, and the caller has to free
        // the buffer.
        jpeg_mem_dest (&info, &buffer, &size);
        info.image_width = (JDIMENSION) width;
        info.image_height = (JDIMENSION) height;
        // The component count and colour space must be set before jpeg_set_defaults, which derives
        // the file's own colour space from them. Quality and progression come after it, as it
        // would reset them.
        info.input_components = components;
        info.in_color_space = colourSpace;
        jpeg_set_defaults (&info);
        jpeg_set_quality (&info, quality, TRUE);
        if (progressive)
            jpeg_simple_progression (&info);
        jpeg_start_compress (&info, TRUE);
        for (int y = 0; y < height; ++y)
        {
            // Rows are tightly packed, so row y starts at y * width * components: for 4 RGB
            // pixels, row 2 starts at 24. The cast only satisfies libjpeg's non-const signature.
            auto* row = const_cast<JSAMPLE*> (samples.data() + (size_t) y * (size_t) width * (size_t) components);
            jpeg_write_scanlines (&info, &row, 1);
        }
        jpeg_finish_compress (&info);
        jpeg_destroy_compress (&info);
        // MemoryBlock copies the bytes, so libjpeg's buffer can be freed straight after.
        juce::MemoryBlock out (buffer, size);
        std::free (buffer);
        return out;
    }
}

juce::MemoryBlock ImageFixtures::makePng (const PngContent& content)
{
    juce::MemoryBlock out;
    png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct (png);
    // With no error handler given, libpng reports a failure by jumping back here, where it turns
    // into an exception.
    if (setjmp (png_jmpbuf (png)) != 0)
        throw std::runtime_error ("png writer failed");
    png_set_write_fn (png, &out, appendToBlock, nullptr);
    png_set_IHDR (png, info, (png_uint_32) content.width, (png_uint_32) content.height, content.bitDepth, content.colourType,
                  content.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                  PNG_FILTER_TYPE_DEFAULT);
    // Palette and alphas must be set before png_write_info, which writes their chunks ahead of the
    // pixels. Twelve palette bytes make 4 entries.
    if (! content.paletteRgb.empty())
        png_set_PLTE (png, info, reinterpret_cast<png_const_colorp> (content.paletteRgb.data()),
                      (int) content.paletteRgb.size() / 3);
    if (! content.paletteAlphas.empty())
        png_set_tRNS (png, info, content.paletteAlphas.data(), (int) content.paletteAlphas.size(), nullptr);
    png_write_info (png, info);

    // Samples per row, not pixels: a 4 x 3 RGB image has 36 samples and so 12 per row. The height
    // must not be zero.
    const size_t perRow = content.samples.size() / (size_t) content.height;
    const size_t bytesPerSample = content.bitDepth == 16 ? 2 : 1;
    std::vector<uint8_t> bytes (content.samples.size() * bytesPerSample);
    for (size_t i = 0; i < content.samples.size(); ++i)
    {
        if (bytesPerSample == 2)
        {
            bytes[i * 2] = (uint8_t) (content.samples[i] >> 8); // PNG is big-endian
            bytes[i * 2 + 1] = (uint8_t) content.samples[i];
        }
        else
            bytes[i] = (uint8_t) content.samples[i];
    }
    std::vector<png_bytep> rows ((size_t) content.height);
    for (int y = 0; y < content.height; ++y)
        rows[(size_t) y] = bytes.data() + (size_t) y * perRow * bytesPerSample;
    // Takes all row pointers at once because an interlaced image is written in several passes over
    // the same rows, so `bytes` has to stay alive until here.
    png_write_image (png, rows.data());
    png_write_end (png, nullptr);
    png_destroy_write_struct (&png, &info);
    return out;
}

void ImageFixtures::writeTiff (const juce::File& file, const TiffContent& content)
{
    TIFF* tiff = TIFFOpen (file.getFullPathName().toRawUTF8(), "w");
    if (tiff == nullptr)
        throw std::runtime_error ("cannot create tiff");
    TIFFSetField (tiff, TIFFTAG_IMAGEWIDTH, content.width);
    TIFFSetField (tiff, TIFFTAG_IMAGELENGTH, content.height);
    TIFFSetField (tiff, TIFFTAG_BITSPERSAMPLE, content.bitsPerSample);
    TIFFSetField (tiff, TIFFTAG_SAMPLESPERPIXEL, content.samplesPerPixel);
    TIFFSetField (tiff, TIFFTAG_PHOTOMETRIC, content.photometric);
    TIFFSetField (tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField (tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField (tiff, TIFFTAG_ROWSPERSTRIP, content.height);
    TIFFSetField (tiff, TIFFTAG_ORIENTATION, content.orientation);
    // The tag is left out when there is no extra channel. When present, that channel must already
    // be counted in samplesPerPixel.
    if (content.extraSample != 0)
    {
        const uint16_t extra = (uint16_t) content.extraSample;
        TIFFSetField (tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    const size_t perRow = (size_t) content.width * (size_t) content.samplesPerPixel;
    std::vector<uint8_t> row8 (perRow);
    std::vector<uint16_t> row16 (perRow);
    for (int y = 0; y < content.height; ++y)
    {
        // Samples are held as 16-bit values at either depth. For 8 bits only the low byte is kept,
        // so 0x01FF would be stored as 0xFF.
        const uint16_t* in = content.samples.data() + perRow * (size_t) y;
        void* rowData = nullptr;
        if (content.bitsPerSample == 16)
        {
            std::copy (in, in + perRow, row16.begin());
            rowData = row16.data();
        }
        else
        {
            for (size_t i = 0; i < perRow; ++i)
                row8[i] = (uint8_t) in[i];
            rowData = row8.data();
        }
        TIFFWriteScanline (tiff, rowData, (uint32_t) y, 0);
    }
    // Closing flushes the strip and writes the directory with the tags set above; until then the
    // file is incomplete.
    TIFFClose (tiff);
}

juce::MemoryBlock ImageFixtures::makeRgbJpeg (int width, int height, const std::vector<uint8_t>& rgbSamples, bool progressive)
{
    // libjpeg's defaults convert RGB to YCbCr and subsample the chroma, so decoded pixels come
    // close to the input but need not equal it.
    return compressJpeg (width, height, rgbSamples, 3, JCS_RGB, 90, progressive);
}

juce::MemoryBlock ImageFixtures::makeCmykJpeg (int width, int height, const std::vector<uint8_t>& cmykSamples)
{
    // Samples are stored without inversion, so the caller passes 255 - ink. Quality 100 keeps
    // quantisation loss small.
    return compressJpeg (width, height, cmykSamples, 4, JCS_CMYK, 100, false);
}

juce::MemoryBlock ImageFixtures::makePsd (const PsdContent& content)
{
    juce::MemoryBlock out;
    out.append ("8BPS", 4);
    appendBigEndian (out, 1, 2);                // version
    // Six reserved bytes, written in two calls because appendBigEndian takes at most four.
    appendBigEndian (out, 0, 4);                // reserved
    appendBigEndian (out, 0, 2);
    appendBigEndian (out, (uint32_t) content.planes.size(), 2);
    appendBigEndian (out, (uint32_t) content.height, 4);
    appendBigEndian (out, (uint32_t) content.width, 4);
    appendBigEndian (out, (uint32_t) content.depth, 2);
    appendBigEndian (out, (uint32_t) content.colourMode, 2);
    // A zero length marks each of these three sections as empty, so the image data follows
    // directly.
    appendBigEndian (out, 0, 4);                // colour mode data
    appendBigEndian (out, 0, 4);                // image resources
    appendBigEndian (out, 0, 4);                // layers and masks
    appendBigEndian (out, content.packBits ? 1u : 0u, 2);

    const int bytesPerSample = content.depth / 8;
    if (! content.packBits)
    {
        for (const auto& plane : content.planes)
            for (uint16_t v : plane)
                appendBigEndian (out, v, bytesPerSample);
        return out;
    }
    // All rows are packed before any is written, because the row lengths come first in the file.
    // Three planes of height 2 give six 2-byte counts, then six packed rows.
    std::vector<std::vector<uint8_t>> packedRows;
    for (const auto& plane : content.planes)
        for (int y = 0; y < content.height; ++y)
        {
            std::vector<uint8_t> row;
            for (int x = 0; x < content.width; ++x)
                row.push_back ((uint8_t) plane[(size_t) (y * content.width + x)]);
            packedRows.push_back (packBitsLiteral (row));
        }
    for (const auto& row : packedRows)
        appendBigEndian (out, (uint32_t) row.size(), 2);
    for (const auto& row : packedRows)
        out.append (row.data(), row.size());
    return out;
}

void ImageFixtures::writeRawMosaic (const juce::File& file, int width, int height)
{
    TIFF* tiff = TIFFOpen (file.getFullPathName().toRawUTF8(), "w");
    if (tiff == nullptr)
        throw std::runtime_error ("cannot create raw file");
    TIFFSetField (tiff, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField (tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField (tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField (tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField (tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField (tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CFA);
    TIFFSetField (tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField (tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField (tiff, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField (tiff, TIFFTAG_MAKE, "Velimora");
    TIFFSetField (tiff, TIFFTAG_MODEL, "Test Mosaic");
    const uint16_t repeat[2] = { 2, 2 };
    TIFFSetField (tiff, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
    const uint8_t pattern[4] = { 0, 1, 1, 2 }; // R G / G B
    TIFFSetField (tiff, TIFFTAG_CFAPATTERN, 4, pattern);
    const uint8_t version[4] = { 1, 4, 0, 0 }, backward[4] = { 1, 1, 0, 0 };
    TIFFSetField (tiff, TIFFTAG_DNGVERSION, version);
    TIFFSetField (tiff, TIFFTAG_DNGBACKWARDVERSION, backward);
    TIFFSetField (tiff, TIFFTAG_UNIQUECAMERAMODEL, "Velimora Test Mosaic");
    // XYZ to camera: the inverse of the sRGB primaries, so camera RGB is linear sRGB
    const float xyzToCamera[9] = { 3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f, 0.0415f, 0.0557f, -0.2040f, 1.0570f };
    TIFFSetField (tiff, TIFFTAG_COLORMATRIX1, 9, xyzToCamera);
    TIFFSetField (tiff, TIFFTAG_CALIBRATIONILLUMINANT1, 21); // D65
    // Equal neutral values mean that white balance needs no scaling between the channels.
    const float neutral[3] = { 1.0f, 1.0f, 1.0f };
    TIFFSetField (tiff, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    const uint32_t white = 65535;
    TIFFSetField (tiff, TIFFTAG_WHITELEVEL, 1, &white);

    std::vector<uint16_t> row ((size_t) width);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const bool redSite = (y & 1) == 0 && (x & 1) == 0;
            const bool blueSite = (y & 1) == 1 && (x & 1) == 1;
            // Only one site in each 2 x 2 cell is bright: 39321 against 3276 elsewhere. With width
            // 4, row 0 is bright at x = 0 and row 1 at x = 3; green sites stay dim throughout.
            const bool lit = x < width / 2 ? redSite : blueSite;
            row[(size_t) x] = (uint16_t) (lit ? 0.6 * 65535 : 0.05 * 65535);
        }
        TIFFWriteScanline (tiff, row.data(), (uint32_t) y, 0);
    }
    TIFFClose (tiff);
}

juce::MemoryBlock ImageFixtures::readAll (const juce::File& file)
{
    juce::MemoryBlock block;
    // The result is not checked: a file that cannot be read gives an empty block.
    file.loadFileAsData (block);
    return block;
}

void ImageFixtures::write (const juce::File& file, const void* data, size_t size)
{
    file.deleteFile();
    // Empty files need create(), since replaceWithData with no bytes just deletes the file.
    if (size == 0 ? ! file.create().wasOk() : ! file.replaceWithData (data, size))
        throw std::runtime_error ("cannot write fixture");
}
