#include "imaging/buffers/SxImageRgbaBytes.h"

#include "imaging/pixels/PixelMath.h"
#include "platform/AppDataFolder.h"

#include <atomic>
#include <cstring>

namespace
{
    std::atomic<int> nextImageId { 1 };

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
    if (ownsData)
        freePixels (pixels);
    pixels = nullptr;
    if (onDisk && id.isNotEmpty())
        AppDataFolder::getApplicationDataFile (id).deleteFile();
}

void SxImageRgbaBytes::adoptPixels (uint8_t* newPixels, int newWidth, int newHeight) noexcept
{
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
    id = juce::String (nextImageId.fetch_add (1, std::memory_order_relaxed));
}
