// AbrasionEffect's render and composite: the textures, masks and rub mask of Texture Relief, the wear
// mask of Wear Through, and the composite over the image below.

#include "effects/surface/relief/AbrasionEffect.h"

#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/RenderSteps.h"
#include "effects/stroke/painting/HandStrokeMask.h"
#include "effects/surface/relief/WearMask.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/lighting/HeightMapShading.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/resources/ResourcePack.h"
#include "tools/SxTool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Returns an empty reference when the texture is missing or has no pixels, so callers must test it
// before use.
SxRef<SxImageAlphaByte> AbrasionEffect::loadWeave() const
{
    auto texture = loadResourceAlpha (reliefTextureGroup, textureName (textureStyle));
    if (texture.get() == nullptr || texture->isEmpty())
        return {};
    // Threads are the texture's dark lines: inverted so they stand up.
    for (int y = 0; y < texture->getHeight(); ++y)
    {
        // A dark thread of 30 becomes a height of 225.
        uint8_t* row = texture->getRow (y);
        for (int x = 0; x < texture->getWidth(); ++x)
            row[x] = (uint8_t) (255 - row[x]);
    }
    return texture;
}

// A texture of exactly the output size is used one to one, whatever the settings. Otherwise
// textureScale 0..1 gives 0.21..0.72, times renderScale so that the weave keeps its proportion to
// the picture at other render sizes; 0.5 gives 0.465.
float AbrasionEffect::weaveScale (const SxImageAlphaByte& texture, int width, int height, float renderScale) const
{
    if (texture.getWidth() == width && texture.getHeight() == height)
        return 1.0f;
    return (textureScale < 0.0f ? 0.21f : std::min (1.0f, textureScale) * 0.51f + 0.21f) * renderScale;
}

// Builds rubMask, the amount of alpha that getRenderedImage takes away, from random wear patches
// shaped by the weave. A threshold of 0.5 asks for a tenth of the area.
void AbrasionEffect::renderWearThrough (int width, int height, float renderScale)
{
    // At most a fifth of the area wears through.
    const float amount = threshold < 0.0f ? 0.0f : std::min (1.0f, threshold) * 0.2f;
    auto wear = generateWearMask (width, height, wearSeed, WearMaskParams { 1, 3, 1, 1, 0.0f }, amount);
    const auto texture = loadWeave();
    // Without a weave the plain patches serve as the rub mask, so the style still works.
    if (texture.get() == nullptr || wear->isEmpty())
    {
        rubMask = wear;
        return;
    }
    SxImageAlphaByte tips (width, height);
    resampleHeightMap (tips, *texture, 0.0f, 0.0f, weaveScale (*texture, width, height, renderScale));
    parallelForRows (height, rowsForPixels (width), [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
        {
            uint8_t* w = wear->getRow (y);
            const uint8_t* t = tips.getRow (y);
            for (int x = 0; x < width; ++x)
            {
                // Unworn pixels are already 0 and would stay 0; skipping them saves the power
                // function.
                if (w[x] == 0)
                    continue;
                // The thread crowns wear first; a film of paint stays in the hollows, so the ground shows
                // through thinned paint.
                const float crown = (float) t[x] / 255.0f;
                // The gain of 1.25 lets patches reach full wear before the mask reaches 255. For w
                // = 128, worn is 0.627: a crown of 1 gives 0.627 * 0.85, stored as 136, while a
                // crown of 0 gives 0.627 to the power 2.5 times 0.3, stored as 24. The factor ends
                // at 0.85, so this mask by itself never removes a pixel's whole alpha.
                const float worn = std::min (1.0f, (float) w[x] / 255.0f * 1.25f);
                const float v = std::pow (worn, 1.0f + 1.5f * (1.0f - crown)) * (0.3f + 0.55f * crown);
                w[x] = (uint8_t) (v * 255.0f + 0.5f);
            }
        }
    });
    rubMask = wear;
}

// Drops what the lighting is made from but keeps its results, reliefImage and rubMask; callers
// clear those themselves where needed. Emptying the planes makes the next FX composite measure the
// offsets again.
void AbrasionEffect::releaseReliefCaches()
{
    for (auto& plane : shadingPlanes)
        plane = {};
    reliefTexture = {};
    planedTexture = {};
    variationMask = {};
    wearMask = {};
}

