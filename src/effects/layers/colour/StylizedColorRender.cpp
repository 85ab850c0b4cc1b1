/*
 * Renders the stylized image and blends it into the layer stack or into a parent's source. stylize
 * brings the source to the working size, builds the fill mask, and then either maps colours onto
 * the custom palette or runs the flat-colour renderer; it leaves image, mask and status in members
 * guarded by the lock. getRenderedImage calls it when needed and applies mask and opacity while
 * compositing, whereas the FX form has the mask applied inside stylize and adds only the opacity.
 * Long work runs outside the lock on copies and counted references, so the panel can change
 * settings meanwhile.
 */
#include "effects/layers/colour/StylizedColorEffect.h"

#include "imaging/buffers/BoxSpan.h"
#include "imaging/buffers/MatBridges.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/sampling/Resampling.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // Halves away from zero.
    inline uint8_t roundedBlend (int from, int to, float amount) noexcept
    {
        // Amount 0 gives from and amount 1 gives to. For example 10 towards 13 at 0.5 is 11.5,
        // which becomes 12.
        return (uint8_t) std::clamp ((int) std::lround ((float) (to - from) * amount + (float) from), 0, 255);
    }
}

//==============================================================================================
StylizedRenderer::Settings StylizedColorEffect::rendererSettings (bool maskScalesStrength) const
{
    const juce::ScopedLock sl (lock);
    StylizedRenderer::Settings s;
    // The test for finite values must come first, as rounding a NaN to an integer has no defined
    // result. A value such as 8.5 becomes 9 before it is clamped to the renderer's limits.
    s.colorCount = std::isfinite (colorCount)
                     ? std::clamp ((int) std::lround (colorCount), StylizedRenderer::minColorCount, StylizedRenderer::maxColorCount)
                     : 32;
    s.simplificationEnabled = simplificationEnabled;
    s.simplification = simplification;
    s.detailProtection = detailProtection;
    s.variationSeed = variationSeed;
    // The lowest byte, alpha, is left out and the other three are passed from low to high:
    // 0x11223344 becomes 0x33, 0x22, 0x11.
    s.palette.reserve (palette.size());
    for (const auto c : palette)
        s.palette.push_back ({ (uint8_t) (c >> 8), (uint8_t) (c >> 16), (uint8_t) (c >> 24) });
    s.colorMode = colorMode;
    s.strength = strength;
    s.maskScalesStrength = maskScalesStrength;
    return s;
}

// A null result means there is no mask and the effect covers the whole image. That differs from an
// image of zeros, which means "Selective Mask" without a chosen mask, where the effect shows
// nowhere.
SxRef<SxImageAlphaByte> StylizedColorEffect::buildFillMask (int width, int height) const
{
    SelectMaskData mask;
    MaskList bands;
    bool hasMask = false, inverted = false;
    {
        // Mask and bands are copied under the lock. The copies are scaled to pixels below, so the
        // layer's own mask keeps its unit-square coordinates and can be used for any size.
        const juce::ScopedLock sl (lock);
        if (fillStyle != 1 || width < 1 || height < 1)
            return {};
        hasMask = hasSubjectMask;
        inverted = invertSubject;
        if (hasMask)
        {
            mask = subjectMask;
            bands = maskBands;
        }
    }
    auto fill = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
    if (hasMask)
    {
        const SxVertex size ((float) width, (float) height), unit (1.0f, 1.0f);
        if (bands.size() < 2)
        {
            mask.transform (size, unit);
            fillMaskCurves (mask, *fill);
        }
        else
        {
            transformMaskList (bands, size, unit);
            rasteriseMaskList (bands, *fill);
        }
        // Inversion sits inside the hasMask branch on purpose: inverting the empty fill of a
        // missing mask would select the whole image. A density of 64 becomes 191.
        if (inverted)
        {
            uint8_t* p = fill->getData();
            for (size_t i = 0, n = fill->getPixelCount(); i < n; ++i)
                p[i] = (uint8_t) (255 - p[i]);
        }
    }
    return fill;
}

