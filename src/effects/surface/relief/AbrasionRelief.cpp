// AbrasionEffect's relief lighting: the stack form relights the image below on the GPU; the FX form
// lights a neutral probe once per render and adds the kept offsets to each rectangle on the CPU.

#include "effects/surface/relief/AbrasionEffect.h"

#include "effects/stroke/RenderSteps.h"
#include "gpu/drivers/CompositeDrivers.h"
#include "gpu/drivers/ReliefLightingGpu.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/lighting/SxLight.h"
#include "imaging/lighting/SxShading.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/pixels/PixelMath.h"

#include <algorithm>
#include <cstring>

namespace
{
    // Makes a separate copy, so a second lighting can start from pixels that the first one has not
    // touched.
    SxRef<SxImageRgbaBytes> cloneOf (const SxImageRgbaBytes& image)
    {
        return SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (image));
    }

    // Copies whole rows into a new image in one block, which relies on rows lying back to back at
    // 4 bytes a pixel. The caller must keep top + rows within the image height; nothing here
    // checks it.
    SxRef<SxImageRgbaBytes> rowsOf (const SxImageRgbaBytes& image, int top, int rows)
    {
        auto part = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (image.getWidth(), rows));
        std::memcpy (part->getData(), image.getRow (top), (size_t) image.getWidth() * (size_t) rows * 4);
        return part;
    }

    // The mask form of the same copy, at one byte a pixel, so that a band's mask lines up with its
    // band of colours.
    SxRef<SxImageAlphaByte> rowsOf (const SxImageAlphaByte& mask, int top, int rows)
    {
        auto part = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (mask.getWidth(), rows));
        std::memcpy (part->getData(), mask.getRow (top), (size_t) mask.getWidth() * (size_t) rows);
        return part;
    }

    // Rows relit at a time by the stack form when the texture repeats: each pixel is lit from its own
    // colour, so bands give the whole image's bytes with small buffers.
    constexpr int reliefBandRows = 512;
}

// Uses the first selected light, or the first in the list when none is selected; without lights
// the default Light is returned. The stored fractions are scaled here: azimuth 0.25 becomes 180
// degrees, elevation 0.5 becomes 90 degrees, and a strength of 0..1 becomes 0.1..2.0, so a
// strength of 0 still leaves a little effect.
AbrasionEffect::Light AbrasionEffect::reliefLight() const
{
    Light light;
    if (shading == nullptr || shading->lights.empty())
        return light;
    const SxLight* chosen = nullptr;
    for (const auto& l : shading->lights)
        if (l != nullptr && l->selected)
        {
            chosen = l.get();
            break;
        }
    if (chosen == nullptr)
        chosen = shading->lights.front().get();
    if (chosen != nullptr)
        light = { chosen->azimuth * 360.0f + 90.0f, chosen->elevation * 180.0f, chosen->lightStrength * 1.9f + 0.1f,
                  chosen->shadowStrength * 1.9f + 0.1f };
    return light;
}

float AbrasionEffect::reliefHeight() const noexcept
{
    return std::clamp (textureDepth, 0.0f, 1.0f) * 6.0f + 0.5f;
}

// Lights rows in place. The window call is tried first: it receives the band's top and the whole
// image's size, which place the band within the full picture. The second call runs only when the
// first returns false.
void AbrasionEffect::lightRows (SxImageRgbaBytes& rows, int top, const SxImageAlphaByte& heights, float height) const
{
    const auto light = reliefLight();
    if (! reliefLightingGpuWindow (rows, 0, top, reliefImage->getWidth(), reliefImage->getHeight(), heights,
                                   reliefTileScale, light.azimuth, light.elevation, height, light.lightAdjuster,
                                   light.shadowAdjuster))
        reliefLightingGpu (&rows, &heights, reliefTileScale, light.azimuth, light.elevation, height, light.lightAdjuster,
                           light.shadowAdjuster);
}

// On entry rows must already hold the unlit pixels, since lighting overwrites them. With a
// variation mask the same pixels are lit again at a quarter of the height, and the two results are
// mixed by the mask: 255 keeps the full relief and lower values bring in the shallow one.
void AbrasionEffect::renderReliefPass (SxImageRgbaBytes& rows, int top, const SxImageAlphaByte& heights,
                                       const SxImageRgbaBytes& unlit, SxImageAlphaByte* variation) const
{
    lightRows (rows, top, heights, reliefHeight());
    if (variation == nullptr)
        return;
    // Starts from unlit and not from rows, which by now carries the full relief; otherwise the
    // light would be applied twice.
    auto shallow = cloneOf (unlit);
    lightRows (*shallow, top, heights, reliefHeight() * 0.25f);
    maskBlendGpu (&rows, shallow.get(), variation, 1.0f);
}