void AbrasionEffect::releaseCaches()
{
    releaseReliefCaches();
    reliefImage = {};
    rubMask = {};
    VelimoraEffect::releaseCaches();
}

// Prepares the inputs of applyRelief; the lighting itself waits for the composite, where the image
// below is known. The order matters: wearMask is high where worn while planedTexture and the rub
// mask are made, and is inverted only afterwards for the blends.
void AbrasionEffect::prepareReliefTextures (int width, int height, float renderScale)
{
    reliefImage = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    reliefTexture = loadWeave();
    // reliefImage already exists at this point, so the composite still runs and applyRelief passes
    // the image below through.
    if (reliefTexture.get() == nullptr)
        return;
    reliefTileScale = weaveScale (*reliefTexture, width, height, renderScale);
    // Without wear textures no variation mask is made, and the relief keeps its full height
    // everywhere.
    if (textureVariation > 0.0f && countWearTextures() > 0)
    {
        // The weight of the full relief: 255 keeps it, lower mixes in the shallow one, more so as the
        // setting grows (so the relief flattens gradually from 0).
        variationMask = generateWearMask (width, height, textureReliefSeed, WearMaskParams { 2, 5, 3, 0, 0.0f }, 1.0f);
        const float share = std::min (1.0f, textureVariation);
        uint8_t table[256];
        // Scales each value's distance from 255: with a share of 0.5, v = 55 becomes 155, and 255
        // stays 255. Near a share of 0 the whole table approaches 255, the full relief.
        for (int v = 0; v < 256; ++v)
            table[v] = (uint8_t) (255 - (int) std::lround ((float) (255 - v) * share));
        uint8_t* data = variationMask->getData();
        for (size_t i = 0, n = variationMask->getPixelCount(); i < n; ++i)
            data[i] = table[data[i]];
    }
    if (wearDepth > 0.0f)
        wearMask = generateWearMaskScaled (width, height, wearSeed, threshold);
    // generateWearMaskScaled returns an empty reference when there are no wear textures, so
    // wearDepth above 0 does not guarantee a mask. The factor 0.4 limits the planing: a wearDepth
    // of 1 clips at the 85th percentile.
    if (wearMask)
        planedTexture = clipAtPercentile (reliefTexture.get(), wearDepth * 0.4f);
    // Must come before the inversion below, because it reads high values as worn.
    buildRubMask (width, height);
    if (wearMask)
    {
        // From here on high where the picture is not worn.
        uint8_t* data = wearMask->getData();
        for (size_t i = 0, n = wearMask->getPixelCount(); i < n; ++i)
            data[i] = (uint8_t) (255 - data[i]);
    }
}

