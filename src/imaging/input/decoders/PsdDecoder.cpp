/*
 * Reads the flattened picture of a PSD file in three passes. The first walks the file's structure
 * and records where the row table and the planes start, the second widens up to four planes to
 * 16-bit samples, and the third interleaves them into premultiplied pixels. The later passes index
 * the input without bounds checks of their own on the offsets, so they depend on the first having
 * succeeded. Problems found on the way come back as text or false, and the decode function logs
 * them and returns an empty holder.
 */
#include "imaging/input/decoders/PsdDecoder.h"

#include "imaging/input/decoders/DecodedImage.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace
{
    class BigEndianReader
    {
    public:
        BigEndianReader (const uint8_t* d, size_t s) : data (d), size (s) {}

        // The subtraction cannot wrap, because position never passes size as long as each read is
        // preceded by this check. The 64-bit count lets callers ask about computed totals without
        // narrowing them first.
        bool has (uint64_t count) const noexcept { return count <= size - position; }
        bool skip (uint64_t count) noexcept
        {
            if (! has (count))
                return false;
            position += (size_t) count;
            return true;
        }
        uint32_t read (int bytes) noexcept // callers check has() first
        {
            uint32_t v = 0;
            // The first byte ends up highest: 0x01 0x2C gives 1 * 256 + 44 = 300.
            for (int i = 0; i < bytes; ++i)
                v = (v << 8) | data[position++];
            return v;
        }
        size_t getPosition() const noexcept { return position; }

    private:
        const uint8_t* data;
        size_t size;
        size_t position = 0;
    };

    struct PsdHeader
    {
        uint32_t channels = 0, width = 0, height = 0, depth = 0, compression = 0;
        size_t rowTable = 0;  // PackBits: the offset of the row byte counts
        size_t pixels = 0;    // the offset of the first plane's data
    };

    // Checks the header, the three skipped sections and that the whole image data is present.
    bool checkStructure (const uint8_t* data, size_t size, PsdHeader& header, juce::String& problem)
    {
        BigEndianReader in (data, size);
        // Covers all the fixed fields read below: 4 + 2 + 6 + 2 + 4 + 4 + 2 + 2 = 26 bytes, so
        // none of those reads needs its own check.
        if (! in.has (26))
            return (problem = "the header is incomplete", false);
        in.skip (4); // "8BPS"
        if (in.read (2) != 1)
            return (problem = "only version 1 is read", false);
        in.skip (6);
        header.channels = in.read (2);
        header.height = in.read (4);
        header.width = in.read (4);
        const uint32_t depth = header.depth = in.read (2);
        const uint32_t mode = in.read (2);
        if (header.channels < 1 || header.channels > 16)
            return (problem = "unsupported channel count", false);
        if (depth != 8 && depth != 16)
            return (problem = "unsupported bit depth", false);
        if (mode != 3)
            return (problem = "only the RGB colour mode is read", false);
        if (! DecodedImage::isAcceptableSize ("PSD", header.width, header.height))
            return (problem = "image size refused", false);

        for (int section = 0; section < 3; ++section) // colour mode data, image resources, layers and masks
        {
            if (! in.has (4))
                return (problem = "a section is incomplete", false);
            // Each section starts with its own four-byte length, which is read first and then
            // skipped over. A length beyond the end of the data makes skip fail without moving.
            if (! in.skip (in.read (4)))
                return (problem = "a section is incomplete", false);
        }
        if (! in.has (2))
            return (problem = "the image data is missing", false);
        const uint32_t compression = header.compression = in.read (2);
        // Every channel has its own full set of rows, including the channels that are not used
        // later. The 64-bit type keeps the byte totals below from overflowing.
        const uint64_t rows = (uint64_t) header.height * header.channels;
        header.rowTable = header.pixels = in.getPosition();
        if (compression == 0)
        {
            // For 100 x 50 pixels, 3 channels and 16 bits: 150 rows * 100 * 2 = 30000 bytes.
            const uint64_t bytes = rows * header.width * (depth / 8);
            if (! in.has (bytes))
                return (problem = "the image data is incomplete", false);
            return true;
        }
        if (compression != 1)
            return (problem = "unknown compression", false);
        if (! in.has (rows * 2))
            return (problem = "the row table is incomplete", false);
        uint64_t packed = 0;
        // Summing the table also moves the reader past it, so the position taken next is the start
        // of the first packed row. The sum proves that all packed rows lie within the data, which
        // is what lets readPlanes follow the same counts unchecked.
        for (uint64_t r = 0; r < rows; ++r)
            packed += in.read (2);
        header.pixels = in.getPosition();
        if (! in.has (packed))
            return (problem = "the image data is incomplete", false);
        return true;
    }

    // One PackBits row into exactly out.size() bytes; false when the row does not give exactly that.
    bool unpackRow (const uint8_t* in, size_t inSize, std::vector<uint8_t>& out) noexcept
    {
        size_t i = 0, o = 0;
        while (i < inSize)
        {
            // The control byte is signed. 0x02 copies the next 3 bytes, 0xFE is -2 and repeats the
            // next byte 3 times, and 0x80 is -128 and does nothing.
            const int n = (int8_t) in[i++];
            if (n >= 0)
            {
                const size_t count = (size_t) n + 1;
                // Both limits are tested before copying: the literal bytes must be in this packed
                // row, and they must fit in what remains of the output.
                if (count > inSize - i || count > out.size() - o)
                    return false;
                std::memcpy (out.data() + o, in + i, count);
                i += count;
                o += count;
            }
            else if (n != -128)
            {
                const size_t count = (size_t) (1 - n);
                if (i >= inSize || count > out.size() - o)
                    return false;
                std::memset (out.data() + o, in[i++], count);
                o += count;
            }
        }
        // A row that ends short fails too, so no bytes left over from the previous row can pass as
        // pixels.
        return o == out.size();
    }

    // The planes of the first channels (up to four: red, green, blue, alpha) as 16-bit samples.
    bool readPlanes (const uint8_t* data, const PsdHeader& h, std::vector<std::vector<uint16_t>>& planes)
    {
        const size_t width = h.width, bytesPerSample = h.depth / 8, rowBytes = width * bytesPerSample;
        const uint32_t used = std::min<uint32_t> (h.channels, 4);
        planes.assign (used, std::vector<uint16_t> (width * h.height));
        std::vector<uint8_t> row (rowBytes);
        // Packed rows differ in length, so their start is known only by adding up the lengths
        // before them. The loops must therefore visit channels and rows in file order without
        // skipping any.
        size_t packedOffset = h.pixels;
        for (uint32_t c = 0; c < used; ++c)
        {
            for (uint32_t y = 0; y < h.height; ++y)
            {
                const uint8_t* bytes;
                if (h.compression == 0)
                {
                    bytes = data + h.pixels + ((size_t) c * h.height + y) * rowBytes;
                }
                else
                {
                    // The table has one two-byte entry per row, channel after channel: with height
                    // 50, row 3 of channel 1 is entry 53, at byte 106 of the table.
                    const size_t entry = h.rowTable + ((size_t) c * h.height + y) * 2;
                    const size_t packed = ((size_t) data[entry] << 8) | data[entry + 1];
                    if (! unpackRow (data + packedOffset, packed, row))
                        return false;
                    packedOffset += packed;
                    bytes = row.data();
                }
                uint16_t* out = planes[c].data() + (size_t) y * width;
                // The factor 257 maps 0..255 onto the full 16-bit range, as 255 * 257 = 65535, so
                // both depths share the arithmetic that follows.
                for (size_t x = 0; x < width; ++x)
                    out[x] = bytesPerSample == 1 ? (uint16_t) (bytes[x] * 257u)
                                                 : (uint16_t) ((bytes[2 * x] << 8) | bytes[2 * x + 1]);
            }
        }
        return true;
    }

    uint8_t to8Bits (uint32_t v16) noexcept
    {
        // Adding half the divisor rounds to nearest, and the largest sum, 16744192, fits in 32
        // bits. Samples widened from 8 bits come back unchanged: 128 * 257 = 32896 gives 128.
        return (uint8_t) ((v16 * 255u + 32767u) / 65535u);
    }
}

