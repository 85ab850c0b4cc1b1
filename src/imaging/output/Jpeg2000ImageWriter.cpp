/*
 * Encodes a picture as JP2 with OpenJPEG, tile by tile, into memory, then adds a resolution box to
 * the header and sends the bytes to the output stream. The stream callbacks share a MemoryTarget
 * whose position can move back, because the encoder returns to fill in lengths it learns late. The
 * box helpers walk the file's length-prefixed boxes and stop at one whose length does not fit.
 * restoreResolutionBox uses the same helpers on a file already on disk.
 */
#include "imaging/output/Jpeg2000ImageWriter.h"

#include "imaging/output/ResolutionProperties.h"
#include "core/system/DevLog.h"

#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace
{
    // The side bounds the working memory, since pixels are read and encoded one row of tiles at a
    // time.
    constexpr int tileSide = 1024;

    // The encoder's output, kept in memory so the resolution box can go into the header afterwards.
    struct MemoryTarget
    {
        std::vector<uint8_t> bytes;
        size_t position = 0;
        bool failed = false;
    };

    // Grows the array only when the write ends past it, so a write after a seek back overwrites in
    // place. The exception is caught here because it must not pass through the C library; -1 tells
    // OpenJPEG that the write failed.
    OPJ_SIZE_T writeProc (void* data, OPJ_SIZE_T count, void* user)
    {
        auto* target = static_cast<MemoryTarget*> (user);
        try
        {
            if (target->position + count > target->bytes.size())
                target->bytes.resize (target->position + count);
        }
        catch (const std::bad_alloc&)
        {
            target->failed = true;
            return (OPJ_SIZE_T) -1;
        }
        std::memcpy (target->bytes.data() + target->position, data, count);
        target->position += count;
        return count;
    }

    // Moves the position without writing; if that leaves a gap, the resize in the next write fills
    // it with zeros. A move to before the start is refused: at position 10, a count of -12 gives
    // -1.
    OPJ_OFF_T skipProc (OPJ_OFF_T count, void* user)
    {
        auto* target = static_cast<MemoryTarget*> (user);
        if (count < 0 && (size_t) -count > target->position)
            return -1;
        target->position = (size_t) ((OPJ_OFF_T) target->position + count);
        return count;
    }

    OPJ_BOOL seekProc (OPJ_OFF_T position, void* user)
    {
        if (position < 0)
            return OPJ_FALSE;
        static_cast<MemoryTarget*> (user)->position = (size_t) position;
        return OPJ_TRUE;
    }

    void onError (const char* message, void*)
    {
        DevLog::write ("ImageWrite", "JPEG 2000: " + juce::String (message).trimEnd());
    }

    void quiet (const char*, void*) {}

    struct CodecDeleter { void operator() (opj_codec_t* c) const { opj_destroy_codec (c); } };
    struct StreamDeleter { void operator() (opj_stream_t* s) const { opj_stream_destroy (s); } };
    struct ImageDeleter { void operator() (opj_image_t* i) const { opj_image_destroy (i); } };

    // Appends the highest byte first: 44 in 4 bytes becomes 0, 0, 0, 44.
    void putBigEndian (std::vector<uint8_t>& out, uint64_t value, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            out.push_back ((uint8_t) (value >> (8 * i)));
    }

    uint64_t getBigEndian (const uint8_t* p, int bytes)
    {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | p[i];
        return value;
    }

    // A box's whole length and header length at the offset, within end; length 0 when damaged.
    std::pair<uint64_t, size_t> readBoxHeader (const std::vector<uint8_t>& file, size_t at, size_t end)
    {
        if (at + 8 > end)
            return { 0, 0 };
        uint64_t length = getBigEndian (file.data() + at, 4);
        size_t header = 8;
        // A length field of 1 means that a 64-bit length follows the type, making the header 16
        // bytes; 0 means that the box runs to the end.
        if (length == 1)
        {
            if (at + 16 > end)
                return { 0, 0 };
            length = getBigEndian (file.data() + at + 8, 8);
            header = 16;
        }
        else if (length == 0)
            length = end - at;
        // A length shorter than the header is refused, so callers that step by the length always
        // move forward. Comparing with end - at avoids the overflow that at + length could have
        // with a 64-bit length.
        if (length < header || length > end - at)
            return { 0, 0 };
        return { length, header };
    }

    // Whether the top-level header box holds a box of the type.
    bool findHeaderBoxChild (const std::vector<uint8_t>& file, const char* type)
    {
        for (size_t at = 0; at + 8 <= file.size();)
        {
            const auto [length, header] = readBoxHeader (file, at, file.size());
            if (length == 0)
                return false;
            if (std::memcmp (file.data() + at + 4, "jp2h", 4) == 0)
            {
                const size_t end = at + (size_t) length;
                for (size_t child = at + header; child + 8 <= end;)
                {
                    const auto [childLength, childHeader] = readBoxHeader (file, child, end);
                    if (childLength == 0)
                        return false;
                    if (std::memcmp (file.data() + child + 4, type, 4) == 0)
                        return true;
                    child += (size_t) childLength;
                }
                // The search ends with the first header box, even when the type is not in it.
                return false;
            }
            at += (size_t) length;
        }
        return false;
    }

    // NaN fails the first comparison and infinity the second, so both become 72, as do zero and
    // negative values.
    float usableDpi (float dpi) { return dpi > 0.0f && std::isfinite (dpi) ? dpi : 72.0f; }

    // Pixels per metre as n / 254 * 10^e (1 inch = 0.0254 m): n = dpi * 10^(4 - e), as large as fits.
    struct BoxResolution { uint16_t numerator; int8_t exponent; };
    BoxResolution toBoxResolution (float dpi)
    {
        double scaled = (double) usableDpi (dpi) * 100.0;
        int e = 2;
        // 300 dpi stays at 30000 with exponent 2, and 30000 / 254 * 100 is about 11811 pixels per
        // metre. 1000 dpi gives 100000, too large for 16 bits, so it becomes 10000 with exponent
        // 3.
        while (std::round (scaled) > 65535.0 && e < 6)
        {
            scaled /= 10.0;
            ++e;
        }
        // The clamp covers both extremes: a tiny dpi that rounds to 0 becomes 1, and a value still
        // too large at exponent 6 becomes 65535.
        return { (uint16_t) std::clamp (std::round (scaled), 1.0, 65535.0), (int8_t) e };
    }
}