// Lights the image in one pass when the texture has its size, otherwise in bands. A repeating
// texture on a 1200-row image gives bands of 512, 512 and 176 rows; a 400-row image still takes
// the one-pass route, because its first band covers everything.
void AbrasionEffect::relightWholeImage (const SxImageRgbaBytes& below)
{
    auto& relief = *reliefImage;
    const int width = relief.getWidth(), height = relief.getHeight();
    const bool varied = RenderSteps::sameSize (variationMask.get(), &relief);
    // The planed relief needs both the clipped texture and a wear mask that fits; if either is
    // missing, only the plain relief is drawn.
    const bool planed = planedTexture && RenderSteps::sameSize (wearMask.get(), &relief);
    const bool repeated = reliefTexture->getWidth() != width || reliefTexture->getHeight() != height;
    const int band = repeated ? reliefBandRows : height;
    for (int top = 0; top < height; top += band)
    {
        const int rows = std::min (band, height - top);
        const bool whole = rows == height;
        // A single pass reads below directly. A band needs its own copy, because the lighting and
        // blend calls work on images of equal size and not on row ranges.
        const auto unlitRows = whole ? SxRef<SxImageRgbaBytes>() : rowsOf (below, top, rows);
        const SxImageRgbaBytes& unlit = whole ? below : *unlitRows;
        // In the one-pass case lit is reliefImage itself, so it has to be filled with the unlit
        // pixels before it is lit.
        if (whole)
            std::memcpy (relief.getData(), below.getData(), below.getPixelCount() * 4);
        const auto lit = whole ? reliefImage : cloneOf (unlit);
        const auto variation = ! varied ? SxRef<SxImageAlphaByte>() : (whole ? variationMask : rowsOf (*variationMask, top, rows));
        renderReliefPass (*lit, top, *reliefTexture, unlit, variation.get());
        if (planed)
        {
            // Worn patches show the planed weave.
            auto worn = cloneOf (unlit);
            renderReliefPass (*worn, top, *planedTexture, unlit, variation.get());
            // wearMask was inverted at the end of prepareReliefTextures: 255 means not worn and
            // keeps lit, while 0 takes the planed version.
            const auto wear = whole ? wearMask : rowsOf (*wearMask, top, rows);
            maskBlendGpu (lit.get(), worn.get(), wear.get(), 1.0f);
        }
        // Only bands are copied back; the single pass has already written into reliefImage.
        if (! whole)
            std::memcpy (relief.getRow (top), lit->getData(), (size_t) width * (size_t) rows * 4);
    }
}

// Measures what the lighting does to a neutral colour and stores it as one signed offset per
// pixel, row after row. The probe is refilled on entry, so the caller can use one image for
// several planes.
void AbrasionEffect::renderShadingOffsets (ShadingOffsetPlane& plane, SxImageRgbaBytes& probe,
                                           const SxImageAlphaByte& heights, float height) const
{
    // Red 0 shows what the light adds, green 255 what the shade takes.
    probe.fill (packColor (255, 0, 255, 0));
    const auto light = reliefLight();
    reliefLightingGpu (&probe, &heights, reliefTileScale, light.azimuth, light.elevation, height, light.lightAdjuster,
                       light.shadowAdjuster);
    const int width = probe.getWidth(), rows = probe.getHeight();
    plane.width = width;
    plane.height = rows;
    plane.values.assign ((size_t) width * (size_t) rows, 0);
    parallelForRows (rows, rowsForPixels (width), [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
        {
            // The sum is 0 where nothing changed (0 + 255 - 255). Light that lifts red to 40 gives
            // +40; shade that lowers green to 195 gives -60. The range is -255..255, hence 16-bit
            // values.
            const uint8_t* p = probe.getRow (y);
            int16_t* o = plane.values.data() + (size_t) y * (size_t) width;
            for (int x = 0; x < width; ++x, p += 4)
                o[x] = (int16_t) ((int) p[PixelOffset::red] + (int) p[PixelOffset::green] - 255);
        }
    });
}

