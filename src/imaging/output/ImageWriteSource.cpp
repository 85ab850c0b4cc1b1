/*
 * Gives image writers rows of straight R, G, B, A or R, G, B bytes, whichever kind of image lies
 * behind them. The constructors fix the size, the layout and the backing image; the row readers
 * then branch on these. readRow and the general path of readRgbRow share readRowSpan, while opaque
 * system images are read straight from their own rows.
 */
#include "imaging/output/ImageWriteSource.h"

#include <algorithm>

namespace
{
    // Alpha must not be 0. Colour 64 at alpha 128 gives 16320 / 128 = 127; colour 200 at alpha 100
    // would give 510 and is capped at 255.
    inline uint8_t unpremultiply (uint8_t colour, uint8_t alpha) noexcept
    {
        const unsigned value = (unsigned) colour * 255u / alpha;
        return (uint8_t) (value > 255u ? 255u : value);
    }
}

ImageWriteSource::ImageWriteSource (const juce::Image& image)
    : width (image.getWidth()), height (image.getHeight()), frameworkImage (image)
{
    if (image.isNull())
    {
        // With a size of 0 there are no rows to ask for, which matters because no bitmap is opened
        // for a null image.
        width = height = 0;
        return;
    }
    if (auto* set = image.getProperties())
        properties = *set;
    layout = image.isRGB() ? Layout::rgb : image.isARGB() ? Layout::argb : Layout::singleChannel;
    // The bitmap reads the pixels of frameworkImage, which is declared before it and so is
    // destroyed after it.
    bitmap = std::make_unique<juce::Image::BitmapData> (frameworkImage, juce::Image::BitmapData::readOnly);
}

ImageWriteSource::ImageWriteSource (const SxImageRgbaBytes& image, juce::NamedValueSet props, bool hasAlpha)
    : width (image.isEmpty() ? 0 : image.getWidth()),
      height (image.isEmpty() ? 0 : image.getHeight()),
      layout (hasAlpha ? Layout::argb : Layout::rgb),
      properties (std::move (props)),
      systemImage (&image)
{
}

ImageWriteSource::~ImageWriteSource() = default;

void ImageWriteSource::readRow (int y, uint8_t* out) const noexcept
{
    readRowSpan (y, 0, width, out);
}

// The caller keeps x0 + count within the width and supplies count * 4 bytes.
void ImageWriteSource::readRowSpan (int y, int x0, int count, uint8_t* out) const noexcept
{
    if (systemImage != nullptr)
    {
        const uint8_t* src = systemImage->getRow (y) + (size_t) x0 * 4;
        const bool opaque = layout == Layout::rgb;
        for (int x = 0; x < count; ++x, src += 4, out += 4)
        {
            // For opaque output the stored alpha is replaced before the test for clear pixels, so
            // a pixel stored with alpha 0 still keeps its colour.
            const uint8_t a = opaque ? 255 : src[PixelOffset::alpha];
            const bool clear = a == 0;
            out[0] = clear ? 0 : src[PixelOffset::red];
            out[1] = clear ? 0 : src[PixelOffset::green];
            out[2] = clear ? 0 : src[PixelOffset::blue];
            out[3] = a;
        }
        return;
    }

    const int stride = bitmap->pixelStride;
    const uint8_t* src = bitmap->getLinePointer (y) + (size_t) x0 * (size_t) stride;
    for (int x = 0; x < count; ++x, src += stride, out += 4)
    {
        switch (layout)
        {
            case Layout::rgb:
            {
                const auto* p = reinterpret_cast<const juce::PixelRGB*> (src);
                out[0] = p->getRed(); out[1] = p->getGreen(); out[2] = p->getBlue(); out[3] = 255;
                break;
            }
            case Layout::argb:
            {
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (src);
                const uint8_t a = p->getAlpha();
                // The test for 0 also guards the division in unpremultiply.
                out[0] = a == 0 ? 0 : unpremultiply (p->getRed(), a);
                out[1] = a == 0 ? 0 : unpremultiply (p->getGreen(), a);
                out[2] = a == 0 ? 0 : unpremultiply (p->getBlue(), a);
                out[3] = a;
                break;
            }
            case Layout::singleChannel:
                out[0] = out[1] = out[2] = 255;
                out[3] = *src;
                break;
        }
    }
}

void ImageWriteSource::readRgbRow (int y, uint8_t* out) const noexcept
{
    if (const uint8_t* src = getOpaqueArgbRow (y))
    {
        for (int x = 0; x < width; ++x, src += 4, out += 3)
        {
            out[0] = src[PixelOffset::red];
            out[1] = src[PixelOffset::green];
            out[2] = src[PixelOffset::blue];
        }
        return;
    }

    // Other sources a few pixels at a time through readRow.
    constexpr int chunk = 256;
    // A small stack buffer avoids an allocation per row: a width of 600 is read as 256, 256 and 88
    // pixels.
    uint8_t rgba[chunk * 4];
    for (int x0 = 0; x0 < width; x0 += chunk)
    {
        const int n = std::min (chunk, width - x0);
        readRowSpan (y, x0, n, rgba);
        for (int i = 0; i < n; ++i, out += 3)
        {
            out[0] = rgba[i * 4 + 0];
            out[1] = rgba[i * 4 + 1];
            out[2] = rgba[i * 4 + 2];
        }
    }
}

const uint8_t* ImageWriteSource::getOpaqueArgbRow (int y) const noexcept
{
    return systemImage != nullptr && layout == Layout::rgb ? systemImage->getRow (y) : nullptr;
}
