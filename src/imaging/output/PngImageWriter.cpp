/*
 * Writes a picture as 8-bit PNG in one of two ways, chosen in PngImageWriter::write. The plain way
 * feeds rows one by one to libpng in compress, whose errors arrive by longjmp, so the row buffers
 * belong to the caller. The banded way, writeInBands, builds the chunks itself: compressBand
 * filters and deflates groups of bands in parallel, and the results are joined in order into a
 * single zlib stream spread over several IDAT chunks. That stream needs its header first, one
 * final band last and a checksum combined in band order.
 */
#include "imaging/output/PngImageWriter.h"

#include "imaging/output/ResolutionProperties.h"
#include "imaging/pixels/ParallelRows.h"

#include <algorithm>
#include <csetjmp>
#include <vector>

#include <png.h>
#include <zlib.h>

namespace
{
    struct StreamTarget
    {
        juce::OutputStream* out;
        bool failed;
    };

    // A failed write does not stop libpng; the flag is remembered and compress returns false once
    // the encoding has run to its end.
    void writeData (png_structp png, png_bytep data, png_size_t length)
    {
        auto* target = static_cast<StreamTarget*> (png_get_io_ptr (png));
        if (! target->out->write (data, length))
            target->failed = true;
    }

    void flushData (png_structp png)
    {
        static_cast<StreamTarget*> (png_get_io_ptr (png))->out->flush();
    }

    void silentWarning (png_structp, png_const_charp) {}

    struct Job
    {
        const ImageWriteSource* source;
        ResolutionProperties::PixelsPerMetre resolution;
        uint8_t* rgbaRow;
        uint8_t* rgbRow;
        StreamTarget* target;
        int compressionLevel;
    };

    // Everything that libpng may leave by longjmp lives here, with no object that has a destructor.
    bool compress (const Job& job)
    {
        // With no error callback given, libpng's default handler is used, which jumps to
        // png_jmpbuf. The jump buffer lives in the png struct, so failures up to the setjmp below
        // are handled by checking for null.
        png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, silentWarning);
        if (png == nullptr)
            return false;
        png_infop info = png_create_info_struct (png);
        if (info == nullptr)
        {
            png_destroy_write_struct (&png, nullptr);
            return false;
        }
        if (setjmp (png_jmpbuf (png)) != 0)
        {
            png_destroy_write_struct (&png, &info);
            return false;
        }

        // Must come before png_write_info, the first call that produces output.
        png_set_write_fn (png, job.target, writeData, flushData);
        png_set_compression_level (png, job.compressionLevel);

        const int width = job.source->getWidth();
        const int height = job.source->getHeight();
        const bool opaque = job.source->getLayout() == ImageWriteSource::Layout::rgb;
        png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8,
                      opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                      PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);

        png_color_8 significantBits {};
        significantBits.red = significantBits.green = significantBits.blue = significantBits.alpha = 8;
        // The alpha entry is filled in for opaque pictures too; libpng writes only the entries
        // that the colour type has.
        png_set_sBIT (png, info, &significantBits);
        png_set_pHYs (png, info, job.resolution.x, job.resolution.y, PNG_RESOLUTION_METER);

        png_write_info (png, info);

        for (int y = 0; y < height; ++y)
        {
            // The layout decides both the colour type above and the buffer used here, so the other
            // buffer may be empty.
            png_bytep row = opaque ? job.rgbRow : job.rgbaRow;
            if (opaque)
                job.source->readRgbRow (y, job.rgbRow);
            else
                job.source->readRow (y, job.rgbaRow);
            png_write_row (png, row);
        }

        png_write_end (png, info);
        png_destroy_write_struct (&png, &info);
        return ! job.target->failed;
    }
}

namespace
{
    // Most significant byte first, the order PNG uses for its integers: 2835 becomes 0, 0, 11, 19.
    void putBigEndian (std::vector<uint8_t>& bytes, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back ((uint8_t) (value >> shift));
    }

