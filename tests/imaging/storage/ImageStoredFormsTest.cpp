/*
 * Checks how colour and mask images are stored and read back in three places: entries of a
 * property set, blocks in a stream, and files in the app support folder. Hand-made bytes go in
 * through small helpers that compress and encode them, and saved images come out through helpers
 * that inflate them, so the stored layout is pinned byte for byte and not just by round trips. The
 * property set tests cover a raw form with width, height and data entries and a compressed form
 * with one data entry. Damaged sizes, cut pixels and images too large to store each have an
 * expected result. The file tests create a temporary home first, because the file paths are
 * resolved under it.
 */
#include "imaging/storage/ImageStoredForms.h"

#include "imaging/storage/Base64Block.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/storage/SxPropertySet.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace
{
    using Bytes = std::vector<uint8_t>;

    // The 2 x 1 image with pixels (255, 1, 2, 3) and (128, 4, 5, 6) in memory order A, R, G, B.
    SxRef<SxImageRgbaBytes> twoByOne()
    {
        // adopt takes over the reference a new image is born with, so the count stays at 1 and the
        // image is freed with the returned handle.
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (2, 1));
        const uint8_t pixels[] = { 255, 1, 2, 3, 128, 4, 5, 6 };
        std::memcpy (image->getData(), pixels, sizeof (pixels));
        return image;
    }

    // Copies the pixels out so that images compare by value. The caller gives the pixel size
    // because the image counts pixels and not bytes: 4 for colour, 1 for a mask. With 4, the 2 x 1
    // image yields 8 bytes.
    Bytes pixelsOf (const SxSmartPtr& image, size_t bytesPerPixel)
    {
        // An image of zero size has a null data pointer, and building a vector from it is avoided
        // by returning an empty one.
        if (image.getData() == nullptr)
            return {};
        return Bytes (image.getData(), image.getData() + image.getPixelCount() * bytesPerPixel);
    }

    // Goes through the framework's zlib reader directly, so the layout of a saved block is checked
    // without the loader that would otherwise hide a matching mistake in the writer. The
    // decompressor is told not to delete its source, which lives on the stack here.
    Bytes inflate (const void* data, size_t size)
    {
        juce::MemoryInputStream source (data, size, false);
        juce::GZIPDecompressorInputStream in (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);
        juce::MemoryBlock out;
        in.readIntoMemoryBlock (out);
        return Bytes ((const uint8_t*) out.getData(), (const uint8_t*) out.getData() + out.getSize());
    }

    // Makes the zlib data that the loaders expect, from plain bytes a test can spell out. Flushing
    // this compressor also finishes its stream, so nothing may be written to it afterwards.
    juce::MemoryBlock deflate (const Bytes& plain)
    {
        juce::MemoryOutputStream memory;
        {
            // The inner scope ends the compressor before the memory is taken; otherwise the tail
            // of the zlib stream could be left out of the block.
            juce::GZIPCompressorOutputStream zipped (memory, 9);
            zipped.write (plain.data(), plain.size());
            zipped.flush();
        }
        return memory.getMemoryBlock();
    }

    // A property set holding a hand-made (possibly damaged) compressed block under key "k".
    SxPropertySet setWithBlock (const Bytes& plainBlock)
    {
        const auto zipped = deflate (plainBlock);
        SxPropertySet set;
        // The loaders append "_data" to the key they are given, so this entry is found under plain
        // "k".
        set.setString ("k_data", Base64Block::encode (zipped.getData(), zipped.getSize()));
        return set;
    }

    // Returns the keys in stored order, and the tests compare that order too.
    juce::StringArray keysOf (SxPropertySet& set) { return set.getAllProperties().getAllKeys(); }
}

