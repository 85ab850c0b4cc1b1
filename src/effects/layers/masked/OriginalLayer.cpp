/*
 * Lays a smoothed, colour-enhanced version of the photo over the stack through the painted mask.
 * render builds two products under renderLock: the layer mask, from fill flag, bands and strokes,
 * and effectImage, from the source photo. getRenderedImage calls render only when one is stale or
 * of the wrong size, then composites the requested rectangle, on two threads where possible. Brush
 * strokes and opacity changes can thus be shown by compositing alone, without repeating the costly
 * smoothing. The tensor field behind the smoothing is kept between renders and dropped whenever
 * the image size may change.
 */
#include "effects/layers/masked/OriginalLayer.h"

#include "core/storage/StoredCount.h"
#include "core/system/SystemInfo.h"
#include "effects/layers/masked/panel/OriginalLayerPanel.h"
#include "effects/stroke/painting/HandStrokeMask.h"
#include "gpu/drivers/ReliefLightingGpu.h"
#include "gpu/drivers/TensorDiffusionGpu.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/BoxSpan.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/colour/SaturationLevels.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/sampling/ScaledTile.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/stack/LayerManager.h"

#include <cmath>
#include <cstring>
#include <thread>

namespace
{
    const char* const keyAmount = "softPaintAmount";
    const char* const keyBands = "DensityBand";
    const char* const keyRecipe = "SelectMaskRecipe";
    constexpr float twoPi = 6.28318530717958647692f;

    // The amounts read back: a present, finite value clamped to 0..1; otherwise fallback.
    float readUnit (const SxPropertySet& set, const char* key, float fallback)
    {
        // The fallback is returned as given, without clamping. The finite test is needed because
        // NaN would pass through the clamp.
        if (! set.containsKey (key))
            return fallback;
        const float value = set.getFloatValue (key, fallback);
        return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : fallback;
    }

    // One stroke of rings covering a face: its points and brush diameter.
    PointMaskStroke faceStroke (const SxBox& face, float width, float height)
    {
        // Covers an ellipse 1.25 times as wide and 1.4 times as high as the face box, its centre
        // moved by 7 % of the height towards smaller y. The image width must be above 0: it caps
        // the brush diameter, and a step of 0 would keep the ring loop from ending. setFaceMasks
        // ensures this by rejecting empty sources.
        const float w = face.maxX - face.minX, h = face.maxY - face.minY;
        const float cx = (face.minX + face.maxX) / 2.0f, cy = (face.minY + face.maxY) / 2.0f - 0.07f * h;
        const float ax = 0.5f * w * 1.25f, ay = 0.5f * h * 1.4f;
        float d = 1.25f * w * 0.35f;
        // A diameter under 12 is raised to 12; a larger one is held to a quarter of the image
        // width.
        d = d < 12.0f ? 12.0f : std::min (d, 0.25f * width);
        const float step = d / 3.0f;
        // The last ring stays a quarter brush inside the longer radius, because the dabs
        // themselves reach outwards. A 100 x 100 face in a wide image gives ax 62.5, ay 70, d
        // 43.75, step about 14.6 and outer about 59.1, hence four rings.
        const float outer = std::max (ax, ay) - 0.25f * d;

        PointMaskStroke stroke;
        stroke.brushSize = d;
        stroke.brushOpacity = 0.9f;
        stroke.points.push_back (SxVertex (cx, cy, 1.0f));
        for (float r = step; outer >= step && r <= outer; r += step)
        {
            const float t = r / std::max (ax, ay);
            const float rx = t * ax, ry = t * ay;
            // The larger of rx and ry equals r, so points lie about one step apart along the
            // longer radius. In the 100 x 100 case the rings get 8, 13, 19 and 26 points; the
            // first would get 7 without the minimum of 8.
            int n = (int) std::ceil (std::max (rx, ry) * twoPi / step);
            if (n < 9)
                n = 8;
            // Each further ring is turned by another half radian, so points of neighbouring rings
            // do not line up in spokes.
            const float phase = 0.5f * r / step;
            for (int k = 0; k < n; ++k)
            {
                const float angle = twoPi * (float) k / (float) n + phase;
                // Rings may reach past the photo for a face near its edge; such points are pulled
                // back onto the border pixels.
                stroke.points.push_back (SxVertex (juce::jlimit (0.0f, width - 1.0f, cx + std::cos (angle) * rx),
                                                   juce::jlimit (0.0f, height - 1.0f, cy + std::sin (angle) * ry), 1.0f));
            }
        }
        return stroke;
    }

