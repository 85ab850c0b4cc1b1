/*
 * Converts colour images and masks to and from property-set text, and colour images to and from a
 * plain data file, and reads colour images from the old stream blocks. The property-set templates
 * serve both image classes and differ only in the bytes per pixel, 4 or 1, and in whether the flag
 * byte counts. Loading follows one order: read the sizes, check them, allocate zeroed pixels, fill
 * them with what the input holds, then hand the buffer to the image. The checks have to stay ahead
 * of the allocation, because the sizes come from the input. The data file reader returns its
 * buffer to the caller instead.
 */
#include "imaging/storage/ImageStoredForms.h"

#include "imaging/storage/Base64Block.h"
#include "core/storage/OutsideNumbers.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/storage/SxPropertySet.h"
#include "core/system/AppDataFolder.h"
#include "core/system/DevLog.h"

#include <cstring>
#include <limits>

namespace
{
    constexpr int blockCompressionLevel = 9;
    constexpr int appFileBufferSize = 16384;

    // Reads exactly numBytes unless the stream ends first; the count read. Streams take int sizes.
    size_t readFully (juce::InputStream& in, uint8_t* dst, size_t numBytes)
    {
        size_t done = 0;
        while (done < numBytes)
        {
            // Capped at 1 GiB so that the cast to int stays positive; larger images take several
            // turns of the loop.
            const int chunk = (int) std::min<size_t> (numBytes - done, 1u << 30);
            const int n = in.read (dst + done, chunk);
            // End of stream and a read error both stop here, and the caller sees them as a short
            // count.
            if (n <= 0)
                break;
            done += (size_t) n;
        }
        return done;
    }

    // Little-endian and signed. On a short read value keeps what it had, which is why callers set
    // it to 0 first.
    bool readInt16 (juce::InputStream& in, int& value)
    {
        uint8_t b[2];
        if (in.read (b, 2) != 2)
            return false;
        // The step through int16_t restores the sign: bytes FF FF give -1, not 65535, so that
        // negative sizes can be recognised.
        value = (int) (int16_t) (uint16_t) (b[0] | (b[1] << 8));
        return true;
    }

    // Tests the upper bound only; callers rule out negative sides themselves.
    bool fitsSixteenBits (int width, int height) noexcept
    {
        return width <= ImageStoredForms::maxSide && height <= ImageStoredForms::maxSide;
    }

    juce::String compressBlock (const uint8_t* pixels, int width, int height, size_t bytesPerPixel)
    {
        juce::MemoryOutputStream memory (256);
        {
            // The compressor has a scope of its own, so everything it buffers has reached memory
            // before memory is encoded below.
            juce::GZIPCompressorOutputStream zipped (memory, blockCompressionLevel);
            zipped.writeByte (0);
            // A 40000 x 100 image writes 0, 0 and then 40000 and 100 as 32-bit values, a header of
            // 13 bytes instead of 5. The order must match readBlockHeader and readLargeSizes.
            const bool sizesWritten = fitsSixteenBits (width, height)
                ? zipped.writeShort ((short) width) && zipped.writeShort ((short) height)
                : zipped.writeShort (0) && zipped.writeShort (0) && zipped.writeInt (width) && zipped.writeInt (height);
            if (sizesWritten)
            {
                const size_t numBytes = (size_t) width * (size_t) height * bytesPerPixel;
                // An image without pixels gives a block that ends after its header.
                if (pixels != nullptr && numBytes > 0)
                    zipped.write (pixels, numBytes);
            }
            zipped.flush();
        }
        return Base64Block::encode (memory.getData(), memory.getDataSize());
    }

    // Header of a compressed block as far as it reads: sizes stay 0 when missing.
    struct BlockHeader
    {
        uint8_t flag = 0;
        int width = 0;
        int height = 0;
        bool largeSizesRefused = false; // 32-bit sizes beyond the largest stored image
        // Sizes of 0 are not invalid here, and neither is a header that was cut short; callers
        // that need pixels test for 0 themselves.
        bool invalid() const noexcept { return largeSizesRefused || width < 0 || height < 0; }
    };