// Pins the compressed layout: one flag byte, width and height as 16-bit little-endian numbers,
// then the pixels as A, R, G, B. For 2 x 1 that is 1 + 2 + 2 + 8 = 13 bytes, and the width 2
// appears as 02 00.
TEST (ImageStoredFormsBlock, TwoByOneImageInflatesToTheThirteenByteBlock)
{
    SxPropertySet set;
    EXPECT_TRUE (twoByOne()->saveToPropertySet (set, "k", false));
    EXPECT_EQ (keysOf (set), juce::StringArray ("k_data"));

    const auto text = set.getValue ("k_data");
    juce::MemoryBlock zipped;
    // Decoded by the framework and not by Base64Block, to show that the saved text is readable by
    // the framework's own decoder.
    ASSERT_TRUE (zipped.fromBase64Encoding (text));
    // The text starts with the decimal count of the compressed bytes and a dot, which is how the
    // framework's decoder knows the size.
    EXPECT_TRUE (text.startsWith (juce::String ((int) zipped.getSize()) + "."));
    ASSERT_GE (zipped.getSize(), 2u);
    EXPECT_EQ ((uint8_t) zipped[0], 0x78);
    EXPECT_EQ ((uint8_t) zipped[1], 0xDA); // zlib header of the best-compression level

    EXPECT_EQ (inflate (zipped.getData(), zipped.getSize()),
               (Bytes { 0x00, 0x02, 0x00, 0x01, 0x00, 0xFF, 0x01, 0x02, 0x03, 0x80, 0x04, 0x05, 0x06 }));
}

// With flag 1 the four bytes of each colour pixel are read back to front: FF 01 02 03 becomes 3,
// 2, 1, 255. The order of the pixels themselves stays. A mask pixel is a single byte, so the flag
// changes nothing there and 10, 20 stay as they are.
TEST (ImageStoredFormsBlock, FlagByteReversesColourPixelsOnly)
{
    const auto set = setWithBlock ({ 0x01, 0x02, 0x00, 0x01, 0x00, 0xFF, 0x01, 0x02, 0x03, 0x80, 0x04, 0x05, 0x06 });
    auto colour = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::loadFromPropertySet (set, "k", false));
    ASSERT_TRUE (colour);
    EXPECT_EQ (pixelsOf (*colour, 4), (Bytes { 3, 2, 1, 255, 6, 5, 4, 128 }));

    const auto maskSet = setWithBlock ({ 0x01, 0x02, 0x00, 0x01, 0x00, 10, 20 });
    auto mask = SxRef<SxImageAlphaByte>::adopt (SxImageAlphaByte::loadFromPropertySet (maskSet, "k", false));
    ASSERT_TRUE (mask);
    EXPECT_EQ (pixelsOf (*mask, 1), (Bytes { 10, 20 }));
}

// Saves both kinds of image into one set under different keys, so a form that ignored its key
// would overwrite the other image's entries.
TEST (ImageStoredFormsPropertySet, RawAndCompressedRoundTripsOfBothKinds)
{
    auto colour = twoByOne();
    auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (3, 2));
    for (int i = 0; i < 6; ++i)
        mask->getData()[i] = (uint8_t) (i * 40);

    for (const bool raw : { true, false })
    {
        SCOPED_TRACE (raw ? "raw" : "compressed");
        SxPropertySet set;
        ASSERT_TRUE (colour->saveToPropertySet (set, "c", raw));
        ASSERT_TRUE (mask->saveToPropertySet (set, "m", raw));
        if (raw)
        {
            // The raw form needs separate size entries because its data holds pixels alone; the
            // compressed form carries its sizes inside the block.
            EXPECT_EQ (keysOf (set), juce::StringArray ({ "c_width", "c_height", "c_data", "m_width", "m_height", "m_data" }));
            EXPECT_EQ (set.getValue ("m_width"), "3");
        }

        // Read just before loading, because the loaded colour image is expected to take exactly
        // this id. An image created in between could use it up.
        const int nextId = SxImageRgbaBytes::peekNextId();
        auto readColour = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::loadFromPropertySet (set, "c", raw));
        auto readMask = SxRef<SxImageAlphaByte>::adopt (SxImageAlphaByte::loadFromPropertySet (set, "m", raw));
        ASSERT_TRUE (readColour && readMask);
        EXPECT_EQ (readColour->getId(), juce::String (nextId));
        // The loader hands over one reference and adopt adds none; a count of 2 would mean a leak.
        EXPECT_EQ (readColour->getReferenceCount(), 1);
        EXPECT_TRUE (readColour->ownsPixels());
        EXPECT_EQ (readColour->getWidth(), 2);
        EXPECT_EQ (readColour->getHeight(), 1);
        EXPECT_EQ (pixelsOf (*readColour, 4), pixelsOf (*colour, 4));
        EXPECT_EQ (readMask->getWidth(), 3);
        EXPECT_EQ (pixelsOf (*readMask, 1), pixelsOf (*mask, 1));
    }
}

