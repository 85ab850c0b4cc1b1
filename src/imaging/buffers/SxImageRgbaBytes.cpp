/*
 * Builds straight-colour images of four bytes per pixel from framework images, decoder rows, masks
 * and other buffers, and writes them back as premultiplied framework pixels. The constructors that
 * take a size or a source run through the sized one, whose zeroed buffer lets the converters skip
 * fully transparent pixels. Operations that change the size fill another buffer and hand it to
 * adoptPixels, which keeps pointer, size and ownership in step. The id and the on-disk flag
 * together decide whether the destructor deletes a file, so a change to one affects what the other
 * means.
 */
#include "imaging/buffers/SxImageRgbaBytes.h"

#include "imaging/buffers/BoxSpan.h"
#include "imaging/buffers/ImageBridges.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"
#include "imaging/sampling/Resampling.h"
#include "imaging/storage/ImageStoredForms.h"
#include "core/system/AppDataFolder.h"

#include <atomic>
#include <cstring>

namespace
{
    // Atomic so that images created on several threads get different ids; relaxed order is enough
    // because no other data is published through the counter.
    std::atomic<int> nextImageId { 1 };

    // Expects dst to be zeroed and to hold w * h * 4 bytes without row padding. Transparent pixels
    // and unknown formats write nothing and rely on those zeros.
    void convertFrameworkImage (const juce::Image& image, uint8_t* dst)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        const int w = data.width, h = data.height;
        switch (image.getFormat())
        {
            case juce::Image::RGB:
                for (int y = 0; y < h; ++y)
                {
                    const uint8_t* line = data.getLinePointer (y);
                    uint8_t* out = dst + (size_t) y * (size_t) w * 4;
                    for (int x = 0; x < w; ++x, line += data.pixelStride, out += 4)
                    {
                        const auto* p = reinterpret_cast<const juce::PixelRGB*> (line);
                        out[PixelOffset::alpha] = 255;
                        out[PixelOffset::red] = p->getRed();
                        out[PixelOffset::green] = p->getGreen();
                        out[PixelOffset::blue] = p->getBlue();
                    }
                }
                break;

            case juce::Image::ARGB:
                for (int y = 0; y < h; ++y)
                {
                    const uint8_t* line = data.getLinePointer (y);
                    uint8_t* out = dst + (size_t) y * (size_t) w * 4;
                    for (int x = 0; x < w; ++x, line += data.pixelStride, out += 4)
                    {
                        const auto* p = reinterpret_cast<const juce::PixelARGB*> (line);
                        const unsigned a = p->getAlpha();
                        if (a == 0)
                            continue; // stays all zero
                        out[PixelOffset::alpha] = (uint8_t) a;
                        if (a == 255)
                        {
                            out[PixelOffset::red] = p->getRed();
                            out[PixelOffset::green] = p->getGreen();
                            out[PixelOffset::blue] = p->getBlue();
                        }
                        else
                        {
                            // Undoes the premultiplication, truncating: a stored 64 at alpha 128
                            // gives 64 * 255 / 128 = 127. The limit catches colour stored above
                            // its alpha, where 200 at alpha 128 would give 398 and wrap in a byte.
                            out[PixelOffset::red] = (uint8_t) juce::jmin (255u, p->getRed() * 255u / a);
                            out[PixelOffset::green] = (uint8_t) juce::jmin (255u, p->getGreen() * 255u / a);
                            out[PixelOffset::blue] = (uint8_t) juce::jmin (255u, p->getBlue() * 255u / a);
                        }
                    }
                }
                break;

            case juce::Image::SingleChannel:
                for (int y = 0; y < h; ++y)
                {
                    const uint8_t* line = data.getLinePointer (y);
                    uint8_t* out = dst + (size_t) y * (size_t) w * 4;
                    for (int x = 0; x < w; ++x, line += data.pixelStride, out += 4)
                    {
                        out[PixelOffset::alpha] = 255;
                        out[PixelOffset::red] = out[PixelOffset::green] = out[PixelOffset::blue] = *line;
                    }
                }
                break;

            case juce::Image::UnknownFormat:
            default:
                break;
        }
    }
}

SxImageRgbaBytes::SxImageRgbaBytes()
{
    takeNewId();
}