// Makes the mask of thread tips rubbed through inside worn patches. When a condition fails,
// rubMask stays empty, as render left it, and the composite skips the rubbing. The two textures
// must match in size because they are compared by pixel index.
void AbrasionEffect::buildRubMask (int width, int height)
{
    const auto& texture = reliefTexture;
    if (! wearMask || ! planedTexture || ! (rubThrough > 0.0f) || ! (reliefTileScale > 0.0f) || width <= 0 || height <= 0
        || planedTexture->getWidth() != texture->getWidth() || planedTexture->getHeight() != texture->getHeight())
        return;
    // The raised tips: what the planing took off the texture, scaled so the highest tip is 255.
    SxImageAlphaByte raised (texture->getWidth(), texture->getHeight());
    // Starting at 1 avoids a division by zero when the planing removed nothing; every raised value
    // is then 0.
    int peak = 1;
    for (size_t i = 0, n = raised.getPixelCount(); i < n; ++i)
        peak = std::max (peak, (int) texture->getData()[i] - (int) planedTexture->getData()[i]);
    // With a peak of 80, a texture value of 240 planed to 180 gives 60 * 255 / 80 = 191.
    for (size_t i = 0, n = raised.getPixelCount(); i < n; ++i)
        raised.getData()[i] = (uint8_t) (std::max (0, (int) texture->getData()[i] - (int) planedTexture->getData()[i]) * 255 / peak);
    SxImageAlphaByte tips (width, height);
    resampleHeightMap (tips, raised, 0.0f, 0.0f, reliefTileScale);

    const float rub = std::min (1.0f, rubThrough);
    // Deeper texture rubs a little harder: k is 0.86 at depth 0, 1 at 0.35 and 1.26 at 1.
    const float k = (std::clamp (textureDepth, 0.0f, 1.0f) - 0.35f) * 0.4f + 1.0f;
    float tipShare[256];
    // One table entry per byte value keeps the power function out of the pixel loop. A small rub
    // touches mainly the highest tips; at rub 1 the share is already full from t = 64 upwards, so
    // the rubbing spreads down the threads.
    for (int t = 0; t < 256; ++t)
        tipShare[t] = std::min (1.0f, (6.0f * rub + 1.0f) * std::pow ((float) t / 255.0f, 2.2f - 0.8f * rub));
    auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
    parallelForRows (height, rowsForPixels (width), [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
        {
            const uint8_t *w = wearMask->getRow (y), *t = tips.getRow (y);
            uint8_t* r = mask->getRow (y);
            for (int x = 0; x < width; ++x)
            {
                // Faint wear, up to 64, leaves the threads unrubbed, which keeps the rubbing
                // inside the patches.
                if (w[x] <= 64)
                    continue;
                // Rises from 0 just above 64 to 1 at w = 206, so the patches get a soft border; w
                // = 150 gives about 0.61.
                const float edge = std::min (1.0f, 1.35f * (float) (w[x] - 64) / 191.0f);
                // The limit of 255 is needed because k can exceed 1.
                r[x] = (uint8_t) std::min (255, (int) (edge * tipShare[t[x]] * rub * k * 255.0f + 0.5f));
            }
        }
    });
    rubMask = mask;
}

// Rebuilds the masks for the current settings. In Texture Relief it only prepares the lighting;
// getRenderedImage starts it through applyRelief.
void AbrasionEffect::render (RenderContext& context)
{
    SubLayer::render (context);
    // Offsets from earlier settings must go, since applyRelief reuses the planes as long as plane
    // 0 is not empty.
    releaseReliefCaches();
    const ScopedRenderLock lock (renderLock);
    const auto renderSize = beginRender (context, false);
    const int width = renderSize.width, height = renderSize.height;
    applyPointMasks (fillMask, context);
    // Cleared first because buildRubMask can return without setting it, and a mask from the other
    // style must not remain.
    rubMask = {};
    reliefImage = {};
    const float scale = context.renderScale > 0.0f ? context.renderScale : 1.0f;
    if (styleMode == 1)
        prepareReliefTextures (width, height, scale);
    else
        renderWearThrough (width, height, scale);
}