    // After a zero 16-bit width: a zero height and the 32-bit sizes of a large image, or nothing more.
    void readLargeSizes (juce::InputStream& in, BlockHeader& h)
    {
        int shortHeight = 0;
        uint8_t b[8];
        // A real 0 x 0 image ends after the short sizes, so the 8-byte read fails and both sizes
        // stay 0. A zero width with a non-zero height, such as 0 x 5, also comes back as 0 x 0.
        if (! readInt16 (in, shortHeight) || shortHeight != 0 || in.read (b, 8) != 8)
            return;
        const auto width = (int32_t) juce::ByteOrder::littleEndianInt (b);
        const auto height = (int32_t) juce::ByteOrder::littleEndianInt (b + 4);
        if (! ImageStoredForms::storedSizeFits (width, height))
        {
            // The sizes are still 0 at this point, so without this mark a refused block would pass
            // for an empty image.
            h.largeSizesRefused = true;
            return;
        }
        h.width = width;
        h.height = height;
    }

    // Stops at the first field that is missing and returns what was read until then. The stream is
    // left at the first pixel byte when the header is complete, which is where readPixels goes on.
    BlockHeader readBlockHeader (juce::InputStream& in)
    {
        BlockHeader h;
        if (in.read (&h.flag, 1) != 1)
            return h;
        if (! readInt16 (in, h.width))
            return h;
        // Only a zero width can announce the 32-bit sizes, so any other width is followed by its
        // 16-bit height.
        if (h.width != 0)
            readInt16 (in, h.height);
        else
            readLargeSizes (in, h);
        return h;
    }

    // True when a block of compressedBytes could plausibly inflate to the pixels it claims.
    bool sizeJustified (const BlockHeader& h, size_t bytesPerPixel, int64_t compressedBytes)
    {
        if (compressedBytes < 0)
            return true; // unknown length
        // The first factor is widened so that the whole product is computed in 64 bits.
        const int64_t pixelBytes = (int64_t) h.width * h.height * (int64_t) bytesPerPixel;
        // The 64 extra bytes give slack to very small blocks. With 100 compressed bytes the limit
        // is 164 * 1032 = 169248 pixel bytes: a 200 x 200 colour image (160000) passes, a 210 x
        // 210 one (176400) does not.
        return pixelBytes <= (compressedBytes + 64) * ImageStoredForms::maxInflateRatio;
    }

    // Allocates the zero-filled pixels and reads what the stream holds (a short stream leaves zeros).
    uint8_t* readPixels (juce::InputStream& in, int width, int height, size_t bytesPerPixel)
    {
        uint8_t* pixels = SxSmartPtr::allocateZeroed (width, height, bytesPerPixel);
        readFully (in, pixels, (size_t) width * (size_t) height * bytesPerPixel);
        return pixels;
    }

    // Bytes 1 2 3 4 become 4 3 2 1. The count is in pixels of 4 bytes, not in bytes.
    void reverseEachPixel (uint8_t* pixels, size_t pixelCount) noexcept
    {
        for (size_t i = 0; i < pixelCount; ++i, pixels += 4)
        {
            std::swap (pixels[0], pixels[3]);
            std::swap (pixels[1], pixels[2]);
        }
    }