//==============================================================================================
void StylizedColorEffect::stylize (const RenderContext& context, const SxImageRgbaBytes* source, int width, int height,
                                   bool applyMask)
{
    // On an unusable size or source nothing is touched, so the images and the status of the last
    // render remain.
    if (width < 1 || height < 1 || source == nullptr || source->isEmpty())
        return;

    // The source at the working size: the source itself when it has that size already.
    SxRef<SxImageRgbaBytes> resampled;
    const SxImageRgbaBytes* input = source;
    if (source->getWidth() != width || source->getHeight() != height)
    {
        resampled = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        // Both boxes name first and last pixel positions, hence the - 1: a source 4000 pixels wide
        // spans 0 to 3999.
        resampleBox (*resampled, *source, SxBox (0.0f, 0.0f, (float) source->getWidth() - 1.0f, (float) source->getHeight() - 1.0f),
                     SxBox (0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f), resampleBilinear);
        input = resampled.get();
    }
    auto copyOf = [&] (const SxImageRgbaBytes& image)
    {
        auto copy = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        copy->copyPixelsFrom (image);
        return copy;
    };
    // The input to work on in place, or to show after a failure: the resampled image needs no copy.
    auto copyOfInput = [&] { return resampled ? resampled : copyOf (*input); };

    auto fill = buildFillMask (width, height);
    {
        // The mask is published before the renderer starts; getRenderedImage takes it from here
        // and not from the renderer.
        const juce::ScopedLock sl (lock);
        fillMaskImage = fill;
    }

    // One snapshot of the settings: the panel may change them while this runs.
    auto settings = rendererSettings (applyMask);
    std::vector<PackedColor> customColours;
    bool custom = false;
    {
        const juce::ScopedLock sl (lock);
        custom = customPalette;
        customColours = palette;
    }

    if (custom)
    {
        auto working = copyOfInput();
        // The masked blend reads the input as it was.
        SxRef<SxImageRgbaBytes> kept;
        // The two are the same image only if the source was resampled, because copyOfInput then
        // hands out that image itself. Without the copy, the blend below would mix the mapped
        // colours with themselves and the mask would have no effect.
        if (applyMask && fill && working.get() == input)
        {
            kept = copyOf (*input);
            input = kept.get();
        }
        applyCustomPalette (*working, customColours, settings.strength);
        if (applyMask && fill)
        {
            // The mask value is the share of the mapped colour: with mask 128, going from 100 to
            // 200 gives 150. Alpha is not written, so it stays as applyCustomPalette left it.
            forRows (BoxSpan { 0, 0, width - 1, height - 1 }, [&] (int y)
            {
                uint8_t* out = working->getRow (y);
                const uint8_t* in = input->getRow (y);
                const uint8_t* m = fill->getRow (y);
                for (int x = 0; x < width; ++x, out += 4, in += 4)
                    for (int c = PixelOffset::red; c <= PixelOffset::blue; ++c)
                        out[c] = roundedBlend (in[c], out[c], (float) m[x] / 255.0f);
            });
        }
        // This path ends without touching the renderer's cached result, so it is still there when
        // the user goes back to another colour mode.
        const juce::ScopedLock sl (lock);
        statusText = customPaletteText;
        stylizedImage = working;
        return;
    }

    // Full-resolution and preview renders may read the cached result but do not replace it, so the
    // next normal render still finds its own.
    const bool keepsNothing = context.fullResolution || context.preview;
    juce::String errorText, infoText;
    SxRef<SxImageRgbaBytes> working;
    try
    {
        const cv::Mat image = rgbaMatFromImage (*input);
        // The fill stays alive (and unchanged) for the whole run; the analysis keeps no reference to it.
        cv::Mat subject;
        // The matrix wraps the mask's memory without copying it, and as no row step is given, the
        // rows must lie back to back.
        if (fill)
            subject = cv::Mat (height, width, CV_8UC1, fill->getData());

        // The stamp is taken from the source as passed in, not from the resampled input.
        const int32_t stamp = computeSourceStamp (source);
        StylizedRenderer::Result previous;
        {
            const juce::ScopedLock sl (lock);
            // A normal or preview render reuses the result only for the same source. Full
            // resolution works on another image, whose stamp need not match, so it takes the kept
            // result without comparing.
            if (context.fullResolution || stamp == cachedSourceStamp)
                previous = cachedResult;
        }
        StylizedRenderer::Result result;
        StylizedRenderer::run (result, image, subject, settings, previous.analysis ? &previous : nullptr);
        // The hook runs before the checks, so a result forced by a test goes the same way as a
        // real one.
        if (resultHook)
            resultHook (result);

        // Success is judged by the image alone: four 8-bit channels at the working size. The
        // renderer's error text is read only when that test fails, with the general text standing
        // in for an empty one.
        if (result.image.type() != CV_8UC4 || result.image.rows != height || result.image.cols != width)
            errorText = result.error.empty() ? juce::String (renderFailedText) : juce::String (result.error);
        else
        {
            working = imageFromRgbaMat (result.image);
            if (! keepsNothing)
            {
                // The pixels are dropped before the result is cached, as stylizedImage already
                // serves as the finished picture; what is kept is the analysis for the next run.
                result.image.release();
                // The text must be put together before the result is moved into the cache. It
                // reads, for example, "120 regions / 32 source colors", or starts with "Direct
                // colors / " when simplification is off.
                if (result.grouping)
                    infoText = (settings.simplificationEnabled ? juce::String (result.regionCount) + " regions / "
                                                               : juce::String ("Direct colors / "))
                             + juce::String ((int) result.grouping->palette.size()) + " source colors";
                const juce::ScopedLock sl (lock);
                cachedResult = std::move (result);
                cachedSourceStamp = stamp;
            }
        }
    }
    catch (const cv::Exception&)
    {
        errorText = renderFailedText;
    }
    // A failed render shows the source.
    if (errorText.isNotEmpty() || working.get() == nullptr)
        working = copyOfInput();

    // Status, cache and image change under one lock. A failure clears the cached result and its
    // stamp, so the next normal render does not build on them, unless this render keeps nothing. A
    // preview or full-resolution success has no info text and leaves the status as it is.
    const juce::ScopedLock sl (lock);
    if (errorText.isNotEmpty())
    {
        statusText = errorText;
        if (! keepsNothing)
        {
            cachedResult = StylizedRenderer::Result();
            cachedSourceStamp = 0;
        }
    }
    else if (infoText.isNotEmpty())
        statusText = infoText;
    stylizedImage = working;
}

