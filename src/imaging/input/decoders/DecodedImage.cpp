/*
 * Bounds image sizes, logs decoding problems and turns decoded rows into images. Rows that already
 * have four bytes per pixel are described to the image constructor as they stand, while opaque
 * three-byte rows are widened straight into the new image. Un-premultiplying works in place on a
 * row the caller owns.
 */
#include "imaging/input/decoders/DecodedImage.h"

#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"
#include "core/system/DevLog.h"

bool DecodedImage::isAcceptableSize (const char* format, int64_t width, int64_t height)
{
    // Both sides are bounded before they are multiplied, so the product cannot overflow 64 bits.
    // 65535 x 4096 gives 268431360 and passes; 65535 x 4097 gives 268496895 and is refused.
    if (width >= 1 && height >= 1 && width <= maxSide && height <= maxSide && width * height <= maxPixels)
        return true;
    logProblem (format, "refused image size " + juce::String (width) + " x " + juce::String (height));
    return false;
}

void DecodedImage::logProblem (const char* format, const juce::String& message)
{
    DevLog::write ("ImageDecode", juce::String (format) + ": " + message);
}

SxRef<SxImageRgbaBytes> DecodedImage::fromRgbaRows (const uint8_t* rgba, int width, int height, size_t rowStride,
                                                    bool hasAlpha)
{
    SxImageRgbaBytes::DecodedRgbaRows rows;
    rows.data = rgba;
    rows.width = width;
    rows.height = height;
    rows.rowStride = rowStride;
    rows.hasAlpha = hasAlpha;
    return SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (rows));
}

SxRef<SxImageRgbaBytes> DecodedImage::fromOpaqueRgbRows (const uint8_t* rgb, int width, int height, size_t rowStride)
{
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    SxImageRgbaBytes& target = *image;
    // A row is written only by the range that holds it, so the ranges share nothing but read-only
    // input.
    parallelForRows (height, rowsForPixels (width), [&] (int firstRow, int endRow)
    {
        for (int y = firstRow; y < endRow; ++y)
        {
            const uint8_t* in = rgb + rowStride * (size_t) y;
            uint8_t* out = target.getRow (y);
            for (int x = 0; x < width; ++x, in += 3, out += 4)
            {
                out[PixelOffset::alpha] = 255;
                out[PixelOffset::red] = in[0];
                out[PixelOffset::green] = in[1];
                out[PixelOffset::blue] = in[2];
            }
        }
    });
    return image;
}

void DecodedImage::unpremultiplyRgbaRow (uint8_t* rgba, int width) noexcept
{
    for (int x = 0; x < width; ++x, rgba += 4)
    {
        const unsigned a = rgba[3];
        // Alpha 0 leaves no colour to recover, and at 255 the stored colour is already straight.
        if (a == 0 || a == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            rgba[c] = unpremultipliedByte (rgba[c], a);
    }
}