// Separates two results a caller must not mix up: no stored data gives a null pointer, while a
// block that says width 0 gives a real image with no pixels.
TEST (ImageStoredFormsPropertySet, EmptyDataIsNullAndZeroWidthIsAnEmptyImage)
{
    SxPropertySet empty;
    EXPECT_EQ (SxImageRgbaBytes::loadFromPropertySet (empty, "k", false), nullptr);
    EXPECT_EQ (SxImageAlphaByte::loadFromPropertySet (empty, "k", false), nullptr);

    // The block ends after the flag and the width, so there is no height to read; the image still
    // loads, with height 0.
    const auto zeroWidth = setWithBlock ({ 0x00, 0x00, 0x00 });
    auto image = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::loadFromPropertySet (zeroWidth, "k", false));
    ASSERT_TRUE (image);
    EXPECT_EQ (image->getWidth(), 0);
    EXPECT_EQ (image->getHeight(), 0);
    EXPECT_EQ (image->getData(), nullptr);

    // A block cut inside its pixels keeps the bytes read and leaves the rest zero.
    const auto cut = setWithBlock ({ 0x00, 0x02, 0x00, 0x01, 0x00, 0xFF, 0x01 });
    image = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::loadFromPropertySet (cut, "k", false));
    ASSERT_TRUE (image);
    // Of the 7 bytes, 5 are the flag and the sizes. The remaining 2 fill the alpha and red of the
    // first pixel, and the other 6 pixel bytes stay zero.
    EXPECT_EQ (pixelsOf (*image, 4), (Bytes { 255, 1, 0, 0, 0, 0, 0, 0 }));
}

