/*
 * Holds the one-byte-per-pixel image: how it is allocated, filled from a framework image, painted
 * in boxes, given other pixels and freed. The constructor that takes a framework image first runs
 * the sizing constructor, so it writes into zeroed memory. The object owns its pixel block, which
 * the destructor and adoptPixels release through freePixels.
 */
#include "imaging/SxImageAlphaByte.h"

#include "imaging/SxGeometry.h"

#include <cstring>

SxImageAlphaByte::SxImageAlphaByte (int w, int h)
{
    pixels = allocateZeroed (w, h, 1);
    width = w;
    height = h;
}

SxImageAlphaByte::SxImageAlphaByte (const juce::Image& image)
    : SxImageAlphaByte (image.getWidth(), image.getHeight())
{
    // Without a valid image there is nothing to read, and the zeroed pixels stand.
    if (! image.isValid())
        return;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto format = image.getFormat();
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* line = data.getLinePointer (y);
        uint8_t* out = getRow (y);
        for (int x = 0; x < width; ++x, line += data.pixelStride)
        {
            if (format == juce::Image::RGB)
            {
                const auto* p = reinterpret_cast<const juce::PixelRGB*> (line);
                out[x] = (uint8_t) ((p->getRed() + p->getGreen() + p->getBlue()) / 3);
            }
            else if (format == juce::Image::ARGB)
            {
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (line);
                // The framework stores ARGB colour premultiplied, so the grey already falls with
                // alpha: white at alpha 128 gives 128, not 255.
                out[x] = p->getAlpha() == 0 ? 0 : (uint8_t) ((p->getRed() + p->getGreen() + p->getBlue()) / 3);
            }
            else if (format == juce::Image::SingleChannel)
            {
                out[x] = *line;
            }
        }
    }
}

SxImageAlphaByte::~SxImageAlphaByte()
{
    freePixels (pixels);
    pixels = nullptr;
}

void SxImageAlphaByte::fillBox (const SxBox& box, uint8_t value) noexcept
{
    // Both corners are inclusive: minX 2 and maxX 5 set 4 bytes a row. Nothing is clipped here, so
    // the box must lie inside the image.
    const int left = (int) box.minX, top = (int) box.minY, right = (int) box.maxX, bottom = (int) box.maxY;
    if (right < left || bottom < top)
        return;
    for (int y = top; y <= bottom; ++y)
        std::memset (getRow (y) + left, value, (size_t) (right - left + 1));
}

void SxImageAlphaByte::adoptPixels (uint8_t* newPixels, int newWidth, int newHeight) noexcept
{
    // Adopting the block already held must not free it, as when only the dimensions change.
    if (newPixels != pixels)
        freePixels (pixels);
    pixels = newPixels;
    width = newWidth;
    height = newHeight;
}