    // Raw form: sizes from the "_width" / "_height" texts (missing: 0); false for a size that is not a
    // finite number or lies beyond the largest stored image. The pixel text fills what it holds: missing,
    // short or undecodable text leaves the rest of the pixels zero.
    bool readRawEntries (const SxPropertySet& set, const juce::String& key, int& width, int& height,
                         juce::MemoryBlock& block)
    {
        double w = 0.0, h = 0.0;
        if (! OutsideNumbers::toFiniteDouble (set.getValue (key + "_width", "0"), w)
            || ! OutsideNumbers::toFiniteDouble (set.getValue (key + "_height", "0"), h))
            return false;
        // The range is tested on the doubles because converting one that int64_t cannot hold is
        // undefined. The bound is one above the largest side since the casts drop the fraction:
        // 12.7 is read as 12.
        const double sideBound = ImageStoredForms::maxStoredSide + 1.0;
        if (! (w >= 0.0 && w < sideBound && h >= 0.0 && h < sideBound)
            || ! ImageStoredForms::storedSizeFits ((int64_t) w, (int64_t) h))
            return false;
        width = (int) w;
        height = (int) h;

        const auto text = set.getValue (key + "_data");
        if (text.isNotEmpty() && ! Base64Block::decode (text, block))
            block.reset();
        return true;
    }

    // Nothing written here records which form was used, so load has to be called with the same raw
    // value. The compressed form sets only the "_data" entry and leaves "_width" and "_height" as
    // they are.
    template <typename Image>
    bool saveForm (const Image& image, SxPropertySet& set, const juce::String& key, bool raw, size_t bytesPerPixel)
    {
        const int w = image.getWidth(), h = image.getHeight();
        if (! ImageStoredForms::storedSizeFits (w, h))
        {
            // No stale entry may stand for this image.
            set.removeValue (key + "_width");
            set.removeValue (key + "_height");
            set.removeValue (key + "_data");
            DevLog::write ("imaging", "image " + juce::String (w) + "x" + juce::String (h) + " cannot be stored under " + key);
            return false;
        }
        if (raw)
        {
            // Float holds whole numbers of this size exactly, so the sides survive the conversion.
            set.setFloat (key + "_width", (float) w);
            set.setFloat (key + "_height", (float) h);
            // Without pixels the text is just "0.", which loadRaw turns into a zero-filled image
            // of the stored size.
            const size_t numBytes = image.getData() != nullptr ? (size_t) w * (size_t) h * bytesPerPixel : 0;
            set.setString (key + "_data", Base64Block::encode (image.getData(), numBytes));
        }
        else
        {
            set.setString (key + "_data", compressBlock (image.getData(), w, h, bytesPerPixel));
        }
        return true;
    }

    // Decodes the compressed entry into image; false when the entry is missing or damaged.
    template <typename Image>
    bool loadCompressed (Image& image, const SxPropertySet& set, const juce::String& key, size_t bytesPerPixel,
                         bool honourFlag)
    {
        const auto text = set.getValue (key + "_data");
        juce::MemoryBlock block;
        if (text.isEmpty() || ! Base64Block::decode (text, block))
            return false;

        // The stream refers to block without copying it, and the decompressor in turn refers to
        // this stream without owning it, so the three must be declared in this order.
        juce::MemoryInputStream source (block, false);
        juce::GZIPDecompressorInputStream in (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);
        const auto header = readBlockHeader (in);
        // The image is not touched before this point, so it keeps its old pixels when the entry is
        // refused.
        if (header.invalid() || ! sizeJustified (header, bytesPerPixel, (int64_t) block.getSize()))
            return false;

        if (header.width != 0 && header.height != 0)
        {
            uint8_t* pixels = readPixels (in, header.width, header.height, bytesPerPixel);
            if (honourFlag && header.flag != 0)
                reverseEachPixel (pixels, (size_t) header.width * (size_t) header.height);
            image.adoptPixels (pixels, header.width, header.height);
        }
        else
        {
            // A side that is not 0 is kept, so a 5 x 0 image keeps its width.
            image.adoptPixels (nullptr, header.width, header.height);
        }
        return true;
    }