// In the raw form the size entries decide the image size, and the data only fills it. Short,
// absent or undecodable data therefore still gives a 3 x 2 image, with zeros where no byte was
// stored.
TEST (ImageStoredFormsPropertySet, RawFormWithShortOrMissingPixelsKeepsItsSizeWithZeros)
{
    const auto twoPixels = [] {
        const uint8_t bytes[] = { 1, 2, 3, 4, 5, 6, 7, 8 };
        return Base64Block::encode (bytes, sizeof (bytes));
    }();
    // bytesKept is how many leading pixel bytes should come from the data; the bytes after them
    // should be zero.
    struct Case { const char* name; const char* data; size_t bytesKept; };
    // The first case points into twoPixels, which must outlive this array. The last one announces
    // 2000000000 bytes with four characters behind it, so decoding is refused and the case ends
    // like absent data.
    const Case cases[] = {
        { "short", twoPixels.toRawUTF8(), 8 },
        { "missing", nullptr, 0 },
        { "undecodable", "2000000000.ABCD", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxPropertySet set;
        set.setFloat ("k_width", 3);
        set.setFloat ("k_height", 2);
        if (c.data != nullptr)
            set.setString ("k_data", c.data);
        const auto colour = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::loadFromPropertySet (set, "k", true));
        ASSERT_TRUE (colour);
        EXPECT_EQ (colour->getWidth(), 3);
        EXPECT_EQ (colour->getHeight(), 2);
        // A 3 x 2 colour image takes 24 bytes, so in the short case bytes 0 to 7 hold 1 to 8 and
        // bytes 8 to 23 are zero.
        const auto pixels = pixelsOf (*colour, 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            EXPECT_EQ (pixels[i], i < c.bytesKept ? (uint8_t) (i + 1) : 0) << i;

        // The same entries read as a mask need only 6 bytes. The 8 stored ones are then more than
        // enough, and the last two are ignored.
        const auto mask = SxRef<SxImageAlphaByte>::adopt (SxImageAlphaByte::loadFromPropertySet (set, "k", true));
        ASSERT_TRUE (mask);
        const auto values = pixelsOf (*mask, 1);
        ASSERT_EQ (values.size(), 6u);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ (values[i], i < c.bytesKept ? (uint8_t) (i + 1) : 0) << i;
    }
}

// Sizes that are negative, too large or not numbers give no image at all, unlike short pixels,
// which are padded. Both loaders must agree on each case.
TEST (ImageStoredFormsPropertySet, DamagedEntriesAreRefusedBeforeAllocating)
{
    // Entries are kept as text and stored as they stand, so values such as "nan" or "1e9999999999"
    // reach the loader's own number parsing.
    struct Case { const char* name; std::vector<std::pair<const char*, juce::String>> entries; bool raw; };
    const juce::String eightBytes = Base64Block::encode ("12345678", 8);
    const juce::String hugeBlock = [] {
        const auto z = deflate ({ 0x00, 0xFF, 0x7F, 0xFF, 0x7F }); // 32767 x 32767 from a few bytes
        return Base64Block::encode (z.getData(), z.getSize());
    }();
    // FF FF read as a signed 16-bit number is -1. Four pixel bytes follow, so the block is refused
    // for its width and not for being empty.
    const juce::String negativeBlock = [] {
        const auto z = deflate ({ 0x00, 0xFF, 0xFF, 0x01, 0x00, 1, 2, 3, 4 }); // width -1
        return Base64Block::encode (z.getData(), z.getSize());
    }();
    // Builds a block in the layout for large images: both 16-bit sizes are 0 and 32-bit sizes
    // follow. widthTop is the highest byte of the width, so 0x7F gives 0x7FFFFFFF = 2147483647 and
    // 0xFF gives -1. heightLow is the lowest byte of the height.
    const auto largeSizesBlock = [] (uint8_t widthTop, uint8_t heightLow) {
        const auto z = deflate ({ 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, widthTop, heightLow, 0, 0, 0, 1, 2 });
        return Base64Block::encode (z.getData(), z.getSize());
    };

    // Each size rule needs its own case. Width -2 and height -1 multiply to 2 pixels, which
    // matches the eight colour bytes exactly, so a check of the product alone would accept them.
    // 65536 x 1 is few pixels with one side too long, while 65535 x 65535 is 4294836225 pixels.
    const Case cases[] = {
        { "raw width 1e9", { { "k_width", "1e+09" }, { "k_height", "1e+09" }, { "k_data", eightBytes } }, true },
        { "raw side above limit", { { "k_width", "65536" }, { "k_height", "1" }, { "k_data", eightBytes } }, true },
        { "raw pixels above limit", { { "k_width", "65535" }, { "k_height", "65535" }, { "k_data", eightBytes } }, true },
        { "raw negative", { { "k_width", "-2" }, { "k_height", "-1" }, { "k_data", eightBytes } }, true },
        { "raw not a number", { { "k_width", "nan" }, { "k_height", "1" }, { "k_data", eightBytes } }, true },
        { "raw width beyond double", { { "k_width", "1e9999999999" }, { "k_height", "1" }, { "k_data", eightBytes } }, true },
        { "compressed base64 negative count", { { "k_data", "-5.ABCDEFGH" } }, false },
        { "compressed base64 count overflow", { { "k_data", "99999999999.AB" } }, false },
        { "compressed base64 without dot", { { "k_data", "ABCDEFGH" } }, false },
        { "compressed negative size", { { "k_data", negativeBlock } }, false },
        { "compressed size the block cannot hold", { { "k_data", hugeBlock } }, false },
        { "compressed 32-bit width 2^31-1", { { "k_data", largeSizesBlock (0x7F, 1) } }, false },
        { "compressed negative 32-bit width", { { "k_data", largeSizesBlock (0xFF, 1) } }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh set for each case, or entries from the previous one, such as a width, would
        // remain and change the result.
        SxPropertySet set;
        for (const auto& [key, value] : c.entries)
            set.setString (key, value);
        EXPECT_EQ (SxImageRgbaBytes::loadFromPropertySet (set, "k", c.raw), nullptr);
        EXPECT_EQ (SxImageAlphaByte::loadFromPropertySet (set, "k", c.raw), nullptr);
    }
}

// Uses strips one pixel thick, so a side can reach the limit while the image stays small, and puts
// the long side in the width and in the height in turn.
TEST (ImageStoredFormsPropertySet, EverySideUpToTheLargestImageRoundTripsInBothForms)
{
    // 32767 is the largest signed 16-bit number and 32768 the first that does not fit, so the
    // compressed form has to change its layout between these two.
    const int sides[] = { 1, 32767, 32768, 40000, ImageStoredForms::maxStoredSide };
    for (const int side : sides)
        for (const bool wide : { true, false })
            for (const bool raw : { true, false })
            {
                SCOPED_TRACE (juce::String (side) + (wide ? " wide " : " tall ") + (raw ? "raw" : "compressed"));
                const int w = wide ? side : 1, h = wide ? 1 : side;
                auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (w, h));
                auto colour = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
                // The steps 7 and 5 are odd, so the values run through all 256 bytes before
                // repeating. Pixels shifted by a few places therefore show up, which a constant
                // fill would hide.
                for (int i = 0; i < side; ++i)
                    mask->getData()[i] = (uint8_t) (i * 7);
                for (int i = 0; i < side * 4; ++i)
                    colour->getData()[i] = (uint8_t) (i * 5 + 1);

                SxPropertySet set;
                ASSERT_TRUE (mask->saveToPropertySet (set, "m", raw));
                ASSERT_TRUE (colour->saveToPropertySet (set, "c", raw));
                if (raw)
                    EXPECT_EQ (set.getValue (wide ? "m_width" : "m_height"), juce::String (side));
                else
                    EXPECT_EQ (keysOf (set), juce::StringArray ({ "m_data", "c_data" }));

                auto readMask = SxRef<SxImageAlphaByte>::adopt (SxImageAlphaByte::loadFromPropertySet (set, "m", raw));
                auto readColour = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::loadFromPropertySet (set, "c", raw));
                ASSERT_TRUE (readMask && readColour);
                EXPECT_EQ (readMask->getWidth(), w);
                EXPECT_EQ (readMask->getHeight(), h);
                EXPECT_EQ (readColour->getWidth(), w);
                EXPECT_EQ (readColour->getHeight(), h);
                // Compared inside EXPECT_TRUE so that a failure does not print the two large
                // vectors.
                EXPECT_TRUE (pixelsOf (*readMask, 1) == pixelsOf (*mask, 1));
                EXPECT_TRUE (pixelsOf (*readColour, 4) == pixelsOf (*colour, 4));
            }
}

