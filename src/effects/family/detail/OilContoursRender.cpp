// OilContoursEffect: the contour fill mask, its stroke directions and the opaque colour source.

#include "effects/family/detail/OilContoursEffect.h"

#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/filters/TensorFields.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/sampling/Resampling.h"

#include <cmath>
#include <cstring>

namespace
{
    // The contour layer's own settings are all set before each use, so its draws need no generator
    // of the application's: a constant keeps the shared one untouched by renders.
    class ConstantDraws final : public RandomFloatSource
    {
    public:
        float nextFloat() override { return 0.5f; }
    };

    ConstantDraws& contourLayerDraws()
    {
        static ConstantDraws draws;
        return draws;
    }

    SxBox wholeBox (int width, int height)
    {
        return SxBox (0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f);
    }
}

//==============================================================================================
OilContoursEffect::TrattoMask::TrattoMask() : Tratto (contourLayerDraws()) {}
OilContoursEffect::TrattoMask::~TrattoMask() = default;

SxImageRgbaBytes* OilContoursEffect::TrattoMask::getEdgeSourceImage (const RenderContext& context)
{
    return context.sourceImage;
}

//==============================================================================================
void OilContoursEffect::releaseCaches()
{
    OilDetailEffect::releaseCaches();
    const ScopedRenderLock lock (renderLock);
    contourMask.reset();
    opaqueSource = {};
}

SxImageRgbaBytes* OilContoursEffect::getSourceImage (const RenderContext& context)
{
    const auto* photo = context.sourceImage;
    if (photo == nullptr || photo->isEmpty())
        return nullptr;
    const auto* output = context.currentImage != nullptr ? context.currentImage : photo;
    const int width = output->getWidth(), height = output->getHeight();
    if (opaqueSource.get() == nullptr || opaqueSource->getWidth() != width || opaqueSource->getHeight() != height)
        opaqueSource = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    // At the photo's size the resample is a copy: it is made row by row with the alpha.
    const bool photoSize = photo->getWidth() == width && photo->getHeight() == height;
    if (! photoSize)
        resampleBox (*opaqueSource, *photo, wholeBox (photo->getWidth(), photo->getHeight()), wholeBox (width, height),
                     resampleBilinear);
    auto& opaque = *opaqueSource;
    parallelForRows (height, rowsForPixels (width), [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
        {
            uint8_t* p = opaque.getRow (y);
            if (photoSize)
                std::memcpy (p, photo->getRow (y), (size_t) width * 4);
            for (int x = 0; x < width; ++x, p += 4)
                p[0] = 255;
        }
    });
    return opaqueSource.get();
}

void OilContoursEffect::buildColorSource (const RenderContext& context)
{
    OilDetailEffect::buildColorSource (context);
    opaqueSource = {};
}

SxRef<SxImageAlphaByte> OilContoursEffect::buildFillMask (const RenderContext& context)
{
    if (contourMask == nullptr)
        contourMask = std::make_unique<TrattoMask>();
    auto& contours = *contourMask;
    contours.edgeType = 6;
    contours.smoothing = contourDetail;
    contours.outlineSize = contourWidth;
    contours.tensorSmoothing = 0.3f;
    contours.lostEdges = 0.0f;
    const int builtBefore = contours.getEdgeBuildCount();
    contours.buildEdgeMask (context);
    edgeMaskBuilds += contours.getEdgeBuildCount() - builtBefore;

    const SxVertex size = getLayerImageSize();
    const int width = context.currentImage != nullptr ? context.currentImage->getWidth() : (int) size.x;
    const int height = context.currentImage != nullptr ? context.currentImage->getHeight() : (int) size.y;
    auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
    const auto* edges = contours.getEdgeMask();
    if (edges != nullptr && ! edges->isEmpty() && ! mask->isEmpty())
        resampleAlphaRect (*mask, *edges, wholeBox (edges->getWidth(), edges->getHeight()), wholeBox (width, height),
                           alphaBilinear);
    return mask;
}

SharedFloatGrid OilContoursEffect::getMaskOrientationField (const SxImageAlphaByte& mask, const RenderContext&)
{
    if (mask.isEmpty())
        return nullptr;
    // The mask read as a grey picture.
    const auto tensors = computeStructureTensors (mask, 1.75f, 1.0f);
    if (tensors.isEmpty())
        return nullptr;

    // The structure tensor's major axis runs across the contour. The stroke grid turns every dab a
    // quarter turn from its field (as from the photo's field, which holds the same direction), so the
    // strokes lie along the contour.
    auto field = std::make_shared<FloatGrid> ((uint32_t) tensors.width(), tensors.height());
    const float* a = tensors.plane (TensorField::xx);
    const float* b = tensors.plane (TensorField::xy);
    const float* c = tensors.plane (TensorField::yy);
    float* angles = field->values.data();
    const int width = tensors.width();
    parallelForRows (tensors.height(), rowsForPixels (width, 1 << 14), [&] (int first, int end)
    {
        for (size_t i = (size_t) first * (size_t) width; i < (size_t) end * (size_t) width; ++i)
            angles[i] = 0.5f * std::atan2 (2.0f * b[i], a[i] - c[i]);
    });
    return field;
}

float OilContoursEffect::dabOpacityFromMask (uint8_t maskByte)
{
    return (float) maskByte / 255.0f;
}

int OilContoursEffect::strokeSeed()
{
    return seedFromVariation (settings.mVariation) + strokeVariationSeed;
}