// Copies the image below into the box, lays the lit relief over it through the fill mask, then
// takes alpha away by the rub mask. In Wear Through only the last step changes pixels.
SxImageRgbaBytes* AbrasionEffect::getRenderedImage (RenderContext& context)
{
    auto* below = context.currentImage;
    const bool relief = styleMode == 1;
    // A full-size composite leaves no caches behind: the next composite renders again.
    if (below != nullptr && (relief ? ! RenderSteps::sameSize (reliefImage.get(), below) : rubMask.get() == nullptr))
        needsRenderFlag = true;
    SxBox box;
    if (! beginFilterComposite (context, box))
        return renderImage.get();

    auto& image = *renderImage;
    // Starting from the image below makes an early return with missing or mismatched masks a plain
    // pass-through.
    copyRect (image, *below, box, SxVertex (box.minX, box.minY));
    if (! RenderSteps::sameSize (fillMask.get(), &image) || (relief && ! RenderSteps::sameSize (reliefImage.get(), &image)))
        return renderImage.get();

    const float opacity = std::clamp (getOpacity(), 0.0f, 1.0f);
    // A mask stroke in progress shows at once: its live coverage raises (brush on) or lowers the mask.
    const bool live = ! context.fullResolution && ! context.preview && manualStrokeInProgress
                   && RenderSteps::sameSize (liveStrokeMask.get(), &image);
    // The brush-on tool decides both the direction of the live stroke and which of the two brush
    // opacities applies.
    const bool adding = brushOnTool != nullptr && brushOnTool->isSelected();
    const auto& hand = ManualBrushValues::shared();
    const float liveOpacity = adding ? hand.manualBrushOpacity : hand.manualBrushOffOpacity;
    const auto maskAt = [&] (const uint8_t* m, const uint8_t* l, int x)
    {
        // Without a live row the stored mask value is used unchanged, so the rub loop can use one
        // expression for both cases.
        return l != nullptr ? HandStrokeMask::liveMaskValue (m[x], l[x], liveOpacity, adding) : (int) m[x];
    };
    const int left = (int) box.minX, right = (int) box.maxX, top = (int) box.minY, bottom = (int) box.maxY;

    if (relief)
    {
        applyRelief (*below, box);
        // The library call takes only the stored mask, so a stroke in progress needs its own loop,
        // which works out the mask value pixel by pixel.
        if (! live)
            compositeMaskedWithOpacity (image, *reliefImage, *fillMask, box, opacity);
        else
            parallelForRows (bottom - top + 1, rowsForPixels (right - left + 1), [&] (int first, int end)
            {
                for (int y = top + first; y < top + end; ++y)
                {
                    uint8_t* px = image.getRow (y);
                    const uint8_t* lit = reliefImage->getRow (y);
                    const uint8_t* m = fillMask->getRow (y);
                    const uint8_t* l = liveStrokeMask->getRow (y);
                    for (int x = left; x <= right; ++x)
                    {
                        const int a = (int) ((float) maskAt (m, l, x) * opacity);
                        // b is the relief's effective alpha: mask 200 at opacity 0.5 gives a =
                        // 100, and with an opaque lit pixel b = 100.
                        const int b = (int) div255 ((uint32_t) (a * lit[x * 4 + PixelOffset::alpha]));
                        if (b <= 0)
                            continue;
                        uint8_t* p = px + x * 4;
                        if (b == 255)
                        {
                            std::memcpy (p, lit + x * 4, 4);
                            continue;
                        }
                        // d is what remains of the pixel beneath. With b = 100 over an opaque
                        // pixel d is 155, and a lit colour of 180 over 100 gives (18000 + 15500) /
                        // 255 = 131. The divisor cannot be 0, as b is above 0 here.
                        const int d = (int) div255 ((uint32_t) (p[PixelOffset::alpha] * (255 - b)));
                        for (int c = PixelOffset::red; c <= PixelOffset::blue; ++c)
                            p[c] = (uint8_t) ((lit[x * 4 + c] * b + p[c] * d) / (b + d));
                        p[PixelOffset::alpha] = (uint8_t) (b + d);
                    }
                }
            });
    }

    // Runs after the relief so that it wears the combined result; before it, the relief composite
    // would put alpha back.
    if (RenderSteps::sameSize (rubMask.get(), &image))
        parallelForRows (bottom - top + 1, rowsForPixels (right - left + 1), [&] (int first, int end)
        {
            for (int y = top + first; y < top + end; ++y)
            {
                uint8_t* px = image.getRow (y) + left * 4;
                const uint8_t* m = fillMask->getRow (y);
                const uint8_t* l = live ? liveStrokeMask->getRow (y) : nullptr;
                const uint8_t* r = rubMask->getRow (y) + left;
                for (int x = 0; x <= right - left; ++x, px += 4)
                {
                    // Wear Through and the rubbed tips: alpha worn away, so the canvas below shows; colours kept.
                    const float v = (float) r[x] / 255.0f * (float) maskAt (m, l, left + x) / 255.0f * opacity;
                    // With r = 128 under a full mask and opacity, an alpha of 255 drops by 128 to
                    // 127. The min keeps rounding from taking more than is there.
                    const int a = px[PixelOffset::alpha];
                    px[PixelOffset::alpha] = (uint8_t) (a - std::min ((int) ((float) a * v + 0.5f), a));
                }
            }
        });
    // The missing reliefImage or rubMask is what the check at the top of this method looks for, so
    // the next composite asks for a new render.
    if (context.fullResolution)
    {
        releaseReliefCaches();
        reliefImage = {};
        rubMask = {};
        emptyWearMaskCache();
    }
    return renderImage.get();
}