// An image too large for 16-bit sizes stores 0 in both of them and puts its true sizes in the
// 32-bit fields behind. A reader that knows only the short fields then sees an empty image instead
// of a wrong size.
TEST (ImageStoredFormsPropertySet, LargeImageBlockShowsSixteenBitReadersAnEmptyImage)
{
    SxPropertySet set;
    SxImageAlphaByte (40000, 2).saveToPropertySet (set, "k", false);
    juce::MemoryBlock zipped;
    ASSERT_TRUE (zipped.fromBase64Encoding (set.getValue ("k_data")));
    const auto block = inflate (zipped.getData(), zipped.getSize());
    // The 13 bytes are the flag, two 16-bit zeros and two 32-bit sizes: 1 + 4 + 8. The 80000 are
    // 40000 x 2 mask bytes. 40000 is 0x9C40, stored as 40 9C 00 00.
    ASSERT_EQ (block.size(), 13u + 80000u);
    EXPECT_EQ (Bytes (block.begin(), block.begin() + 13),
               (Bytes { 0, 0, 0, 0, 0, 0x40, 0x9C, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00 }));
}

// The set starts with entries of both forms. A refused save has to remove them whichever form was
// asked for, or a later load would return an older image under this key.
TEST (ImageStoredFormsPropertySet, ImageBeyondTheLargestIsNotStored)
{
    for (const bool raw : { true, false })
    {
        SCOPED_TRACE (raw ? "raw" : "compressed");
        SxPropertySet set;
        set.setString ("k_width", "1");
        set.setString ("k_data", "stale");
        auto wide = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (ImageStoredForms::maxStoredSide + 1, 1));
        EXPECT_FALSE (wide->saveToPropertySet (set, "k", raw));
        EXPECT_EQ (set.getAllProperties().size(), 0); // no stale entry stands for it
    }
}