SxImageRgbaBytes::SxImageRgbaBytes (int w, int h)
{
    pixels = allocateZeroed (w, h, 4);
    width = w;
    height = h;
    ownsData = true;
    takeNewId();
}

SxImageRgbaBytes::SxImageRgbaBytes (const juce::Image& image)
    : SxImageRgbaBytes (image.getWidth(), image.getHeight())
{
    if (image.isValid())
        convertFrameworkImage (image, pixels);
}

// The source must have four bytes per pixel, since that many are read for each one. The copy takes
// its own id and starts with the on-disk flag off, so destroying it does not delete a file
// belonging to the source.
SxImageRgbaBytes::SxImageRgbaBytes (const SxSmartPtr& other)
    : SxImageRgbaBytes (other.getWidth(), other.getHeight())
{
    if (other.getData() != nullptr)
        std::memcpy (pixels, other.getData(), getPixelCount() * 4);
}

SxImageRgbaBytes::SxImageRgbaBytes (const DecodedRgbaRows& rows)
    : SxImageRgbaBytes (rows.width, rows.height)
{
    if (rows.data == nullptr)
        return;
    for (int y = 0; y < height; ++y)
    {
        // Source rows may be padded, so they are located by rowStride, while the rows of this
        // image follow each other directly.
        const uint8_t* in = rows.data + rows.rowStride * (size_t) y;
        uint8_t* out = getRow (y);
        for (int x = 0; x < width; ++x, in += 4, out += 4)
        {
            const uint8_t a = rows.hasAlpha ? in[3] : 255;
            if (a == 0)
                continue;
            out[PixelOffset::alpha] = a;
            if (a == 255)
            {
                out[PixelOffset::red] = in[0];
                out[PixelOffset::green] = in[1];
                out[PixelOffset::blue] = in[2];
            }
            else
            {
                out[PixelOffset::red] = mulDiv255 (in[0], a);
                out[PixelOffset::green] = mulDiv255 (in[1], a);
                out[PixelOffset::blue] = mulDiv255 (in[2], a);
            }
        }
    }
}

SxImageRgbaBytes::~SxImageRgbaBytes()
{
    // Buffers that are not owned are left to their owner; the pointer is merely dropped.
    if (ownsData)
        freePixels (pixels);
    pixels = nullptr;
    // The file is found by the id, so a setId call after setOnDisk (true) changes which file is
    // deleted here. An empty id names no file and is skipped.
    if (onDisk && id.isNotEmpty())
        AppDataFolder::getApplicationDataFile (id).deleteFile();
}

void SxImageRgbaBytes::adoptPixels (uint8_t* newPixels, int newWidth, int newHeight) noexcept
{
    // Handing back the current buffer must not free it. The image owns whatever it holds
    // afterwards, including null, which can be freed without effect.
    if (ownsData && newPixels != pixels)
        freePixels (pixels);
    pixels = newPixels;
    width = newWidth;
    height = newHeight;
    ownsData = true;
}

int SxImageRgbaBytes::peekNextId() noexcept
{
    return nextImageId.load (std::memory_order_relaxed);
}

void SxImageRgbaBytes::takeNewId()
{
    // fetch_add returns the value before the increment, so the first image gets "1" and peekNextId
    // then returns 2.
    id = juce::String (nextImageId.fetch_add (1, std::memory_order_relaxed));
}

//==============================================================================================
// Stored forms

bool SxImageRgbaBytes::saveToPropertySet (SxPropertySet& set, const juce::String& key, bool raw) const
{
    return ImageStoredForms::save (*this, set, key, raw);
}

SxImageRgbaBytes* SxImageRgbaBytes::loadFromPropertySet (const SxPropertySet& set, const juce::String& key, bool raw)
{
    // The reference releases the new image when loading fails; detach passes its count to the
    // caller on success.
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes());
    return ImageStoredForms::load (*image, set, key, raw) ? image.detach() : nullptr;
}

bool SxImageRgbaBytes::saveToAppSupportFile (const juce::String& name) const
{
    return ImageStoredForms::writeAppSupportFile (*this, name);
}

