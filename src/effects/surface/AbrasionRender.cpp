// AbrasionEffect: the relief shade and rub mask of Texture Relief, the wear mask of Wear Through, and
// the composite over the image below.

#include "effects/surface/AbrasionEffect.h"

#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/RenderSteps.h"
#include "effects/stroke/painting/HandStrokeMask.h"
#include "effects/surface/WearMask.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/lighting/HeightMapShading.h"
#include "imaging/lighting/HueKeepingShade.h"
#include "imaging/lighting/SxLight.h"
#include "imaging/lighting/SxShading.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/resources/ResourcePack.h"
#include "tools/SxTool.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Light direction in degrees, with separate gains for the lit and the shadowed side. These
    // defaults stay in force when the layer's shading has no first light.
    struct Light
    {
        float azimuth = -45.0f, elevation = 55.0f, lightAdjuster = 1.0f, shadowAdjuster = 0.6f;
    };

    int clampByte (int v) noexcept { return v < 0 ? 0 : (v > 255 ? 255 : v); }
}

SxRef<SxImageAlphaByte> AbrasionEffect::loadWeave() const
{
    // A missing or empty texture gives an empty reference, which both render modes test before
    // they use the weave.
    auto texture = loadResourceAlpha ("Canvas", textureName (textureStyle));
    if (texture.get() == nullptr || texture->isEmpty())
        return {};
    // Threads are the texture's dark lines: inverted so they stand up.
    for (int y = 0; y < texture->getHeight(); ++y)
    {
        uint8_t* row = texture->getRow (y);
        for (int x = 0; x < texture->getWidth(); ++x)
            row[x] = (uint8_t) (255 - row[x]);
    }
    return texture;
}

// A texture of exactly the layer's size is laid on unscaled, whatever the render scale. Otherwise
// the setting runs from 0.21 to 0.72 before the render scale: textureScale 0.5 gives 0.465, and
// 0.93 at render scale 2. A negative setting counts as 0.
float AbrasionEffect::weaveScale (const SxImageAlphaByte& texture, int width, int height, float renderScale) const
{
    if (texture.getWidth() == width && texture.getHeight() == height)
        return 1.0f;
    return (textureScale < 0.0f ? 0.21f : std::min (1.0f, textureScale) * 0.51f + 0.21f) * renderScale;
}

void AbrasionEffect::renderWearThrough (int width, int height, float renderScale)
{
    // This mode has no relief, so a shade map left from Texture Relief is dropped.
    shadeMap = {};
    // At most a fifth of the area wears through.
    const float amount = threshold < 0.0f ? 0.0f : std::min (1.0f, threshold) * 0.2f;
    auto wear = generateWearMask (width, height, wearSeed, WearMaskParams { 1, 3, 1, 1, 0.0f }, amount);
    const auto texture = loadWeave();
    // Without a weave the plain wear mask still works as the rub mask; it only lacks the thread
    // pattern.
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
                if (w[x] == 0)
                    continue;
                // The thread crowns wear first; a film of paint stays in the hollows, so the ground shows
                // through thinned paint.
                const float crown = (float) t[x] / 255.0f;
                // Wear is boosted by a quarter, so a mask value of 204 already counts as fully
                // worn.
                const float worn = std::min (1.0f, (float) w[x] / 255.0f * 1.25f);
                // The exponent is 1 on a crown and 2.5 in a hollow, so light wear hardly reaches
                // the hollows. Full wear gives 0.85 on a crown and 0.3 in a hollow; half wear
                // gives 0.425 and about 0.05.
                const float v = std::pow (worn, 1.0f + 1.5f * (1.0f - crown)) * (0.3f + 0.55f * crown);
                w[x] = (uint8_t) (v * 255.0f + 0.5f);
            }
        }
    });
    rubMask = wear;
}