// A stream may hold the zlib block bare or behind "IMAG" and a 32-bit length. Both give the same
// pixels, but a block of zero width gives null when tagged and an empty image when bare.
TEST (ImageStoredFormsStream, TaggedAndUntaggedBlocks)
{
    const Bytes plain { 0x00, 0x02, 0x00, 0x01, 0x00, 0xFF, 0x01, 0x02, 0x03, 0x80, 0x04, 0x05, 0x06 };
    const Bytes zeroWidth { 0x00, 0x00, 0x00, 0x00, 0x00 };

    // writeInt stores the length little-endian; it counts the compressed bytes only, without the
    // tag or the length itself.
    auto tagged = [] (const juce::MemoryBlock& block) {
        juce::MemoryOutputStream out;
        out.write ("IMAG", 4);
        out.writeInt ((int) block.getSize());
        out << block;
        return out.getMemoryBlock();
    };

    {
        const auto stream = tagged (deflate (plain));
        juce::MemoryInputStream in (stream, false);
        auto image = SxRef<SxImageRgbaBytes>::adopt (readImageBlock (in));
        ASSERT_TRUE (image);
        EXPECT_EQ (pixelsOf (*image, 4), (Bytes { 255, 1, 2, 3, 128, 4, 5, 6 }));
    }
    {
        const auto stream = tagged (deflate (zeroWidth));
        juce::MemoryInputStream in (stream, false);
        EXPECT_EQ (readImageBlock (in), nullptr);
    }
    {
        const auto stream = deflate (zeroWidth);
        juce::MemoryInputStream in (stream, false);
        auto image = SxRef<SxImageRgbaBytes>::adopt (readImageBlock (in));
        ASSERT_TRUE (image);
        EXPECT_EQ (image->getWidth(), 0);
        EXPECT_EQ (image->getData(), nullptr);
    }
    {
        // The flag byte never reverses pixels here.
        Bytes flagged = plain;
        flagged[0] = 1;
        const auto stream = deflate (flagged);
        juce::MemoryInputStream in (stream, false);
        auto image = SxRef<SxImageRgbaBytes>::adopt (readImageBlock (in));
        ASSERT_TRUE (image);
        EXPECT_EQ (pixelsOf (*image, 4), (Bytes { 255, 1, 2, 3, 128, 4, 5, 6 }));
    }
}

// Lengths and sizes in a damaged stream must not drive the amount of work: the claims are enormous
// while the data is a few bytes.
TEST (ImageStoredFormsStream, DamagedStreamsGiveNullQuickly)
{
    struct Case { const char* name; Bytes bytes; };
    const auto huge = deflate ({ 0x00, 0xFF, 0x7F, 0xFF, 0x7F });
    Bytes hugeTagged { 'I', 'M', 'A', 'G', 0, 0, 0, 0 };
    // Only the lowest length byte is filled in, which is enough because five bytes deflate to far
    // fewer than 256.
    hugeTagged[4] = (uint8_t) huge.getSize();
    hugeTagged.insert (hugeTagged.end(), (const uint8_t*) huge.getData(), (const uint8_t*) huge.getData() + huge.getSize());

    const Case cases[] = {
        { "tag with length 2^31-1 and no data", { 'I', 'M', 'A', 'G', 0xFF, 0xFF, 0xFF, 0x7F } },
        { "tag with negative length", { 'I', 'M', 'A', 'G', 0xFF, 0xFF, 0xFF, 0xFF, 1, 2 } },
        { "tag cut inside length", { 'I', 'M', 'A', 'G', 0x10 } },
        { "tagged block claiming 32767 x 32767", hugeTagged },
        { "untagged block claiming 32767 x 32767", Bytes ((const uint8_t*) huge.getData(), (const uint8_t*) huge.getData() + huge.getSize()) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryInputStream in (c.bytes.data(), c.bytes.size(), false);
        const auto start = std::chrono::steady_clock::now();
        auto image = SxRef<SxImageRgbaBytes>::adopt (readImageBlock (in));
        // Null and an image without pixels both pass here; what matters is that no pixels are made
        // up.
        EXPECT_TRUE (! image || image->getData() == nullptr);
        // Inflating a claimed 32767 x 32767 would take minutes: a generous bound, for that hang only.
        EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (60));
    }
}