std::vector<uint8_t> Jpeg2000ImageWriter::makeResolutionBox (float dpiX, float dpiY)
{
    const auto h = toBoxResolution (dpiX);
    const auto v = toBoxResolution (dpiY);

    std::vector<uint8_t> box;
    // The outer box is 44 bytes: its own 8-byte header and two children of 18. A child has 8 bytes
    // of header, four 16-bit numbers and two exponent bytes.
    putBigEndian (box, 8 + 2 * 18, 4);
    box.insert (box.end(), { 'r', 'e', 's', ' ' });
    for (const char* type : { "resc", "resd" })
    {
        putBigEndian (box, 18, 4);
        box.insert (box.end(), type, type + 4);
        // The format puts vertical before horizontal, in the fractions and again in the exponents;
        // changing the order would swap the axes.
        putBigEndian (box, v.numerator, 2);
        putBigEndian (box, 254, 2);
        putBigEndian (box, h.numerator, 2);
        putBigEndian (box, 254, 2);
        box.push_back ((uint8_t) v.exponent);
        box.push_back ((uint8_t) h.exponent);
    }
    return box;
}

bool Jpeg2000ImageWriter::insertIntoHeaderBox (std::vector<uint8_t>& file, const std::vector<uint8_t>& box)
{
    size_t at = 0;
    while (at + 8 <= file.size())
    {
        const auto [length, header] = readBoxHeader (file, at, file.size());
        if (length == 0)
            return false;

        if (std::memcmp (file.data() + at + 4, "jp2h", 4) == 0)
        {
            // The new length has to fit the field the box already has, since a short header is not
            // widened here.
            const uint64_t newLength = length + box.size();
            if (header == 8 && newLength > 0xffffffffu)
                return false;
            // The new box becomes the last child of the header box, and what follows moves back by
            // its size. The length is patched afterwards, so a header of 45 bytes with a 44-byte
            // box then says 89.
            file.insert (file.begin() + (std::ptrdiff_t) (at + length), box.begin(), box.end());
            std::vector<uint8_t> patched;
            putBigEndian (patched, newLength, header == 8 ? 4 : 8);
            // The length is at the start of a short header, but 8 bytes in for an extended one,
            // whose first field keeps its 1.
            std::copy (patched.begin(), patched.end(), file.begin() + (std::ptrdiff_t) (at + (header == 8 ? 0 : 8)));
            return true;
        }
        at += (size_t) length;
    }
    return false;
}

