/*
 * Sizes and recolours the image that strokes take their colours from. fitToBounds asks fittedSize
 * for the target, then copies or box-averages the whole source into a new image, while
 * saturatedCopy works separately at a size its caller chooses.
 */
#include "effects/stroke/ColourSourceFit.h"

#include "imaging/colour/SaturationLevels.h"
#include "imaging/sampling/Resampling.h"

SxVertex ColourSourceFit::fittedSize (int width, int height, int boundsWidth, int boundsHeight) noexcept
{
    // Sizes are spans between the first and last pixel, hence the minus one here and the plus one
    // on return. A 4000 x 3000 photo in 2500 x 2500 gives trunc(2500 x 2999 / 3999) = 1874, so
    // 2501 x 1875. The 64-bit type keeps the products from overflowing.
    const int64_t x = width - 1, y = height - 1;
    if (x <= 0 || y <= 0 || boundsWidth <= 0 || boundsHeight <= 0)
        return { (float) width, (float) height };
    int64_t tw = boundsWidth, th = (int64_t) boundsWidth * y / x;
    if (th > boundsHeight)
    {
        tw = x * boundsHeight / y;
        th = boundsHeight;
    }
    return { (float) (tw + 1), (float) (th + 1) };
}

SxRef<SxImageRgbaBytes> ColourSourceFit::fitToBounds (const SxImageRgbaBytes& source, int boundsWidth, int boundsHeight)
{
    const SxVertex size = fittedSize (source.getWidth(), source.getHeight(), boundsWidth, boundsHeight);
    auto fitted = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes ((int) size.x, (int) size.y));
    if (source.isEmpty() || fitted->isEmpty())
        return fitted;
    if (fitted->getWidth() == source.getWidth() && fitted->getHeight() == source.getHeight())
    {
        fitted->copyPixelsFrom (source);
        return fitted;
    }
    boxAverageWhole (*fitted, source);
    return fitted;
}

SxRef<SxImageRgbaBytes> ColourSourceFit::saturatedCopy (const SxImageRgbaBytes* photo, int width, int height, float amount)
{
    auto source = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    if (photo == nullptr || photo->isEmpty() || source->isEmpty())
        return source;
    // A false result means nothing usable was written, so the photo is resampled to the target
    // size first and then adjusted in place.
    if (! adjustHueSaturation (*photo, *source, amount))
    {
        const SxBox from (0.0f, 0.0f, (float) photo->getWidth() - 1.0f, (float) photo->getHeight() - 1.0f);
        const SxBox to (0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f);
        resampleBox (*source, *photo, from, to, resampleBilinear);
        adjustHueSaturation (*source, *source, amount);
    }
    return source;
}