    MaskedPhotoLayer::BrushValues& softPaintBrush()
    {
        // One static record serves all instances, so a brush size changed on one layer holds for
        // the others.
        static MaskedPhotoLayer::BrushValues values;
        return values;
    }
}

//==============================================================================================
OriginalLayer::OriginalLayer()
    : random (&RandomFloatSource::system())
{
    opacity = 0.9f;
    OriginalLayer::randomizeSettings();
    opacity = 1.0f;
}

OriginalLayer::~OriginalLayer() = default;

std::unique_ptr<Layer> OriginalLayer::createInstance() const
{
    return std::make_unique<OriginalLayer>();
}

MaskedPhotoLayer::BrushValues& OriginalLayer::brushValues() const
{
    return softPaintBrush();
}

void OriginalLayer::resetSettings()
{
    opacity = 0.9f;
    canvasDepth = 0.0f;
    softPaintAmount = 0.25f;
    colorEnhance = 0.0f;
    randomizeSettings();
}

void OriginalLayer::randomizeSettings()
{
    canvasDepth = 0.0f;
    // A draw of 0.5 gives colorEnhance 0.575 and softPaintAmount 0.85. Opacity is left alone.
    colorEnhance = 0.4f + 0.35f * random->nextFloat();
    softPaintAmount = 0.7f + 0.3f * random->nextFloat();
    refreshControls();
}

void OriginalLayer::randomizeSoftPaint()
{
    // Milder ranges than randomizeSettings: colour from 0.2 to 0.4, smoothing from 0.5 to 0.8,
    // opacity from 0.35 to 0.65. The canvas depth is kept and the controls are not refreshed here.
    colorEnhance = 0.2f + 0.2f * random->nextFloat();
    softPaintAmount = 0.5f + 0.3f * random->nextFloat();
    opacity = 0.35f + 0.3f * random->nextFloat();
}

//==============================================================================================
void OriginalLayer::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    Layer::saveSettings (set, options);
    set.setFloat ("canvasDepth", canvasDepth);
    // The stored key differs from the field name; loadSettings reads colorEnhance back under the
    // same "saturation" key.
    set.setFloat ("saturation", colorEnhance);
    set.setFloat (keyAmount, softPaintAmount);
    set.setInt ("initialFill", initialFill ? 1 : 0);
    saveStrokes (set);
    saveMaskList (densityBands, set, keyBands);
    saveSelectMaskRecipe (maskRecipe, set, keyRecipe);
}

void OriginalLayer::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    canvasDepth = 0.0f;
    colorEnhance = readUnit (set, "saturation", 0.0f);
    // Without a usable stored value the current amount stays, whereas colorEnhance above falls
    // back to 0.
    softPaintAmount = readUnit (set, keyAmount, softPaintAmount);
    initialFill = readStoredInt (set, "initialFill", 0) != 0;
    const SxVertex stored = loadStrokes (set, 0.5f);
    loadMaskList (densityBands, set, keyBands);
    // Bands are stored in the coordinates of the document they were saved with. They are moved to
    // the current source only when both stored sides are positive and a source exists; otherwise
    // the coordinates stay as loaded.
    if (stored.x > 0.0f && stored.y > 0.0f)
        if (auto* source = callbackSource())
            transformMaskList (densityBands, SxVertex ((float) source->getWidth(), (float) source->getHeight()), stored);
    loadSelectMaskRecipe (maskRecipe, set, keyRecipe);
    refreshControls();
    Layer::loadSettings (set, options);
}

//==============================================================================================
void OriginalLayer::documentImageChanged (SxImageRgbaBytes* image, bool flag)
{
    Layer::documentImageChanged (image, flag);
    releaseCaches();
    // Strokes and bands hold coordinates of the previous photo, so they are not carried over to
    // the new one.
    pointMasks.clear();
    densityBands.clear();
}

void OriginalLayer::releaseCaches()
{
    Layer::releaseCaches();
    // render holds the same lock while it uses the field and builds effectImage, so neither can be
    // dropped in the middle of a render.
    const ScopedRenderLock lock (renderLock);
    dropTensorField();
    effectImage = {};
    painter.dropBrush();
}

void OriginalLayer::enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    rescaleMaskDescription (oldImage, newImage);
    const ScopedRenderLock lock (renderLock);
    // The field belongs to the size of the old image; the next render that smooths makes one at
    // the new size.
    dropTensorField();
}