bool PsdDecoder::hasSignature (const uint8_t* data, size_t size) noexcept
{
    return size >= 4 && data[0] == '8' && data[1] == 'B' && data[2] == 'P' && data[3] == 'S';
}

SxRef<SxImageRgbaBytes> PsdDecoder::decode (const uint8_t* data, size_t size)
{
    PsdHeader header;
    juce::String problem;
    if (size > (size_t) INT_MAX)
        problem = "the file is too large";
    // A file that is too large is reported without being parsed.
    if (problem.isNotEmpty() || ! checkStructure (data, size, header, problem))
    {
        DecodedImage::logProblem ("PSD", problem);
        return {};
    }

    std::vector<std::vector<uint16_t>> planes;
    if (! readPlanes (data, header, planes))
    {
        DecodedImage::logProblem ("PSD", "a PackBits row does not decode to its length");
        return {};
    }

    const int width = (int) header.width, height = (int) header.height;
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    // A fourth channel is taken as alpha; further ones were checked for length but not loaded.
    const bool hasAlpha = planes.size() >= 4;
    for (int y = 0; y < height; ++y)
    {
        uint8_t* out = image->getRow (y);
        const size_t first = (size_t) y * (size_t) width;
        for (int x = 0; x < width; ++x, out += 4)
        {
            const size_t i = first + (size_t) x;
            uint32_t colour[3];
            for (size_t c = 0; c < 3; ++c)
                colour[c] = planes[std::min (c, planes.size() - 1)][i]; // one or two channels: grey
            const uint32_t a = hasAlpha ? planes[3][i] : 65535u;
            // The composite is stored matted against white, s = c * a + max * (1 - a), so the
            // premultiplied colour is s - (max - a), kept within 0 .. a: exact, no division.
            out[PixelOffset::alpha] = to8Bits (a);
            // With a = 32768 and a stored 49151, 65535 - a = 32767 leaves 16384, which is written
            // as 64 beside alpha 128. The inner min stops the unsigned subtraction from wrapping
            // when the sample is darker than the matte allows, and the outer one keeps colour from
            // exceeding alpha.
            out[PixelOffset::red] = to8Bits (std::min (a, colour[0] - std::min (colour[0], 65535u - a)));
            out[PixelOffset::green] = to8Bits (std::min (a, colour[1] - std::min (colour[1], 65535u - a)));
            out[PixelOffset::blue] = to8Bits (std::min (a, colour[2] - std::min (colour[2], 65535u - a)));
        }
    }
    return image;
}
