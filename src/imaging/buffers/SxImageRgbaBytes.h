#pragma once

#include "imaging/buffers/SxSmartPtr.h"

class SxPropertySet;
class SxImageAlphaByte;

// 8-bit colour image: 4 bytes per pixel in memory order alpha, red, green, blue, straight colour
// (pictures decoded with partial transparency arrive premultiplied, see DecodedRgbaRows).
// Each construction takes a new id: the decimal value of a process-wide counter starting at 1.
class SxImageRgbaBytes : public SxSmartPtr
{
public:
    // Rows of straight R, G, B, A bytes handed over by an image decoder.
    struct DecodedRgbaRows
    {
        const uint8_t* data = nullptr;
        int width = 0;
        int height = 0;
        size_t rowStride = 0;      // bytes from one row to the next
        bool hasAlpha = true;      // false: the alpha bytes are ignored and every pixel is opaque
    };

    SxImageRgbaBytes();                                   // empty: no pixels, 0 x 0, does not own
    SxImageRgbaBytes (int width, int height);             // zero-filled, owns its pixels
    explicit SxImageRgbaBytes (const juce::Image& image); // converted from a framework image
    explicit SxImageRgbaBytes (const SxSmartPtr& other);  // copy of another 4-byte buffer
    SxImageRgbaBytes (const SxImageRgbaBytes& other) : SxImageRgbaBytes (static_cast<const SxSmartPtr&> (other)) {}
    SxImageRgbaBytes& operator= (const SxImageRgbaBytes&) = delete;

    // Drawn from decoded rows as the system bitmap context would: opaque pixels keep their colour,
    // partly transparent ones arrive premultiplied, fully transparent ones are all zero.
    explicit SxImageRgbaBytes (const DecodedRgbaRows& rows);

    ~SxImageRgbaBytes() override;

    static SxImageRgbaBytes* clone (const SxSmartPtr& source) { return new SxImageRgbaBytes (source); }

    const juce::String& getId() const noexcept { return id; }
    void setId (const juce::String& newId) { id = newId; }
    bool ownsPixels() const noexcept { return ownsData; }
    bool isOnDisk() const noexcept { return onDisk; }
    void setOnDisk (bool shouldDeleteFileOnDestruction) noexcept { onDisk = shouldDeleteFileOnDestruction; }

    // Replaces the buffer with one from allocateZeroed (the old one is freed when owned).
    void adoptPixels (uint8_t* newPixels, int newWidth, int newHeight) noexcept;

    // Stored forms (written and read by ImageStoredForms). In a property set under key k: raw, k + "_width", k + "_height"
    // and k + "_data" (pixel bytes as base-64 text); compressed, only k + "_data" (a zlib image block).
    // Any size up to the largest stored image round-trips in both forms; beyond it false, with no entry
    // left under k.
    virtual bool saveToPropertySet (SxPropertySet& set, const juce::String& key, bool raw) const;
    // A new image (count 1, new id) or null; see ImageStoredForms.h for what is refused.
    static SxImageRgbaBytes* loadFromPropertySet (const SxPropertySet& set, const juce::String& key, bool raw);

    // Raw file in the application's data folder: int16 width, int16 height, the pixels as in memory.
    // True when the pixel bytes were written (a 0 x 0 image writes the sizes alone); false for a side
    // above 32767.
    bool saveToAppSupportFile (const juce::String& name) const;
    // Replaces this image's pixels from the file (the id becomes empty); true when pixels were read (a
    // file cut inside its pixels leaves the rest zero).
    // The file is deleted afterwards only when deleteAfter is set and pixels were read.
    bool loadFromAppSupportFile (const juce::String& name, bool deleteAfter);

    // Each pixel becomes opaque grey of the mask value, over the columns and rows both have.
    void setFromGray (const SxImageAlphaByte& mask) noexcept;
    // Copies each mask byte into one channel: 0 alpha, 1 red, 2 green, any other blue.
    void setChannelFromAlpha (const SxImageAlphaByte& mask, int channel) noexcept;

    // The whole picture resampled to the new size (kinds as resampleBox; 4 picks box average when the
    // width shrinks, else bilinear; 50 gives a zero-filled image). Id and flags stay.
    void resize (int newWidth, int newHeight, int kind);
    // Replaces the image by one of the box's size that the whole old picture covers, aspect kept, centred
    // and shifted by the box's left and top.
    void cropToBox (const SxBox& box, int kind);

    // output becomes a framework image over a premultiplied copy of this image (ImageBridges.h).
    void toImage (juce::Image& output) const;
    // Writes the box's pixels, premultiplied, into an ARGB target at the same coordinates. The box is
    // clipped in place to this image (the unset or all-zero box becomes the whole image); writing is
    // also kept inside the target. Targets of other formats are left unchanged. notify sends the
    // target's change message.
    void copyToImage (juce::Image& target, SxBox& box, bool notify) const;
    void copyToImage (juce::Image& target, const SxBox& box, bool notify) const;
    // The same into an ARGB target's pixels opened by the caller. Several threads may write disjoint
    // boxes through one BitmapData; opening one per thread is not safe, since the framework tells the
    // image's listeners from every writable opening, and its listener list takes one thread at a time.
    void copyToBitmap (const juce::Image::BitmapData& target, const SxBox& box) const;

    // The next id the counter will hand out (tests).
    static int peekNextId() noexcept;

private:
    void takeNewId();

    bool ownsData = false;
    bool onDisk = false;
    juce::String id;
};