bool SxImageRgbaBytes::loadFromAppSupportFile (const juce::String& name, bool deleteAfter)
{
    // The old state goes before the file is read, so a failed load leaves an empty 0 x 0 image
    // without an id. Clearing the on-disk flag also means that the file named by the old id is no
    // longer deleted on destruction.
    adoptPixels (nullptr, 0, 0);
    id = {};
    onDisk = false;

    int w = 0, h = 0;
    uint8_t* newPixels = ImageStoredForms::readAppSupportFile (name, w, h);
    if (newPixels == nullptr)
        return false;
    adoptPixels (newPixels, w, h);
    if (deleteAfter)
        ImageStoredForms::getAppSupportFile (name).deleteFile();
    return true;
}

//==============================================================================================
// Pixels from a mask

void SxImageRgbaBytes::setFromGray (const SxImageAlphaByte& mask) noexcept
{
    if (isEmpty() || mask.isEmpty())
        return;
    const int w = std::min (width, mask.getWidth()), h = std::min (height, mask.getHeight());
    forRows (wholeSpan (w, h), [&] (int y)
    {
        const uint8_t* in = mask.getRow (y);
        uint8_t* out = getRow (y);
        for (int x = 0; x < w; ++x)
        {
            const uint32_t v = in[x];
            // On a little-endian machine the lowest byte comes first in memory and lands on alpha:
            // v = 16 gives 0x101010FF, stored as FF 10 10 10.
            const uint32_t packed = 255u | (v << 8) | (v << 16) | (v << 24);
            std::memcpy (out + (size_t) x * 4, &packed, 4);
        }
    });
}

void SxImageRgbaBytes::setChannelFromAlpha (const SxImageAlphaByte& mask, int channel) noexcept
{
    jassert (mask.getWidth() == width && mask.getHeight() == height);
    if (isEmpty() || mask.isEmpty())
        return;
    const int offset = channel == 0 ? PixelOffset::alpha
                     : channel == 1 ? PixelOffset::red
                     : channel == 2 ? PixelOffset::green : PixelOffset::blue;
    // The assertion above vanishes in release builds, so the common size keeps both row pointers
    // inside their buffers.
    const int w = std::min (width, mask.getWidth()), h = std::min (height, mask.getHeight());
    forRows (wholeSpan (w, h), [&] (int y)
    {
        const uint8_t* in = mask.getRow (y);
        uint8_t* out = getRow (y) + offset;
        for (int x = 0; x < w; ++x)
            out[(size_t) x * 4] = in[x];
    });
}

//==============================================================================================
// Resampling

void SxImageRgbaBytes::resize (int newWidth, int newHeight, int kind)
{
    // Resampling reads this image while it writes, so the result needs a buffer of its own. The
    // temporary uses up an id from the counter, but this image keeps its own.
    SxImageRgbaBytes temporary (newWidth, newHeight);
    if (kind != resampleNone)
    {
        // Only the width decides: 100 to 50 columns takes the box average even if the height
        // grows, and an unchanged width takes bilinear.
        if (kind == resampleBoxOrBilinear)
            kind = width > newWidth ? resampleBoxAverage : resampleBilinear;
        // Box edges are inclusive, so the last column is width - 1 and not width.
        resampleBox (temporary, *this, SxBox (0.0f, 0.0f, (float) (width - 1), (float) (height - 1)),
                     SxBox (0.0f, 0.0f, (float) (newWidth - 1), (float) (newHeight - 1)), kind);
    }
    adoptPixels (temporary.pixels, temporary.width, temporary.height);
    // The buffer now belongs to this image; without this line the temporary's destructor would
    // free it a second time.
    temporary.pixels = nullptr;
}