//==============================================================================================
SxImageRgbaBytes* StylizedColorEffect::getSourceImage (const RenderContext& context)
{
    return context.sourceImage != nullptr ? context.sourceImage : context.currentImage;
}

void StylizedColorEffect::render (RenderContext& context)
{
    Layer::render (context);
    auto* stack = context.currentImage;
    if (stack == nullptr)
        return;
    auto* source = getSourceWithBeforeFx (context);
    // The mask is not applied here, because getRenderedImage does so when it composites; doing
    // both would weaken partly covered pixels twice. The output takes the stack's size, even if
    // the source has another.
    stylize (context, source != nullptr ? source : stack, stack->getWidth(), stack->getHeight(), false);
}

SxImageRgbaBytes* StylizedColorEffect::getRenderedImage (RenderContext& context)
{
    auto* stack = context.currentImage;
    if (stack == nullptr)
        return nullptr;

    auto sameSize = [stack] (const SxSmartPtr* image)
    {
        return image != nullptr && image->getWidth() == stack->getWidth() && image->getHeight() == stack->getHeight();
    };
    // Besides a pending change, a stylized or target image that differs in size from the stack
    // also forces a render.
    if (needsRender() || ! sameSize (getStylizedImage().get()) || ! sameSize (renderImage.get()))
    {
        render (context);
        setNeedsRender (false);
    }
    auto* target = renderImage.get();
    if (target == nullptr)
        return nullptr;

    SxBox rect = context.renderRect;
    clipRectToBounds (rect, SxBox (0.0f, 0.0f, (float) (target->getWidth() - 1), (float) (target->getHeight() - 1)));

    // Own references: a settings change on another thread may release the layer's.
    const auto stylized = getStylizedImage();
    const auto fill = getFillMaskImage();
    // The images may have been released or replaced since the check above. The stack is then shown
    // unchanged, as the loop below reads all of them at the same positions.
    if (! sameSize (stylized.get()) || (fill && ! sameSize (fill.get())))
    {
        copyRect (*target, *stack, rect, SxVertex (rect.minX, rect.minY));
        return target;
    }

    const float layerOpacity = std::clamp (getOpacity(), 0.0f, 1.0f);
    // At full opacity a mask of 0 or 255 gives the stack's or the stylized pixel exactly: copied.
    const bool opaque = layerOpacity >= 1.0f;
    forRows (boxSpan (rect).clippedTo (target->getWidth(), target->getHeight()), [&] (int y, int left, int width)
    {
        uint8_t* out = target->getRow (y) + (size_t) left * 4;
        const uint8_t* under = stack->getRow (y) + (size_t) left * 4;
        const uint8_t* over = stylized->getRow (y) + (size_t) left * 4;
        const uint8_t* m = fill ? fill->getRow (y) + left : nullptr;
        // At full opacity without a mask the whole row is the stylized image, so it is copied at
        // once.
        if (opaque && m == nullptr)
        {
            std::memcpy (out, over, (size_t) width * 4);
            return;
        }
        for (int x = 0; x < width; ++x, out += 4, under += 4, over += 4)
        {
            // m cannot be null here when opaque is true: that case has returned above.
            if (opaque && (m[x] == 0 || m[x] == 255))
            {
                std::memcpy (out, m[x] == 0 ? under : over, 4);
                continue;
            }
            // Mask and opacity multiply: opacity 0.5 with mask 128 gives about 0.251, so 100 under
            // 200 becomes 125. The sum is cut off rather than rounded, and alpha is blended like
            // the colours.
            const float d = layerOpacity * (m != nullptr ? (float) m[x] / 255.0f : 1.0f);
            for (int c = 0; c < 4; ++c)
                out[c] = (uint8_t) std::clamp ((int) ((1.0f - d) * (float) under[c] + d * (float) over[c]), 0, 255);
        }
    });
    return target;
}