    // One chunk: length, type, data and the CRC of type and data.
    bool writeChunk (juce::OutputStream& out, const char* type, const uint8_t* data, size_t size)
    {
        std::vector<uint8_t> head;
        putBigEndian (head, (uint32_t) size);
        head.insert (head.end(), type, type + 4);
        // The checksum starts after the four length bytes, which PNG leaves out of it, and then
        // continues over the data.
        uLong crc = crc32 (0L, head.data() + 4, 4);
        if (size > 0)
            crc = crc32 (crc, data, (uInt) size);
        std::vector<uint8_t> tail;
        putBigEndian (tail, (uint32_t) crc);
        return out.write (head.data(), head.size()) && (size == 0 || out.write (data, size))
            && out.write (tail.data(), tail.size());
    }

    // A band of rows filtered (Sub) and deflated as one raw run; the last band ends the stream.
    struct Band
    {
        std::vector<uint8_t> compressed;
        uLong adler = 1;
        size_t length = 0;
        bool ok = false;
    };

    // Runs on several threads at once, each call with its own Band and its own buffers; only
    // source is shared, and it is only read. Rows first to end - 1 are covered. If deflate cannot
    // be set up, ok stays false and writeInBands gives up.
    void compressBand (const ImageWriteSource& source, int first, int end, bool last, int level, Band& band)
    {
        const bool opaque = source.getLayout() == ImageWriteSource::Layout::rgb;
        const size_t channels = opaque ? 3 : 4;
        const size_t rowBytes = (size_t) source.getWidth() * channels;
        // One extra byte per row holds the filter type: an opaque picture 100 pixels wide takes
        // 301 bytes a row, 19264 for a band of 64 rows.
        std::vector<uint8_t> row (rowBytes), filtered ((rowBytes + 1) * (size_t) (end - first));
        uint8_t* f = filtered.data();
        for (int y = first; y < end; ++y)
        {
            if (opaque)
                source.readRgbRow (y, row.data());
            else
                source.readRow (y, row.data());
            *f++ = 1; // Sub: each byte less the byte of the pixel to its left
            // The first pixel has no left neighbour, which counts as zero, so its bytes are stored
            // unchanged. Sub uses nothing from the row above, so a band can be filtered without
            // its predecessor.
            for (size_t i = 0; i < channels; ++i)
                *f++ = row[i];
            for (size_t i = channels; i < rowBytes; ++i)
                *f++ = (uint8_t) (row[i] - row[i - channels]);
        }
        band.length = filtered.size();
        // Taken over the filtered bytes before compression, since zlib's checksum covers the
        // uncompressed data.
        band.adler = adler32 (1L, filtered.data(), (uInt) filtered.size());

        z_stream z {};
        // Negative window bits give raw deflate without a zlib header or checksum, because
        // writeInBands writes one of each for the whole stream. Each band starts with an empty
        // window, so it never refers back to bytes of another band.
        if (deflateInit2 (&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return;
        band.compressed.resize (deflateBound (&z, (uLong) filtered.size()) + 16);
        z.next_in = filtered.data();
        z.avail_in = (uInt) filtered.size();
        z.next_out = band.compressed.data();
        z.avail_out = (uInt) band.compressed.size();
        // A sync flush ends on a byte boundary without marking a final block, so the next band can
        // follow directly. Z_FINISH marks the end of the stream and may be used for the last band
        // only.
        const int result = deflate (&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        band.ok = last ? result == Z_STREAM_END : (result == Z_OK && z.avail_in == 0);
        band.compressed.resize (z.total_out);
        band.compressed.shrink_to_fit();
        deflateEnd (&z);
    }

    // Returns false at the first failed chunk or band, which can leave a partial file in the
    // stream.
    bool writeInBands (const ImageWriteSource& source, juce::OutputStream& out, int level)
    {
        const int width = source.getWidth(), height = source.getHeight();
        const bool opaque = source.getLayout() == ImageWriteSource::Layout::rgb;
        const auto resolution = ResolutionProperties::getPixelsPerMetre (source.getProperties());

        static const uint8_t signature[] { 137, 80, 78, 71, 13, 10, 26, 10 };
        std::vector<uint8_t> header, bits, density;
        putBigEndian (header, (uint32_t) width);
        putBigEndian (header, (uint32_t) height);
        // Bit depth 8, colour type 2 (RGB) or 6 (RGB with alpha), then zeros for the standard
        // compression, the standard filtering and no interlace.
        header.insert (header.end(), { 8, (uint8_t) (opaque ? 2 : 6), 0, 0, 0 });
        bits.assign (opaque ? 3 : 4, 8);
        putBigEndian (density, resolution.x);
        putBigEndian (density, resolution.y);
        density.push_back (1); // per metre
        if (! out.write (signature, sizeof (signature)) || ! writeChunk (out, "IHDR", header.data(), header.size())
            || ! writeChunk (out, "sBIT", bits.data(), bits.size()) || ! writeChunk (out, "pHYs", density.data(), density.size()))
            return false;

        // The zlib stream: its two header bytes (deflate, 32K window, the level's class, check bits),
        // the bands in order, then the Adler-32 of all the filtered rows.
        const int levelClass = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
        const int cmf = 0x78, flags = levelClass << 6;
        // The second byte is raised until both bytes, read as one big-endian number, divide by 31.
        // At level 6, flags is 128 and 30848 % 31 is 3, so the byte becomes 156 (0x9C).
        std::vector<uint8_t> zlibHead { (uint8_t) cmf, (uint8_t) (flags + 31 - (cmf * 256 + flags) % 31) };
        // Decoders join the contents of consecutive IDAT chunks, so header, bands and checksum can
        // each have a chunk of their own, provided no other chunk comes between them.
        if (! writeChunk (out, "IDAT", zlibHead.data(), zlibHead.size()))
            return false;

        // A group of bands is compressed at once and written before the next starts, so only a group's
        // compressed bytes are held, never the whole file's.
        const int bandCount = (height + PngImageWriter::bandRows - 1) / PngImageWriter::bandRows;
        // 1 is the Adler-32 of no data, the right start for combining.
        uLong adler = 1;
        for (int group = 0; group < bandCount; group += PngImageWriter::bandsPerGroup)
        {
            const int groupEnd = std::min (bandCount, group + PngImageWriter::bandsPerGroup);
            std::vector<Band> bands ((size_t) (groupEnd - group));
            // The callback gets band indices relative to the group. Each band fills its own slot,
            // so the threads share no output, and the last-band test uses the index within the
            // whole picture. A height of 130 gives three bands, the last with two rows.
            parallelForRows (groupEnd - group, 1, [&] (int firstBand, int endBand)
            {
                for (int b = group + firstBand; b < group + endBand; ++b)
                    compressBand (source, b * PngImageWriter::bandRows, std::min (height, (b + 1) * PngImageWriter::bandRows),
                                  b == bandCount - 1, level, bands[(size_t) (b - group)]);
            });
            for (const auto& band : bands)
            {
                if (! band.ok || ! writeChunk (out, "IDAT", band.compressed.data(), band.compressed.size()))
                    return false;
                // Combining needs the uncompressed length of the band being appended, and the
                // result depends on the order, so this follows the order of writing.
                adler = adler32_combine (adler, band.adler, (z_off_t) band.length);
            }
        }
        std::vector<uint8_t> check;
        putBigEndian (check, (uint32_t) adler);
        return writeChunk (out, "IDAT", check.data(), check.size()) && writeChunk (out, "IEND", nullptr, 0);
    }
}

bool PngImageWriter::write (const ImageWriteSource& source, juce::OutputStream& out)
{
    if (source.getWidth() <= 0 || source.getHeight() <= 0)
        return false;
    if (parallelBands)
        return writeInBands (source, out, std::clamp (compressionLevel, 0, 9));

    const bool opaque = source.getLayout() == ImageWriteSource::Layout::rgb;
    // Only the buffer for the layout in use gets a size. Both are owned here, outside compress, so
    // they are released even when libpng leaves by longjmp.
    std::vector<uint8_t> rgbaRow (opaque ? 0 : (size_t) source.getWidth() * 4);
    std::vector<uint8_t> rgbRow (opaque ? (size_t) source.getWidth() * 3 : 0);
    StreamTarget target { &out, false };
    const Job job { &source, ResolutionProperties::getPixelsPerMetre (source.getProperties()),
                    rgbaRow.data(), rgbRow.data(), &target, std::clamp (compressionLevel, 0, 9) };
    return compress (job);
}