    // As in loadCompressed, a refusal leaves the image as it was. Pixel text that cannot be
    // decoded is no refusal: the sizes alone decide.
    template <typename Image>
    bool loadRaw (Image& image, const SxPropertySet& set, const juce::String& key, size_t bytesPerPixel)
    {
        int w = 0, h = 0;
        juce::MemoryBlock block;
        if (! readRawEntries (set, key, w, h, block))
            return false;
        uint8_t* pixels = SxSmartPtr::allocateZeroed (w, h, bytesPerPixel);
        // The smaller count protects both buffers. A 10 x 10 colour image needs 400 bytes: with
        // 390 decoded the last 10 stay zero, with 500 the last 100 are ignored.
        const size_t numBytes = std::min ((size_t) w * (size_t) h * bytesPerPixel, block.getSize());
        if (numBytes > 0)
            std::memcpy (pixels, block.getData(), numBytes);
        image.adoptPixels (pixels, w, h);
        return true;
    }
}

//==============================================================================================
bool ImageStoredForms::storedSizeFits (int64_t width, int64_t height) noexcept
{
    // The sides are tested first, so the product is only formed from values small enough not to
    // overflow.
    return width >= 0 && height >= 0 && width <= maxStoredSide && height <= maxStoredSide
        && width * height <= maxStoredPixels;
}

juce::File ImageStoredForms::getAppSupportFile (const juce::String& name)
{
    return AppDataFolder::getApplicationDataFile (name);
}

bool deleteAppSupportFile (const juce::String& name)
{
    const auto file = ImageStoredForms::getAppSupportFile (name);
    // A file that was never there counts as success, so callers can delete without checking first.
    return ! file.existsAsFile() || file.deleteFile();
}

//==============================================================================================
bool ImageStoredForms::save (const SxImageRgbaBytes& image, SxPropertySet& set, const juce::String& key, bool raw)
{
    return saveForm (image, set, key, raw, 4);
}

bool ImageStoredForms::load (SxImageRgbaBytes& image, const SxPropertySet& set, const juce::String& key, bool raw)
{
    return raw ? loadRaw (image, set, key, 4) : loadCompressed (image, set, key, 4, true);
}

bool ImageStoredForms::save (const SxImageAlphaByte& mask, SxPropertySet& set, const juce::String& key, bool raw)
{
    return saveForm (mask, set, key, raw, 1);
}

bool ImageStoredForms::load (SxImageAlphaByte& mask, const SxPropertySet& set, const juce::String& key, bool raw)
{
    // The flag is ignored for masks: the reversal works on 4 bytes per pixel and would run past a
    // buffer that has 1.
    return raw ? loadRaw (mask, set, key, 1) : loadCompressed (mask, set, key, 1, false);
}

//==============================================================================================
SxImageRgbaBytes* readImageBlock (juce::InputStream& stream)
{
    // The tag test consumes up to 4 bytes, which the untagged form needs again as the start of its
    // compressed data.
    const auto start = stream.getPosition();
    char tag[4] = {};
    const bool tagged = stream.read (tag, 4) == 4 && std::memcmp (tag, "IMAG", 4) == 0;

    if (tagged)
    {
        int length = 0;
        {
            char b[4];
            if (stream.read (b, 4) != 4)
                return nullptr;
            length = (int) juce::ByteOrder::littleEndianInt (b);
        }
        if (length <= 0)
            return nullptr;
        juce::MemoryBlock block;
        stream.readIntoMemoryBlock (block, length); // grows with what arrives, not with the length field

        juce::MemoryInputStream source (block, false);
        juce::GZIPDecompressorInputStream in (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);
        const auto header = readBlockHeader (in);
        // Stricter than invalid(): a size of 0 gives null too, which also covers refused 32-bit
        // sizes. The plausibility test uses the bytes that arrived, not the length field.
        if (header.width <= 0 || header.height <= 0 || ! sizeJustified (header, 4, (int64_t) block.getSize()))
            return nullptr;
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes());
        image->adoptPixels (readPixels (in, header.width, header.height, 4), header.width, header.height);
        // Gives up the reference without releasing it, so the caller now owns the image.
        return image.detach();
    }

    // No tag, so the compressed data begins at the remembered position; the stream must be able to
    // seek back to it.
    stream.setPosition (start);
    const auto total = stream.getTotalLength();
    // Counts everything up to the end of the stream, including whatever follows the block, so the
    // size test is looser here than for a tagged block. A stream of unknown length gives -1, which
    // skips that test.
    const int64_t available = total >= 0 ? total - start : -1;
    juce::GZIPDecompressorInputStream in (&stream, false, juce::GZIPDecompressorInputStream::zlibFormat);
    const auto header = readBlockHeader (in);
    if (header.invalid() || ! sizeJustified (header, 4, available))
        return nullptr;
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes());
    if (header.width != 0 && header.height != 0)
        image->adoptPixels (readPixels (in, header.width, header.height, 4), header.width, header.height);
    else
        image->adoptPixels (nullptr, header.width, header.height);
    return image.detach();
}