//==============================================================================================
void StylizedColorSubLayer::applyAsBeforeFx (const RenderContext& context, SxImageRgbaBytes& image)
{
    // Written as a negated comparison so that a NaN opacity also ends here.
    if (image.isEmpty() || ! (getOpacity() > 0.0f))
        return;
    // The mask is already part of the stylized image after this call, so only the opacity is left
    // for the loop below. The result is a separate image, which lets the loop overwrite its own
    // source.
    stylize (context, &image, image.getWidth(), image.getHeight(), true);
    const auto stylized = getStylizedImage();
    // Another thread may release the stylized image between the two steps; the parent's image is
    // then left as it was.
    if (stylized && stylized->getWidth() == image.getWidth() && stylized->getHeight() == image.getHeight())
    {
        const float o = std::min (getOpacity(), 1.0f);
        forRows (BoxSpan { 0, 0, image.getWidth() - 1, image.getHeight() - 1 }, [&] (int y)
        {
            uint8_t* p = image.getRow (y);
            const uint8_t* s = stylized->getRow (y);
            // Fully transparent pixels keep their colour bytes, and alpha itself is not changed
            // for any pixel.
            for (int x = 0; x < image.getWidth(); ++x, p += 4, s += 4)
                if (p[PixelOffset::alpha] != 0)
                    for (int c = PixelOffset::red; c <= PixelOffset::blue; ++c)
                        p[c] = roundedBlend (p[c], s[c], o);
        });
    }
    setNeedsRender (false);
}

//==============================================================================================
juce::String StylizedColorEffect::getStatusText() const
{
    const juce::ScopedLock sl (lock);
    return statusText;
}

// The reference is copied under the lock, so the caller's image stays alive even if the layer
// releases its own straight afterwards.
SxRef<SxImageRgbaBytes> StylizedColorEffect::getStylizedImage() const
{
    const juce::ScopedLock sl (lock);
    return stylizedImage;
}

SxRef<SxImageAlphaByte> StylizedColorEffect::getFillMaskImage() const
{
    const juce::ScopedLock sl (lock);
    return fillMaskImage;
}

StylizedRenderer::Result StylizedColorEffect::getCachedResult() const
{
    const juce::ScopedLock sl (lock);
    return cachedResult;
}

// The stamp is 0 before the first kept render and after a failed one that cleared the cache.
int32_t StylizedColorEffect::getCachedSourceStamp() const
{
    const juce::ScopedLock sl (lock);
    return cachedSourceStamp;
}