// Fills reliefImage with the lit picture for getRenderedImage to composite. The FX form refreshes
// only the box; the stack form rewrites the whole image, whatever the box.
void AbrasionEffect::applyRelief (const SxImageRgbaBytes& below, const SxBox& box)
{
    const bool asFx = getFxStage() == FxStage::after;
    auto& relief = *reliefImage;
    if (asFx)
        copyRect (relief, below, box, SxVertex (box.minX, box.minY));
    if (! reliefTexture)
    {
        // No canvas texture: the stack passes through.
        if (! asFx)
            std::memcpy (relief.getData(), below.getData(), below.getPixelCount() * 4);
        return;
    }
    const ScopedRenderLock lock (renderLock);
    const bool planed = planedTexture && RenderSteps::sameSize (wearMask.get(), &relief);
    if (! asFx)
    {
        relightWholeImage (below);
        return;
    }
    // Plane 0 also marks whether the set has been built. The planes then serve further rectangles
    // until releaseReliefCaches empties them, so all four must be emptied together when a setting
    // changes.
    if (shadingPlanes[0].empty())
    {
        const float full = reliefHeight();
        SxImageRgbaBytes probe (relief.getWidth(), relief.getHeight());
        const bool varied = RenderSteps::sameSize (variationMask.get(), &relief);
        // The plane order is fixed and applyShadingOffsets relies on it: 0 full, 1 shallow, 2
        // planed, 3 planed and shallow.
        renderShadingOffsets (shadingPlanes[0], probe, *reliefTexture, full);
        if (varied)
            renderShadingOffsets (shadingPlanes[1], probe, *reliefTexture, full * 0.25f);
        if (planed)
            renderShadingOffsets (shadingPlanes[2], probe, *planedTexture, full);
        if (planed && varied)
            renderShadingOffsets (shadingPlanes[3], probe, *planedTexture, full * 0.25f);
    }
    applyShadingOffsets (box);
}

// Adds the offsets in place to the pixels that applyRelief has just copied into the box. A second
// call without a fresh copy would add them twice. The box includes its right and bottom edges,
// hence the + 1 in the sizes.
void AbrasionEffect::applyShadingOffsets (const SxBox& box)
{
    auto& relief = *reliefImage;
    const int width = relief.getWidth();
    const bool varied = ! shadingPlanes[1].empty() && RenderSteps::sameSize (variationMask.get(), &relief);
    const bool planed = ! shadingPlanes[2].empty() && RenderSteps::sameSize (wearMask.get(), &relief);
    const bool planedVaried = planed && varied && ! shadingPlanes[3].empty();
    const int left = (int) box.minX, right = (int) box.maxX, top = (int) box.minY, bottom = (int) box.maxY;
    parallelForRows (bottom - top + 1, rowsForPixels (right - left + 1), [&] (int first, int end)
    {
        for (int y = top + first; y < top + end; ++y)
        {
            const size_t row = (size_t) y * (size_t) width;
            // An absent plane gives a null pointer; the varied, planed and planedVaried flags keep
            // the loop from reading it.
            const int16_t* o[4] = {};
            for (int i = 0; i < 4; ++i)
                o[i] = shadingPlanes[i].empty() ? nullptr : shadingPlanes[i].values.data() + row;
            const uint8_t* v = varied ? variationMask->getRow (y) : nullptr;
            const uint8_t* w = planed ? wearMask->getRow (y) : nullptr;
            uint8_t* px = relief.getRow (y);
            for (int x = left; x <= right; ++x)
            {
                // vf: the shallow relief's share; wf: how worn (the planed relief's share).
                const float vf = varied ? 1.0f - (float) v[x] / 255.0f : 0.0f;
                const float wf = planed ? 1.0f - (float) w[x] / 255.0f : 0.0f;
                // Only the colour channels are changed; alpha stays as copied from below.
                for (int c = PixelOffset::red; c <= PixelOffset::blue; ++c)
                {
                    const int colour = px[x * 4 + c];
                    // Mixes of two bytes stay within 0..255, so rounding them halves up is halving away from zero.
                    const int full = clampToByte (colour + o[0][x]);
                    // With colour 100, offsets +40 and +10 and v = 102, vf is 0.6: the full relief
                    // gives 140, the shallow one 110, and the mix is 140 - 18 = 122.
                    int lit = varied ? clampRoundToByte ((float) (clampToByte (colour + o[1][x]) - full) * vf + (float) full) : full;
                    if (wf > 0.0f)
                    {
                        int flat = clampToByte (colour + o[2][x]);
                        if (planedVaried)
                            flat = clampRoundToByte ((float) (clampToByte (colour + o[3][x]) - flat) * vf + (float) flat);
                        // Continuing with lit = 122, a planed value of 105 and w = 51 make wf 0.8,
                        // so the result is 122 - 13.6, rounded to 108.
                        lit = clampRoundToByte ((float) (flat - lit) * wf + (float) lit);
                    }
                    px[x * 4 + c] = (uint8_t) lit;
                }
            }
        }
    });
}