//==============================================================================================
bool ImageStoredForms::writeAppSupportFile (const SxImageRgbaBytes& image, const juce::String& name)
{
    const auto file = ImageStoredForms::getAppSupportFile (name);
    // A juce::FileOutputStream appends to an existing file, so the old one has to go first or its
    // header and pixels would still be read. It also means that a refused image leaves no earlier
    // photo behind under this name.
    file.deleteFile();

    // The file's 16-bit sizes hold sides up to 32767; a larger image, or a size without pixels, is not
    // written. A 0 x 0 image writes its 4-byte header.
    const int width = image.getWidth(), height = image.getHeight();
    const size_t numBytes = image.getPixelCount() * 4;
    if (width < 0 || height < 0 || ! fitsSixteenBits (width, height) || (numBytes > 0 && image.getData() == nullptr))
        return false;

    // The stream is closed at the end of the inner scope, before a partial file is deleted; some
    // platforms do not delete a file that is open.
    bool written = false;
    {
        juce::FileOutputStream out (file, appFileBufferSize);
        if (out.failedToOpen())
            return false;
        written = out.writeShort ((short) width)
               && out.writeShort ((short) height)
               && (numBytes == 0 || out.write (image.getData(), numBytes));
        // Writes are buffered, so a full disk may only show once they are flushed; the status is
        // read after that.
        out.flush();
        written = written && out.getStatus().wasOk();
    }
    if (! written)
        file.deleteFile(); // a partial file must not pass for the photo
    return written;
}

// The caller owns the returned buffer and releases it with SxSmartPtr::freePixels. Test the
// pointer rather than the sizes for failure, since w and h can hold values from the file even when
// the result is null.
uint8_t* ImageStoredForms::readAppSupportFile (const juce::String& name, int& w, int& h)
{
    w = h = 0;
    const auto file = ImageStoredForms::getAppSupportFile (name);
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return nullptr;

    // Width and height are read in the order writeAppSupportFile puts them, and a zero or negative
    // side ends the read before anything is allocated.
    if (! readInt16 (in, w) || w <= 0 || ! readInt16 (in, h) || h <= 0)
        return nullptr;
    // A file cut inside its pixels keeps what it holds; one without a pixel byte, or claiming more than
    // the largest photo, gives nothing.
    const size_t numBytes = (size_t) w * (size_t) h * 4;
    if (in.getNumBytesRemaining() <= 0 || ! ImageStoredForms::storedSizeFits (w, h))
        return nullptr;

    uint8_t* newPixels = SxSmartPtr::allocateZeroed (w, h, 4);
    const size_t got = readFully (in, newPixels, numBytes);
    // Bytes remained, yet none could be read. The buffer has no other owner yet, so it is freed
    // here.
    if (got == 0)
    {
        SxSmartPtr::freePixels (newPixels);
        return nullptr;
    }
    return newPixels;
}