void OriginalLayer::leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    // Back from the full image (newImage) to the working one (oldImage).
    rescaleMaskDescription (newImage, oldImage);
    const ScopedRenderLock lock (renderLock);
    dropTensorField();
}

void OriginalLayer::dropTensorField() noexcept
{
    // Takes no lock itself. Callers hold renderLock, including makeEffectImage, which runs inside
    // render's lock.
    tensorField = TensorField();
}

//==============================================================================================
void OriginalLayer::clearMasks()
{
    initialFill = false;
    pointMasks.clear();
    densityBands.clear();
    maskRecipe.reset();
    setNeedsRender (true);
}

void OriginalLayer::resetMaskToFull()
{
    // clearMasks must come first, since it also sets initialFill to false.
    clearMasks();
    initialFill = true;
}

void OriginalLayer::setMaskList (const MaskList& list)
{
    // Empties densityBands before the copy, so the list passed in must not be this layer's own
    // densityBands.
    clearMasks();
    densityBands = list;
}

void OriginalLayer::setFaceMasks (const std::vector<SxBox>& faces)
{
    // The old mask goes even when no source exists to place faces on, which leaves an empty mask.
    clearMasks();
    const auto* source = callbackSource();
    if (source == nullptr || source->isEmpty())
        return;
    const float width = (float) source->getWidth(), height = (float) source->getHeight();
    // Boxes without positive width and height are skipped; each remaining face becomes one stroke
    // that can be rescaled, inverted and saved like a painted one.
    for (const auto& face : faces)
        if (face.maxX - face.minX > 0.0f && face.maxY - face.minY > 0.0f)
            pointMasks.push_back (faceStroke (face, width, height));
    setNeedsRender (true);
}

void OriginalLayer::invertMask()
{
    // The recipe no longer describes the mask once it is inverted. The bands need no change:
    // buildMask inverts their raster when initialFill is set, so flipping the flag and each
    // stroke's direction turns the whole description over.
    maskRecipe.reset();
    initialFill = ! initialFill;
    for (auto& stroke : pointMasks)
        stroke.shouldRemove = ! stroke.shouldRemove;
}

//==============================================================================================
void OriginalLayer::getMainUI()
{
    MaskedPhotoLayer::getMainUI();
    adjustPage.reset();
    // If no page is handed out, adjustPage stays null and refreshPageControls does nothing.
    if (auto* page = prepareAdjustPage ("softpaint"))
    {
        adjustPage = std::make_unique<OriginalLayerPanel> (*this);
        adjustPage->build (*page);
    }
}

void OriginalLayer::refreshPageControls()
{
    if (adjustPage != nullptr)
        adjustPage->refreshControls();
}

void OriginalLayer::forgetPageControls()
{
    adjustPage.reset();
}

void OriginalLayer::applyMaskCommand (MaskCommand command)
{
    // Each command changes both the mask pixels and the description. The pixels serve a composite
    // that happens without a rebuild, the description serves the next rebuildLayerMask; changing
    // just one would make the two disagree.
    if (command == MaskCommand::fill)
    {
        fillLayerMask (255);
        resetMaskToFull();
    }
    else if (command == MaskCommand::clear)
    {
        fillLayerMask (0);
        clearMasks();
    }
    else if (command == MaskCommand::invert)
    {
        invertLayerMask();
        invertMask();
    }
}

//==============================================================================================
void OriginalLayer::buildMask (SxImageAlphaByte& mask, const RenderContext&)
{
    if (mask.isEmpty())
        return;
    // The base comes first, either a flat 0 or 255 or the bands, inverted for a set fill flag.
    // Strokes go on last, because they add to or remove from that base and their directions are
    // already flipped by invertMask.
    if (densityBands.empty())
        std::memset (mask.getData(), initialFill ? 255 : 0, mask.getPixelCount());
    else
    {
        rasteriseMaskList (densityBands, mask);
        if (initialFill)
            invertAlphaMask (mask);
    }
    HandStrokeMask::applyStrokes (mask, pointMasks);
}

void OriginalLayer::render (RenderContext& context)
{
    Layer::render (context);
    // Held across mask and effect so that both belong to the same state. Compositing happens
    // later, in getRenderedImage, outside this scope.
    const ScopedRenderLock lock (renderLock);
    rebuildLayerMask (context);
    makeEffectImage (context);
}