void AbrasionEffect::renderRelief (int width, int height, float renderScale)
{
    // Both maps are cleared before the early return, so a failed render leaves no masks from
    // earlier settings for getRenderedImage to use.
    shadeMap = {};
    rubMask = {};
    auto texture = loadWeave();
    if (texture.get() == nullptr || width <= 0 || height <= 0)
        return;
    // Worn patches show the relief of a planed weave; the variation mask keeps full relief where it is high.
    const auto wear = wearDepth > 0.0f ? generateWearMaskScaled (width, height, wearSeed, threshold) : SxRef<SxImageAlphaByte>();
    const auto planed = wear ? clipAtPercentile (texture.get(), wearDepth * 0.4f) : SxRef<SxImageAlphaByte>();
    const auto variation = textureVariation > 0.0f && countWearTextures() > 0
                         ? generateWearMask (width, height, textureReliefSeed, WearMaskParams { 2, 5, 3, 0, 0.0f }, 1.0f)
                         : SxRef<SxImageAlphaByte>();
    // The full relief, the planed relief and the thread tips share this scale, so their threads
    // coincide pixel for pixel.
    const float tileScale = weaveScale (*texture, width, height, renderScale);

    Light light;
    if (shading != nullptr && ! shading->lights.empty() && shading->lights.front() != nullptr)
    {
        // The light's settings are turned into degrees and gains: azimuth 0.5 becomes 270,
        // elevation 0.25 becomes 45, and a strength of 0 to 1 becomes a gain of 0.1 to 2.
        const auto& first = *shading->lights.front();
        light = { first.azimuth * 360.0f + 90.0f, first.elevation * 180.0f, first.lightStrength * 1.9f + 0.1f,
                  first.shadowStrength * 1.9f + 0.1f };
    }
    // A depth of 0 still leaves a height of 0.5. Depth 0.5 gives height 3.5 and strength 8.75;
    // depth 1 gives 6.5 and 16.25.
    const float reliefHeight = std::clamp (textureDepth, 0.0f, 1.0f) * 6.0f + 0.5f;
    const float strength = reliefHeight * 2.5f;

    // flat is shaded only when there is a planed weave. The loop reads it only where the wear
    // value is above 0, which needs that same planed weave.
    SxImageAlphaByte full (width, height), flat (width, height), tips (width, height);
    const SxBox whole = RenderSteps::wholeOf (full);
    shadeHeightMap (full, *texture, whole, tileScale, light.azimuth, light.elevation, strength);
    if (planed)
        shadeHeightMap (flat, *planed, whole, tileScale, light.azimuth, light.elevation, strength);
    resampleHeightMap (tips, *texture, 0.0f, 0.0f, tileScale);
    // Shallow relief (a quarter of the height) where the variation mask is low, growing with the setting.
    const float shallow = std::clamp (textureVariation, 0.0f, 1.0f) * 0.75f;
    // Deeper texture rubs a little harder: k is 0.86 at depth 0, 1 at 0.35 and 1.26 at 1.
    const float k = (std::clamp (textureDepth, 0.0f, 1.0f) - 0.35f) * 0.4f + 1.0f;

    auto shade = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
    auto rub = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
    parallelForRows (height, rowsForPixels (width), [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
        {
            const uint8_t *f = full.getRow (y), *p = flat.getRow (y), *t = tips.getRow (y);
            // Wear is tied to the planed weave, not to its own mask: without a planed weave there
            // is neither blending nor rubbing.
            const uint8_t* w = planed ? wear->getRow (y) : nullptr;
            const uint8_t* v = variation ? variation->getRow (y) : nullptr;
            uint8_t *s = shade->getRow (y), *r = rub->getRow (y);
            for (int x = 0; x < width; ++x)
            {
                // Worn patches take the planed relief; the variation mask softens the relief in places.
                const int wornValue = w != nullptr ? w[x] : 0;
                float lit = (float) f[x];
                if (wornValue > 0)
                    lit += ((float) p[x] - (float) f[x]) * (float) wornValue / 255.0f;
                if (v != nullptr)
                    lit = 127.0f + (lit - 127.0f) * (1.0f - shallow * (1.0f - (float) v[x] / 255.0f));
                // 127 is the neutral shade. Lit and shadowed pixels move away from it by their own
                // gain: a value of 87 with shadow gain 0.6 becomes 127 - 24 = 103.
                const float d = lit - 127.0f;
                s[x] = (uint8_t) clampByte ((int) std::lround (127.0f + d * (d > 0.0f ? light.lightAdjuster : light.shadowAdjuster)));
                // Wear up to 64 only flattens the relief; rubbing to bare ground starts above it.
                if (wornValue <= 64)
                    continue;
                // Rises from 0 just above wear 64 to 1 at about 206; wear 135 gives about 0.5.
                const float edge = std::min (1.0f, 1.35f * (float) (wornValue - 64) / 191.0f);
                // Only the crowns of the threads are rubbed bare; the paint stays in the hollows.
                const float crown = std::clamp (((float) t[x] / 255.0f - 0.55f) * 3.0f, 0.0f, 1.0f);
                // A steep ramp: tip is 0 for thread heights up to 140 and reaches 1 near 162, so
                // crowns are rubbed almost evenly instead of only at their peaks.
                const float tip = std::min (1.0f, 7.0f * std::pow (crown, 1.4f));
                r[x] = (uint8_t) clampByte ((int) (edge * tip * k * 0.75f * 255.0f + 0.5f));
            }
        }
    });
    shadeMap = shade;
    rubMask = rub;
}