// The file form is plainer than the block: 16-bit width and height, then A, R, G, B pixels, with
// no flag byte and no compression.
TEST (ImageStoredFormsAppFile, HandMadeFileReadsBackAndIsDeletedOnlyWhenAsked)
{
    ScopedTemporaryHome home;
    const auto file = ImageStoredForms::getAppSupportFile (ImageStoredForms::originalPhotoFileName);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    EXPECT_TRUE (file.getFullPathName().startsWith (home.getFolder().getFullPathName()));
    EXPECT_TRUE (file.getFullPathName().endsWith ("/origBeforeEdit.tmp"));

    const uint8_t bytes[] = { 0x02, 0x00, 0x01, 0x00, 255, 1, 2, 3, 128, 4, 5, 6 };
    ASSERT_TRUE (file.replaceWithData (bytes, sizeof (bytes)));

    // Starts at 5 x 5 so that the load has to replace both the size and the pixels already there.
    SxImageRgbaBytes image (5, 5);
    EXPECT_TRUE (image.loadFromAppSupportFile ("origBeforeEdit.tmp", false));
    EXPECT_EQ (image.getWidth(), 2);
    EXPECT_EQ (image.getHeight(), 1);
    // An image loaded from a property set takes a fresh id, but one filled from a file has an
    // empty id.
    EXPECT_EQ (image.getId(), "");
    EXPECT_TRUE (image.ownsPixels());
    EXPECT_EQ (pixelsOf (image, 4), (Bytes { 255, 1, 2, 3, 128, 4, 5, 6 }));
    EXPECT_TRUE (file.existsAsFile());

    SxImageRgbaBytes again;
    EXPECT_TRUE (again.loadFromAppSupportFile ("origBeforeEdit.tmp", true));
    EXPECT_FALSE (file.existsAsFile());

    // Missing file: false, no pixels; the delete-after flag deletes nothing else.
    EXPECT_FALSE (again.loadFromAppSupportFile ("origBeforeEdit.tmp", true));
    // The image still held the 2 x 1 photo from the load before, so null here shows that a failed
    // load drops the old pixels.
    EXPECT_EQ (again.getData(), nullptr);
}