void OriginalLayer::makeEffectImage (const RenderContext& context)
{
    // Cleared first, so a missing source leaves no effect image and compositeRegion shows the
    // plain stack.
    effectImage = {};
    auto* source = getSourceWithBeforeFx (context);
    if (source == nullptr || source->isEmpty())
        return;
    effectImage = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (static_cast<const SxSmartPtr&> (*source)));
    auto& effect = *effectImage;
    adjustHueSaturation (effect, effect, colorEnhance);

    // The field is made when the smoothing first needs it and kept for the photo's size.
    if (softPaintAmount > 0.01f)
    {
        // The field is derived from the image after the colour adjustment. A kept field is used
        // again as it is, even if colorEnhance has changed since.
        if (tensorField.isEmpty())
            tensorField = diffusionTensorsFromImage (effect, false, false, 1.75f, 0.0f);
        // The amount is stretched to 0..2.5, so 0.5 smooths with 1.25. renderScale is passed along
        // with the fixed parameters.
        tensorDiffusionSmoothGpu (&effect, &tensorField, nullptr, softPaintAmount * 2.5f, 1.1f, 60.0f, context.renderScale);
        endSharedGLContextUse();
    }
    // A full-resolution field would not fit the next working-size render, so it is not kept.
    if (context.fullResolution)
        dropTensorField();
    if (context.sourceImage != nullptr && context.sourceImage->getWidth() == effect.getWidth()
        && context.sourceImage->getHeight() == effect.getHeight())
        multiplyAlphaByImage (effect, *context.sourceImage);

    // Canvas relief: flat (and skipped) at depth 0; skipped too when the pack lacks the weave.
    if (canvasDepth > 0.0f)
    {
        int style = 0;
        float scale = 0.125f;
        if (layerManager != nullptr)
        {
            const auto& shared = layerManager->getSharedSettings();
            style = readStoredInt (shared, "velimoraCanvasStyle", 0);
            // A shared scale of 0, 0.5 or 1 gives 0.125, 0.25 or 0.375. The value used without a
            // layer manager, 0.15625, matches a shared scale of 0.125.
            scale = shared.getFloatValue ("velimoraCanvasScale", 0.0f) * 0.25f + 0.125f;
        }
        else
            scale = 0.15625f;
        if (auto weave = loadResourceAlpha ("Canvas", style != 0 ? "Canvas_Medium_t" : "Canvas_Large_t"))
        {
            const ScaledTile tile (*weave, scale * context.renderScale);
            reliefLightingGpuDefaultLight (&effect, &tile.getImage(), tile.getScaleX(), canvasDepth * 1.5f, 1.0f, 1.0f);
            endSharedGLContextUse();
        }
    }
}

//==============================================================================================
int OriginalLayer::workerLastRow (float top, float bottom) noexcept
{
    // Rows are inclusive: 0 to 99 gives 49, so the worker takes 0 to 49 and the caller 50 to 99. A
    // single row or an empty range returns the row before the top, which the caller reads as no
    // split.
    const int t = (int) top, b = (int) bottom;
    if (! (top < bottom) || t >= b)
        return t - 1;
    return (t + b) / 2;
}

SxImageRgbaBytes* OriginalLayer::getRenderedImage (RenderContext& context)
{
    auto* stack = context.currentImage;
    if (stack == nullptr || stack->isEmpty())
        return renderImage.get();

    auto sameSize = [stack] (const SxSmartPtr* image)
    {
        return image != nullptr && image->getWidth() == stack->getWidth() && image->getHeight() == stack->getHeight();
    };
    SxBox rect = context.renderRect;
    // A change of stack size forces a render even if nothing was marked. So does a missing
    // effectImage, the state a full-resolution pass leaves behind.
    if (needsRender() || ! sameSize (renderImage.get()) || ! sameSize (effectImage.get()))
    {
        render (context);
        setNeedsRender (false);
        // After a render the caller's rectangle is too narrow, because the mask and effect may
        // have changed anywhere.
        rect = SxBox();
    }
    if (! renderImage)
        return nullptr;
    // The bounds are the last column and row, not width and height, since the rectangles here
    // include their end pixels.
    clipRectToBounds (rect, SxBox (0.0f, 0.0f, (float) (stack->getWidth() - 1), (float) (stack->getHeight() - 1)));
    setRenderTransform (context);

    if (hasActiveAfterFx() && effectImage)
        if (auto* buffer = copyToAfterFxBuffer (effectImage.get(), rect, false))
            applyAfterFx (context, *buffer);

    const int workerEnd = workerLastRow (rect.minY, rect.maxY);
    if (getCachedCpuCount() >= 2 && workerEnd >= (int) rect.minY)
    {
        // Each composite has its own worker task, so composites on two threads never share one.
        SxBox upper = rect, lower = rect;
        upper.maxY = (float) workerEnd;
        lower.minY = (float) (workerEnd + 1);
        // The two parts share no row, so the threads write to separate pixels of renderImage. The
        // worker holds a reference to context and must be joined before this method returns.
        std::thread worker ([this, &context, upper] { compositeRegion (context, upper); });
        compositeRegion (context, lower);
        worker.join();
    }
    else
        compositeRegion (context, rect);

    if (context.fullResolution)
    {
        // Frees the large buffers once the composite is done. The live stroke buffer is shared by
        // all layers, so this empties it for them too.
        effectImage = {};
        layerMask = {};
        HandStrokeMask::liveBuffer() = {};
    }
    return renderImage.get();
}