void AbrasionEffect::render (RenderContext& context)
{
    // Order matters here: the base render runs first, then beginRender supplies the size for which
    // the masks are built, and the point masks go into fillMask. getRenderedImage later combines
    // fillMask with the maps made below.
    SubLayer::render (context);
    const ScopedRenderLock lock (renderLock);
    const auto renderSize = beginRender (context, false);
    const int width = renderSize.width, height = renderSize.height;
    applyPointMasks (fillMask, context);
    if (styleMode == 1)
    {
        renderRelief (width, height, context.renderScale > 0.0f ? context.renderScale : 1.0f);
    }
    else
    {
        renderWearThrough (width, height, context.renderScale > 0.0f ? context.renderScale : 1.0f);
    }
}

SxImageRgbaBytes* AbrasionEffect::getRenderedImage (RenderContext& context)
{
    auto* below = context.currentImage;
    SxBox box;
    if (! beginFilterComposite (context, box))
        return renderImage.get();

    auto& image = *renderImage;
    // The image below is copied before the masks are checked, so a mask of the wrong size yields
    // that image unchanged inside the box.
    copyRect (image, *below, box, SxVertex (box.minX, box.minY));
    const bool relief = styleMode == 1;
    if (! RenderSteps::sameSize (fillMask.get(), &image) || ! RenderSteps::sameSize (rubMask.get(), &image)
        || (relief && ! RenderSteps::sameSize (shadeMap.get(), &image)))
        return renderImage.get();

    const float opacity = std::clamp (getOpacity(), 0.0f, 1.0f);
    // A mask stroke in progress shows at once: its live coverage raises (brush on) or lowers the mask.
    const bool live = ! context.fullResolution && ! context.preview && manualStrokeInProgress
                   && RenderSteps::sameSize (liveStrokeMask.get(), &image);
    const bool adding = brushOnTool != nullptr && brushOnTool->isSelected();
    const auto& hand = ManualBrushValues::shared();
    const float liveOpacity = adding ? hand.manualBrushOpacity : hand.manualBrushOffOpacity;
    // The box includes its last row and column, hence the + 1: rows 10 to 19 make 10.
    // parallelForRows counts from 0, so top is added back inside.
    const int left = (int) box.minX, right = (int) box.maxX, top = (int) box.minY, bottom = (int) box.maxY;
    parallelForRows (bottom - top + 1, rowsForPixels (right - left + 1), [&] (int first, int end)
    {
        for (int y = top + first; y < top + end; ++y)
        {
            uint8_t* px = image.getRow (y) + left * 4;
            const uint8_t* m = fillMask->getRow (y) + left;
            const uint8_t* l = live ? liveStrokeMask->getRow (y) + left : nullptr;
            const uint8_t* r = rubMask->getRow (y) + left;
            const uint8_t* s = relief ? shadeMap->getRow (y) + left : nullptr;
            for (int x = 0; x <= right - left; ++x, px += 4)
            {
                // During a stroke the live coverage is combined per pixel and fillMask itself is
                // not written, so the composite can be repeated while the stroke goes on.
                const int mask = l != nullptr ? HandStrokeMask::liveMaskValue (m[x], l[x], liveOpacity, adding) : m[x];
                const float mix = (float) mask / 255.0f * opacity;
                // Wear Through and the rubbed tips: alpha worn away, so the canvas below shows; colours kept.
                const float v = (float) r[x] / 255.0f * mix;
                const int a = px[PixelOffset::alpha];
                // Alpha 200 with v 0.5 drops to 100. Capping the loss at the present alpha keeps
                // the byte from wrapping below 0.
                px[PixelOffset::alpha] = (uint8_t) (a - std::min ((int) ((float) a * v + 0.5f), a));
                if (! relief)
                    continue;
                float red = px[PixelOffset::red], green = px[PixelOffset::green], blue = px[PixelOffset::blue];
                const float o[3] = { red, green, blue };
                // Shade 127 gives an offset of 0 and so no change; the doubled offset runs from
                // -254 to 256.
                shadeKeepingHue (red, green, blue, (float) (((int) s[x] - 127) * 2));
                const float lit[3] = { red, green, blue };
                // The shaded colour is blended in by mask and opacity: 100 shaded to 140 at mix
                // 0.25 gives 110. Writing to px[1 + c] needs red, green and blue to follow alpha
                // in that order.
                for (int c = 0; c < 3; ++c)
                    px[1 + c] = clampRoundToByte (o[c] + (lit[c] - o[c]) * mix);
            }
        }
    });
    // The full-size masks are freed as soon as they are used, so another composite needs a new
    // render() first.
    if (context.fullResolution)
    {
        shadeMap = {};
        rubMask = {};
        emptyWearMaskCache();
    }
    return renderImage.get();
}