TEST (ImageStoredFormsAppFile, PhotoRoundTripsUnderTemporaryHome)
{
    ScopedTemporaryHome home;
    auto photo = twoByOne();
    // The data folder is made elsewhere: without it the write fails.
    EXPECT_FALSE (photo->saveToAppSupportFile ("origBeforeEdit.tmp"));

    // The name "x" is arbitrary, as only the parent folder is used.
    ASSERT_TRUE (ImageStoredForms::getAppSupportFile ("x").getParentDirectory().createDirectory());
    EXPECT_TRUE (photo->saveToAppSupportFile ("origBeforeEdit.tmp"));
    const auto file = ImageStoredForms::getAppSupportFile ("origBeforeEdit.tmp");
    EXPECT_EQ (file.getSize(), 4 + 8);

    SxImageRgbaBytes read;
    EXPECT_TRUE (read.loadFromAppSupportFile ("origBeforeEdit.tmp", false));
    EXPECT_EQ (pixelsOf (read, 4), pixelsOf (*photo, 4));

    // Rewriting replaces the file instead of appending to it.
    EXPECT_TRUE (photo->saveToAppSupportFile ("origBeforeEdit.tmp"));
    EXPECT_EQ (file.getSize(), 4 + 8);

    EXPECT_TRUE (deleteAppSupportFile ("origBeforeEdit.tmp"));
    EXPECT_FALSE (file.existsAsFile());
    // Deleting a file that is already gone counts as success, so callers need not check for it
    // first.
    EXPECT_TRUE (deleteAppSupportFile ("origBeforeEdit.tmp"));

    // An empty image writes its sizes alone; reading them back finds no pixels.
    SxImageRgbaBytes empty;
    EXPECT_TRUE (empty.saveToAppSupportFile ("origBeforeEdit.tmp"));
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    // The length is given explicitly because the text consists of zero bytes and would otherwise
    // seem empty.
    EXPECT_EQ (written, juce::MemoryBlock ("\0\0\0\0", 4));
    EXPECT_FALSE (read.loadFromAppSupportFile ("origBeforeEdit.tmp", true));
    EXPECT_TRUE (file.existsAsFile());
}

// Half of the 8 pixel bytes are there. The load counts as a success with the rest zero, and the
// file is therefore deleted as asked.
TEST (ImageStoredFormsAppFile, FileCutInsideItsPixelsKeepsWhatItHolds)
{
    ScopedTemporaryHome home;
    const auto file = ImageStoredForms::getAppSupportFile ("origBeforeEdit.tmp");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const uint8_t bytes[] = { 0x02, 0x00, 0x01, 0x00, 255, 1, 2, 3 };
    ASSERT_TRUE (file.replaceWithData (bytes, sizeof (bytes)));

    SxImageRgbaBytes image (1, 1);
    EXPECT_TRUE (image.loadFromAppSupportFile ("origBeforeEdit.tmp", true));
    EXPECT_EQ (image.getWidth(), 2);
    EXPECT_EQ (image.getHeight(), 1);
    EXPECT_EQ (pixelsOf (image, 4), (Bytes { 255, 1, 2, 3, 0, 0, 0, 0 }));
    EXPECT_FALSE (file.existsAsFile());
}

TEST (ImageStoredFormsAppFile, SixteenBitSizesRefuseLargeAndDamagedImages)
{
    ScopedTemporaryHome home;
    const auto file = ImageStoredForms::getAppSupportFile ("origBeforeEdit.tmp");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    // One more than a signed 16-bit width can hold; written into the two header bytes it would
    // read back as -32768.
    SxImageRgbaBytes wide (32768, 1);
    ASSERT_TRUE (file.replaceWithText ("old photo"));
    EXPECT_FALSE (wide.saveToAppSupportFile ("origBeforeEdit.tmp"));
    EXPECT_FALSE (file.existsAsFile()); // no stale photo stays behind

    struct Case { const char* name; Bytes bytes; };
    // FE FF is -2. The header alone is not accepted, although a file with only some of its pixels
    // is. The last case has four pixel bytes, but claims 1073676289 pixels.
    const Case cases[] = {
        { "negative width", { 0xFE, 0xFF, 0x01, 0x00, 1, 2, 3, 4 } },
        { "zero height", { 0x02, 0x00, 0x00, 0x00 } },
        { "cut inside the header", { 0x02, 0x00, 0x01 } },
        { "sizes without a pixel byte", { 0x02, 0x00, 0x01, 0x00 } },
        { "claims 32767 x 32767", { 0xFF, 0x7F, 0xFF, 0x7F, 1, 2, 3, 4 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        // Starts with a pixel of its own, so the null check below proves that a refused file
        // clears the image.
        SxImageRgbaBytes image (1, 1);
        EXPECT_FALSE (image.loadFromAppSupportFile ("origBeforeEdit.tmp", true));
        EXPECT_EQ (image.getData(), nullptr);
        EXPECT_TRUE (file.existsAsFile()); // deleted only after pixels were read
    }
}