void OriginalLayer::compositeRegion (const RenderContext& context, const SxBox& rect)
{
    auto* stack = context.currentImage;
    auto* target = renderImage.get();
    if (stack == nullptr || target == nullptr || rect.maxY < rect.minY)
        return;
    // Starting again from the stack pixels keeps repeated composites of one area from piling up
    // the effect.
    copyRect (*target, *stack, rect, SxVertex (rect.minX, rect.minY));

    // The after-effects buffer replaces the plain effect when it is active and present. The size
    // test below is needed because the row offsets are computed from the target's width for both
    // images.
    const SxImageRgbaBytes* effect = hasActiveAfterFx() && getAfterFxBuffer() != nullptr ? getAfterFxBuffer() : effectImage.get();
    if (effect == nullptr || layerMask.get() == nullptr || effect->getWidth() != target->getWidth()
        || effect->getHeight() != target->getHeight())
        return;

    if (! showsLiveStroke (context))
    {
        compositeMaskedWithOpacity (*target, *effect, *layerMask, rect, opacity);
        return;
    }

    // A stroke in progress: the live buffer over the mask, laid over with the same rule per pixel.
    const auto& values = brushValues();
    const bool adding = addBrushSelected;
    const float brushOpacity = adding ? values.addOpacity : values.removeOpacity;
    const float layerOpacity = opacity;
    // showsLiveStroke has to be true before the live buffer is dereferenced and indexed with the
    // target's rows.
    const auto& live = *HandStrokeMask::liveBuffer();
    const auto& mask = *layerMask;
    forRows (boxSpan (rect).clippedTo (target->getWidth(), target->getHeight()), [&] (int y, int left, int width)
    {
        const uint8_t* s = live.getRow (y) + left;
        const uint8_t* m = mask.getRow (y) + left;
        const uint8_t* e = effect->getData() + ((size_t) y * (size_t) target->getWidth() + (size_t) left) * 4;
        uint8_t* o = target->getData() + ((size_t) y * (size_t) target->getWidth() + (size_t) left) * 4;
        for (int x = 0; x < width; ++x, e += 4, o += 4)
        {
            // Merges the painted byte into the mask byte on the fly and leaves layerMask untouched
            // until the stroke ends.
            const int m2 = HandStrokeMask::liveMaskValue (m[x], s[x], brushOpacity, adding);
            const int a = (int) ((float) m2 * layerOpacity);
            // Byte 0 is the alpha. A mask value of 128 at layer opacity 0.5 gives a = 64, and over
            // an opaque effect pixel c = 64.
            const int c = HandStrokeMask::div255 (a * e[0]);
            // Skipping c = 0 also keeps c + k above 0 for the division below.
            if (c <= 0)
                continue;
            if (c >= 255)
            {
                std::memcpy (o, e, 4);
                continue;
            }
            // The lower pixel keeps the share the effect leaves free. With c = 64 over an opaque
            // pixel, k = 191 and the alpha stays 255; a channel of 200 over 100 becomes (200 * 64
            // + 100 * 191) / 255, stored as 125.
            const int k = HandStrokeMask::div255 (o[0] * (255 - c));
            const float inv = 1.0f / (float) (c + k);
            o[0] = (uint8_t) (c + k);
            for (int ch = 1; ch < 4; ++ch)
                o[ch] = (uint8_t) ((float) (e[ch] * c + o[ch] * k) * inv);
        }
    });
}
