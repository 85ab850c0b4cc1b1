#pragma once

#include "imaging/input/decoders/DecodedImage.h"

#include <juce_core/juce_core.h>

class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxPropertySet;

// How images leave memory besides the property-set entries declared on the image classes:
//
// Compressed image block (zlib, level 9), before compression:
//   uint8 flag (written 0; the colour property-set reader reverses the 4 bytes of every pixel when it
//   is not 0), int16 width, int16 height, then the pixels row by row as in memory. An image with a side
//   above maxSide is written with both int16 sizes 0 followed by int32 width and int32 height (a reader
//   of the 16-bit sizes alone sees an empty image).
// Image in a stream (oldest project form, read only): optional "IMAG" + int32 length + block,
//   or the block directly.
// Application data file: int16 width, int16 height, the pixels of an SxImageRgbaBytes as in memory.
//
// Damaged input is refused rather than trusted: a negative or non-finite size, a size beyond the largest
// stored image, or a compressed block far too small to inflate to its stated size gives null (or false)
// before anything is allocated. The raw property-set form with sizes in range is never null: pixel text
// that is missing, short or undecodable leaves the pixels it does not cover zero.
namespace ImageStoredForms
{
    // Largest side that 16-bit sizes hold (the application data file; the block's short sizes).
    constexpr int maxSide = 32767;

    // The largest image the property-set forms store and read: the largest photo the application opens.
    constexpr int maxStoredSide = DecodedImage::maxSide;
    constexpr int64_t maxStoredPixels = DecodedImage::maxPixels;
    static_assert (maxStoredSide < 1000000, "raw sizes are stored as six-digit float text");

    // True for sides 0 .. maxStoredSide within maxStoredPixels.
    bool storedSizeFits (int64_t width, int64_t height) noexcept;

    // Deflate expands at most about 1032:1, so a block shorter than this share of its pixels is damaged.
    constexpr int64_t maxInflateRatio = 1032;

    // The application data file used to keep the opened photo.
    inline const char* const originalPhotoFileName = "origBeforeEdit.tmp";

    juce::File getAppSupportFile (const juce::String& name);

    // The property-set forms of a colour image (4 bytes per pixel) and a mask (1 byte), behind the
    // image classes' saveToPropertySet and loadFromPropertySet. load replaces the image's pixels and
    // is false for a missing or damaged form.
    bool save (const SxImageRgbaBytes& image, SxPropertySet& set, const juce::String& key, bool raw);
    bool save (const SxImageAlphaByte& mask, SxPropertySet& set, const juce::String& key, bool raw);
    bool load (SxImageRgbaBytes& image, const SxPropertySet& set, const juce::String& key, bool raw);
    bool load (SxImageAlphaByte& mask, const SxPropertySet& set, const juce::String& key, bool raw);

    // The application data file of an image: true when the pixel bytes were written (a 0 x 0 image gives
    // the 4-byte header alone); false for a side above maxSide or a size without pixels (a partial file is
    // deleted).
    bool writeAppSupportFile (const SxImageRgbaBytes& image, const juce::String& name);
    // Its pixels (from SxSmartPtr::allocateZeroed) and size, or null for a missing or damaged file or
    // one without a pixel byte. A file cut inside its pixels gives the bytes it holds, the rest zero.
    uint8_t* readAppSupportFile (const juce::String& name, int& width, int& height);
}

// Reads an image in the oldest project form's stream layout; a new image (count 1) or null.
// Tagged: null when a size is 0, missing or negative. Untagged: an image also when a size is 0 or
// missing (then without pixels). The untagged form reads ahead, so the stream position after it is
// not defined.
SxImageRgbaBytes* readImageBlock (juce::InputStream& stream);

// Deletes the application data file of that name when it exists; true when no such file remains.
bool deleteAppSupportFile (const juce::String& name);