void SxImageRgbaBytes::cropToBox (const SxBox& box, int kind)
{
    // A box narrower than one pixel gives an empty image rather than a negative size.
    const int bw = std::max (BoxSpanDetail::truncIndex (box.maxX - box.minX + 1.0f, 0), 0);
    // Edges are inclusive, hence the added one: minY 10 and maxY 19 give 10 rows.
    const int bh = std::max (BoxSpanDetail::truncIndex (box.maxY - box.minY + 1.0f, 0), 0);
    SxImageRgbaBytes temporary (bw, bh);

    // This default stays in use for an image without columns or rows, where the aspect below would
    // divide by zero.
    SxBox target (0.0f, 0.0f, (float) (width - 1), (float) (height - 1));
    if (width != 0 && height != 0)
    {
        const double aspect = (double) width / (double) height;
        double filledW = bw, filledH = bw / aspect;
        // Picks the side that makes the picture cover the box. For a 200 x 100 image and a box
        // from 0 to 99 both ways, 100 > 100 / 2, so the picture is placed at 200 x 100. Its left
        // edge is 0 - (200 - 100) / 2 = -50, and columns -50 to 149 are centred over the 100
        // visible ones.
        if ((double) bh > (double) bw / aspect)
        {
            filledW = bh * aspect;
            filledH = bh;
        }
        const double left = (double) box.minX - (filledW - bw) / 2.0;
        const double top = (double) box.minY - (filledH - bh) / 2.0;
        target = SxBox ((float) left, (float) top, (float) (left + filledW - 1.0), (float) (top + filledH - 1.0));
    }
    resampleBox (temporary, *this, SxBox (0.0f, 0.0f, (float) (width - 1), (float) (height - 1)), target, kind);
    adoptPixels (temporary.pixels, temporary.width, temporary.height);
    temporary.pixels = nullptr;
}

//==============================================================================================
// Framework images

void SxImageRgbaBytes::toImage (juce::Image& output) const
{
    output = juce::Image (juce::ImagePixelData::Ptr (new ImageRGBAPixelData (*this)));
}

void SxImageRgbaBytes::copyToImage (juce::Image& target, SxBox& box, bool notify) const
{
    // Clipping comes before the early return, so the caller's box is changed even when nothing is
    // drawn.
    clipRectToBounds (box, SxBox (0.0f, 0.0f, (float) (width - 1), (float) (height - 1)));
    if (! target.isValid() || pixels == nullptr)
        return;
    {
        // The inner block closes the pixel access before the change message goes out, so listeners
        // do not run while the bitmap is still open.
        const juce::Image::BitmapData data (target, 0, 0, target.getWidth(), target.getHeight(), juce::Image::BitmapData::readWrite);
        copyToBitmap (data, box);
    }
    if (notify)
        target.getPixelData()->sendDataChangeMessage();
}

void SxImageRgbaBytes::copyToBitmap (const juce::Image::BitmapData& target, const SxBox& box) const
{
    if (pixels == nullptr || target.data == nullptr || target.pixelFormat != juce::Image::ARGB)
        return;
    // The parameter is const, so the clipping works on a copy.
    SxBox clipped = box;
    clipRectToBounds (clipped, SxBox (0.0f, 0.0f, (float) (width - 1), (float) (height - 1)));
    // The box is also kept inside the target, which may be smaller than this image.
    const BoxSpan span = boxSpan (clipped).clippedTo (width, height).clippedTo (target.width, target.height);
    if (span.isEmpty())
        return;
    for (int y = span.top; y <= span.bottom; ++y)
    {
        const uint8_t* in = getRow (y) + (size_t) span.left * 4;
        uint8_t* out = target.getPixelPointer (span.left, y);
        for (int x = span.left; x <= span.right; ++x, in += 4, out += target.pixelStride)
        {
            // Worked values for the step below: 200 at alpha 128 gives (25600 + 127) >> 8 = 100.
            // At alpha 255, 100 stays 100 and 255 becomes 254. A result never exceeds its alpha,
            // as premultiplied pixels require.
            const uint32_t a = in[PixelOffset::alpha];
            if (a == 0)
            {
                // The target is replaced and not blended, so a transparent source pixel erases
                // what was there.
                std::memset (out, 0, 4);
                continue;
            }
            // Divides by 256 with a bias of 127.
            out[FrameworkPixelOffset::blue] = (uint8_t) ((in[PixelOffset::blue] * a + 127) >> 8);
            out[FrameworkPixelOffset::green] = (uint8_t) ((in[PixelOffset::green] * a + 127) >> 8);
            out[FrameworkPixelOffset::red] = (uint8_t) ((in[PixelOffset::red] * a + 127) >> 8);
            out[FrameworkPixelOffset::alpha] = (uint8_t) a;
        }
    }
}

void SxImageRgbaBytes::copyToImage (juce::Image& target, const SxBox& box, bool notify) const
{
    // The other overload clips its box in place; the copy keeps the caller's box unchanged.
    SxBox copy = box;
    copyToImage (target, copy, notify);
}
