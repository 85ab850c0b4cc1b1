#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// A photo's EXIF data as it was read: the TIFF-structured block (byte-order mark first, without the
// "Exif\0\0" prefix of a JPEG APP1 segment), kept as bytes so that every saved file can carry it. Parsing
// and writing go through exiv2; its messages go to the developer log, area "Exif". Orientation and every
// other tag stay as read; only the resolution and pixel-size tags are replaced when the record is written
// into a new file, so that they agree with that file.
class ExifRecord
{
public:
    ExifRecord() = default;

    bool isEmpty() const noexcept { return block.getSize() == 0; }
    const juce::MemoryBlock& getBlock() const noexcept { return block; }

    // The EXIF data of an image file (JPEG, PNG, TIFF, JPEG 2000, camera raw, ...) read by content; an
    // empty record when the file is missing, does not parse or has no EXIF data.
    static ExifRecord readFromFile (const juce::File& file);
    static ExifRecord readFromFileData (const void* data, size_t size);

    // A record over a TIFF-structured block (with or without the "Exif\0\0" prefix); empty when exiv2 does
    // not parse it or it holds no tag.
    static ExifRecord fromBlock (const void* data, size_t size);

    // The tag's value as text ("Exif.Image.Orientation" ...), or empty when absent.
    juce::String getTag (const char* key) const;

    // Adds this record to an image file that exists (any format exiv2 writes: JPEG, PNG, TIFF, JPEG 2000),
    // keeping the file's pixels. The resolution tags become dpiX and dpiY per inch; "PixelXDimension" and
    // "PixelYDimension", when present, become width and height. An empty record leaves the file alone.
    // False when exiv2 cannot open or write the file; the file may then have changed, so callers write
    // into a temporary file.
    bool writeInto (const juce::File& file, float dpiX, float dpiY, int width, int height) const;

private:
    juce::MemoryBlock block;
};
