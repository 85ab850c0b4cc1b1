/*
 * Keeps one byte per pixel in a zero-filled buffer and converts it from and to framework images.
 * Colour is reduced to a grey average on construction, and toImage spreads each byte over the
 * three colour channels again. Storage in property sets is left to ImageStoredForms. The buffer
 * moves in and out whole through adoptPixels and detachPixels, which change pointer and size
 * together because row addresses are computed from the width.
 */
#include "imaging/buffers/SxImageAlphaByte.h"

#include "imaging/buffers/ImageBridges.h"
#include "imaging/geometry/SxGeometry.h"
#include "imaging/storage/ImageStoredForms.h"

#include <cstring>
#include <utility>

SxImageAlphaByte::SxImageAlphaByte (int w, int h)
{
    pixels = allocateZeroed (w, h, 1);
    width = w;
    height = h;
}

SxImageAlphaByte::SxImageAlphaByte (const juce::Image& image)
    : SxImageAlphaByte (image.getWidth(), image.getHeight())
{
    // The delegated constructor has already made a zeroed buffer of the image's size, so returning
    // here leaves a valid mask.
    if (! image.isValid())
        return;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    // Walks every pixel of the framework image with the conversion of its format.
    auto convert = [&] (auto&& greyOf)
    {
        for (int y = 0; y < height; ++y)
        {
            const uint8_t* line = data.getLinePointer (y);
            uint8_t* out = getRow (y);
            for (int x = 0; x < width; ++x, line += data.pixelStride)
                out[x] = greyOf (line);
        }
    };

    switch (image.getFormat())
    {
        case juce::Image::RGB:
            convert ([] (const uint8_t* p)
            {
                const auto* px = reinterpret_cast<const juce::PixelRGB*> (p);
                // The sum is an int and cannot overflow a byte before the division, which
                // truncates: 10, 20 and 25 give 55 / 3 = 18.
                return (uint8_t) ((px->getRed() + px->getGreen() + px->getBlue()) / 3);
            });
            break;
        case juce::Image::ARGB:
            // the average of the stored (premultiplied) colour bytes
            convert ([] (const uint8_t* p)
            {
                const auto* px = reinterpret_cast<const juce::PixelARGB*> (p);
                return px->getAlpha() == 0 ? (uint8_t) 0 : (uint8_t) ((px->getRed() + px->getGreen() + px->getBlue()) / 3);
            });
            break;
        case juce::Image::SingleChannel:
            convert ([] (const uint8_t* p) { return *p; });
            break;
        case juce::Image::UnknownFormat:
        default:
            break; // stays zero
    }
}

SxImageAlphaByte::~SxImageAlphaByte()
{
    freePixels (pixels);
    pixels = nullptr;
}

void SxImageAlphaByte::fillBox (const SxBox& box, uint8_t value) noexcept
{
    // Both edges are included after truncation: minX 2.9 and maxX 5.1 give columns 2 to 5, so four
    // bytes are set in each row.
    const int left = (int) box.minX, top = (int) box.minY, right = (int) box.maxX, bottom = (int) box.maxY;
    if (right < left || bottom < top)
        return;
    for (int y = top; y <= bottom; ++y)
        std::memset (getRow (y) + left, value, (size_t) (right - left + 1));
}

void SxImageAlphaByte::adoptPixels (uint8_t* newPixels, int newWidth, int newHeight) noexcept
{
    // Passing the current buffer back in changes only the size; freeing it first would leave
    // pixels dangling.
    if (newPixels != pixels)
        freePixels (pixels);
    pixels = newPixels;
    width = newWidth;
    height = newHeight;
}

uint8_t* SxImageAlphaByte::detachPixels() noexcept
{
    width = 0;
    height = 0;
    // With pixels null the destructor has nothing to free, so the caller alone is responsible for
    // the buffer.
    return std::exchange (pixels, nullptr);
}

bool SxImageAlphaByte::saveToPropertySet (SxPropertySet& set, const juce::String& key, bool raw) const
{
    return ImageStoredForms::save (*this, set, key, raw);
}

SxImageAlphaByte* SxImageAlphaByte::loadFromPropertySet (const SxPropertySet& set, const juce::String& key, bool raw)
{
    // The reference releases the new mask if loading fails; detach passes it to the caller on
    // success.
    auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (0, 0));
    return ImageStoredForms::load (*mask, set, key, raw) ? mask.detach() : nullptr;
}

void SxImageAlphaByte::toImage (juce::Image& output) const
{
    // The new image is not cleared (false), since the loop writes all four bytes of each pixel.
    juce::Image image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    if (width > 0 && height > 0)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
        {
            const uint8_t* in = getRow (y);
            uint8_t* out = data.getLinePointer (y);
            for (int x = 0; x < width; ++x, out += data.pixelStride)
            {
                out[FrameworkPixelOffset::blue] = out[FrameworkPixelOffset::green] = out[FrameworkPixelOffset::red] = in[x];
                out[FrameworkPixelOffset::alpha] = 255;
            }
        }
    }
    output = image;
}