bool Jpeg2000ImageWriter::restoreResolutionBox (const juce::File& file, float dpiX, float dpiY)
{
    juce::MemoryBlock contents;
    if (! file.loadFileAsData (contents))
        return false;
    std::vector<uint8_t> bytes (static_cast<const uint8_t*> (contents.getData()),
                                static_cast<const uint8_t*> (contents.getData()) + contents.getSize());
    // Frees the first copy, so the file is not held twice while the vector grows.
    contents.reset();
    // A box that is still present is kept with its own values; dpiX and dpiY are then not used.
    if (findHeaderBoxChild (bytes, "res "))
        return true;
    if (! insertIntoHeaderBox (bytes, makeResolutionBox (dpiX, dpiY)))
        return false;
    juce::FileOutputStream out (file);
    // A FileOutputStream on an existing file starts at its end, and truncate cuts at the current
    // position, so the move to 0 has to come first. From here on a failure leaves the file
    // incomplete.
    if (! out.openedOk() || ! out.setPosition (0) || ! out.truncate().wasOk())
        return false;
    out.write (bytes.data(), bytes.size());
    out.flush();
    return out.getStatus().wasOk();
}

bool Jpeg2000ImageWriter::write (const ImageWriteSource& source, juce::OutputStream& out)
{
    const int width = source.getWidth();
    const int height = source.getHeight();
    if (width <= 0 || height <= 0)
        return false;

    const bool opaque = source.getLayout() == ImageWriteSource::Layout::rgb;
    // A mask also takes four components, as white with the mask as alpha.
    const int components = opaque ? 3 : 4;
    const float q = std::clamp (quality, 0.0f, 1.0f);
    const bool lossless = q >= 1.0f;

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters (&parameters);
    parameters.tcp_numlayers = 1;
    parameters.cp_disto_alloc = 1;
    // Lossless needs the reversible wavelet; the irreversible one compresses better but rounds.
    parameters.irreversible = lossless ? 0 : 1;
    // The rate is a compression ratio, and 0 sets no limit. Quality 0 gives 100:1, 0.5 gives 2 +
    // 98 * 0.25 = 26.5:1, and 0.9 gives about 3:1. Squaring spends more of the slider's range on
    // the mild ratios.
    parameters.tcp_rates[0] = lossless ? 0.0f : 2.0f + 98.0f * (1.0f - q) * (1.0f - q);
    parameters.tcp_mct = 1;
    parameters.tile_size_on = OPJ_TRUE;
    parameters.cp_tx0 = parameters.cp_ty0 = 0;
    // A picture smaller than a tile becomes a single tile of its own size.
    parameters.cp_tdx = std::min (width, tileSide);
    parameters.cp_tdy = std::min (height, tileSide);
    // Every resolution level needs at least one sample of the tile in each direction.
    int levels = 1;
    // A shorter side of 5 pixels gives 3 levels, since 4 fits and 8 does not; a full tile reaches
    // the limit of 6.
    while (levels < 6 && (1 << levels) <= std::min (parameters.cp_tdx, parameters.cp_tdy))
        ++levels;
    parameters.numresolution = levels;

    opj_image_cmptparm_t componentParameters[4] {};
    for (int c = 0; c < components; ++c)
    {
        componentParameters[c].dx = componentParameters[c].dy = 1;
        componentParameters[c].w = (OPJ_UINT32) width;
        componentParameters[c].h = (OPJ_UINT32) height;
        componentParameters[c].prec = 8;
        componentParameters[c].sgnd = 0;
    }
    // The tile variant allocates no sample buffers for the whole picture; the samples arrive
    // through opj_write_tile.
    std::unique_ptr<opj_image_t, ImageDeleter> image (opj_image_tile_create ((OPJ_UINT32) components, componentParameters, OPJ_CLRSPC_SRGB));
    if (image == nullptr)
        return false;
    // The encoder derives its tile grid from these bounds, so they must be set before
    // opj_setup_encoder.
    image->x0 = image->y0 = 0;
    image->x1 = (OPJ_UINT32) width;
    image->y1 = (OPJ_UINT32) height;
    // Marks the fourth component as opacity, so that readers do not take it for a colour channel.
    if (! opaque)
        image->comps[3].alpha = 1;

    std::unique_ptr<opj_codec_t, CodecDeleter> codec (opj_create_compress (OPJ_CODEC_JP2));
    if (codec == nullptr)
        return false;
    opj_set_error_handler (codec.get(), onError, nullptr);
    opj_set_warning_handler (codec.get(), quiet, nullptr);
    opj_set_info_handler (codec.get(), quiet, nullptr);
    if (! opj_setup_encoder (codec.get(), &parameters, image.get()))
        return false;
    // Threads have to be set between the encoder setup and the start of compression.
    opj_codec_set_threads (codec.get(), std::clamp (juce::SystemStats::getNumCpus(), 1, 4));

    // Declared before the stream, so it outlives the stream that points to it.
    MemoryTarget target;
    std::unique_ptr<opj_stream_t, StreamDeleter> stream (opj_stream_create (1 << 20, OPJ_FALSE));
    if (stream == nullptr)
        return false;
    opj_stream_set_user_data (stream.get(), &target, nullptr);
    opj_stream_set_write_function (stream.get(), writeProc);
    opj_stream_set_skip_function (stream.get(), skipProc);
    opj_stream_set_seek_function (stream.get(), seekProc);

    if (! opj_start_compress (codec.get(), image.get(), stream.get()))
        return false;

    const int tileWidth = parameters.cp_tdx;
    const int tileHeight = parameters.cp_tdy;
    const int tilesAcross = (width + tileWidth - 1) / tileWidth;
    // Holds one row of tiles as interleaved R, G, B, A: for a picture 3000 wide with full tiles,
    // 3000 * 4 * 1024 bytes.
    std::vector<uint8_t> band ((size_t) width * 4 * (size_t) tileHeight);
    std::vector<uint8_t> planes ((size_t) tileWidth * (size_t) tileHeight * (size_t) components);
    // Counts left to right and then top to bottom, which is how OpenJPEG numbers tiles.
    OPJ_UINT32 tileIndex = 0;
    for (int top = 0; top < height; top += tileHeight)
    {
        const int rows = std::min (tileHeight, height - top);
        for (int y = 0; y < rows; ++y)
            source.readRow (top + y, band.data() + (size_t) y * (size_t) width * 4);

        for (int across = 0; across < tilesAcross; ++across, ++tileIndex)
        {
            const int left = across * tileWidth;
            // Tiles at the right edge are narrower: a width of 3000 has 3 tiles across, the last
            // with 3000 - 2048 = 952 columns.
            const int columns = std::min (tileWidth, width - left);
            const size_t planeSize = (size_t) columns * (size_t) rows;
            for (int c = 0; c < components; ++c)
            {
                // opj_write_tile wants the components one after another without padding, so planes
                // are spaced by the tile's real size, not by the full tile size.
                uint8_t* plane = planes.data() + (size_t) c * planeSize;
                for (int y = 0; y < rows; ++y)
                {
                    const uint8_t* src = band.data() + ((size_t) y * (size_t) width + (size_t) left) * 4 + (size_t) c;
                    uint8_t* dst = plane + (size_t) y * (size_t) columns;
                    for (int x = 0; x < columns; ++x)
                        dst[x] = src[(size_t) x * 4];
                }
            }
            if (! opj_write_tile (codec.get(), tileIndex, planes.data(), (OPJ_UINT32) (planeSize * (size_t) components), stream.get()))
                return false;
        }
    }

    // Ending the compression writes out what the stream still buffers, so the failed flag is
    // checked after it.
    if (! opj_end_compress (codec.get(), stream.get()) || target.failed)
        return false;
    stream.reset();

    const auto& properties = source.getProperties();
    const auto box = makeResolutionBox (ResolutionProperties::readDotsPerInch (properties, "resX"),
                                        ResolutionProperties::readDotsPerInch (properties, "resY"));
    // The box goes in before anything reaches out, so a failure up to here leaves the output
    // stream untouched.
    if (! insertIntoHeaderBox (target.bytes, box))
        return false;
    return out.write (target.bytes.data(), target.bytes.size());
}
