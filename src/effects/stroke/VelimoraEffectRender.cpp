// VelimoraEffect: the render and the composite.

#include "effects/stroke/VelimoraEffect.h"

#include "effects/stroke/BristleRelief.h"
#include "effects/stroke/ColourSourceFit.h"
#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/RenderSteps.h"
#include "effects/stroke/StrokeComposite.h"
#include "effects/stroke/VelimoraGpuObjects.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/colour/SaturationLevels.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/lighting/HeightMapShading.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/sampling/Resampling.h"
#include "layers/stack/LayerManager.h"
#include "core/system/DevLog.h"
#include "core/system/Stopwatches.h"
#include "tools/SxTool.h"

#include <cmath>

namespace
{
    // The fixed light of the shade maps and the dab renderer, in degrees as the shading takes them.
    constexpr float lightAzimuth = -45.0f, lightElevation = 55.0f;
    constexpr PackedColor whiteLight = 0xFFFFFFFF;

    // Both ends are excluded, so 0 and 1 mean ordinary compositing. The test also protects the
    // division by the blend value in blendRecipeStack.
    bool isRecipeBlend (float d) noexcept { return d > 0.0f && d < 1.0f; }

    // The canvas weave as a height map; a flat 127 map when the pack has none.
    SxRef<SxImageAlphaByte> loadCanvasHeight (int style)
    {
        auto texture = loadResourceAlpha ("Canvas", style != 0 ? "Canvas_Medium_t" : "Canvas_Large_t");
        if (texture.get() != nullptr && ! texture->isEmpty())
            return texture;
        DevLog::write ("render", "canvas texture missing: a flat canvas is used");
        // Gives render a texture to work with even when the pack has none, since render
        // dereferences the canvas without a null check.
        return BristleRelief::flatMap (16, 16);
    }
}

//==============================================================================================
// Render.

VelimoraEffect::RenderSize VelimoraEffect::beginRender (const RenderContext& context, bool drawsOnGpu)
{
    // The matching endSharedGLContextUse is at the end of render, so a return added in between
    // would leave the context in use.
    if (drawsOnGpu)
        acquireSharedGLContext();
    ++renderCount;
    const auto* stack = context.currentImage;
    RenderSize size;
    if (stack != nullptr)
        size = { stack->getWidth(), stack->getHeight() };
    // Each render gets a new mask of the stack's size, which render then hands to applyPointMasks.
    fillMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (size.width, size.height));
    return size;
}

// Paints the strokes and derives the maps that shade them, leaving the results in paintedImage,
// bristleReliefMap and canvasShadeMap. Blending with the layers below is left to getRenderedImage,
// so a change there can reuse these results.
void VelimoraEffect::render (RenderContext& context)
{
    SubLayer::render (context);
    // addRecipeStrokes takes the same lock to append to the stroke lists, so they cannot change
    // during a render.
    const ScopedRenderLock lock (renderLock);
    const auto renderSize = beginRender (context);
    const int width = renderSize.width, height = renderSize.height;
    const float scale = context.renderScale;

    applyPointMasks (fillMask, context);
    prepareRender (scale);
    Stopwatches::startTiming();
    const double started = juce::Time::getMillisecondCounterHiRes();
    RenderTimings timings;
    RenderSteps::Laps laps;

    // The renderer was built with a raw pointer to the sheet, so it has to go before the sheet
    // does.
    gpuObjects->renderer.reset();
    gpuObjects->brushSheet.reset();

    // Colour source.
    colorSource = ColourSourceFit::saturatedCopy (getSourceWithBeforeFx (context), width, height, settings.saturation);
    prepareColorSource (*colorSource, context);
    applyArtisticOverlay (*colorSource, context);
    if (context.sourceImage != nullptr)
        multiplyAlphaByImage (*colorSource, *context.sourceImage);
    // Comes after the overlay and alpha steps so that they work on the copy made for the render's
    // width and height. A preview keeps that copy as it is.
    if (! context.preview)
        colorSource = ColourSourceFit::fitToBounds (*colorSource, ColourSourceFit::workingBoundsExtent,
                                                    ColourSourceFit::workingBoundsExtent);
    timings.colourSource = laps.next();

    // Painted strokes take the size of renderImage when there is one, because getRenderedImage
    // treats a difference between the two as stale and renders again.
    const int paintedWidth = renderImage.get() != nullptr ? renderImage->getWidth() : width;
    const int paintedHeight = renderImage.get() != nullptr ? renderImage->getHeight() : height;
    paintedImage = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (paintedWidth, paintedHeight));

    // Atlas and its factors.
    float densityFactor = 1.0f, sizeFactor = 1.0f, bristleFactor = 1.0f;
    juce::String indexText;
    int unused1 = 0, unused2 = 0;
    auto atlas = loadBrushSheet (densityFactor, sizeFactor, bristleFactor, indexText, context, unused1, unused2);
    // Thickness 0 to 1 maps to 0.4 to 1.3, and a preview uses 80 percent of that: 0.5 gives 0.85,
    // or 0.68 in a preview. The factor multiplies what loadBrushSheet returned, so it has to
    // follow that call.
    densityFactor *= (settings.brushThickness * 0.9f + 0.4f) * (context.preview ? 0.8f : 1.0f);
    // Strength 0 to 1 maps to 0.25 to 1, so some of the sheet's own bristle factor remains at
    // strength 0.
    bristleFactor *= settings.bristleStrength * 0.75f + 0.25f;
    gpuObjects->brushSheet = std::make_unique<SpriteSheet>();
    gpuObjects->brushSheet->loadIndex (atlas.detach(), indexText, context.preview ? 0.25f : 1.0f);
    auto* sheet = gpuObjects->brushSheet.get();

    // These are raw pointers that render owns: generateStrokes fills the list, drawing and relief
    // read it, and the loop further down deletes the sprites. A return added in between would have
    // to free them.
    std::vector<Sprite*> dabs;
    // The result is dropped so that the time spent loading the atlas does not count as stroke
    // generation.
    laps.next();
    generateStrokes (dabs, colorSource.get(), sheet, context, sizeFactor, densityFactor, bristleFactor);
    timings.generation = laps.next();
    timings.dabs = dabs.size();

    // Canvas texture, from the canvas layer's choice when the layer is in a stack.
    int canvasStyle = 0;
    // Equals the formula below for a stored value of 0.125: 0.125 * 0.25 + 0.125 = 0.15625. In a
    // stack without a stored value the formula gives 0.125 instead.
    float canvasScale = 0.15625f;
    if (layerManager != nullptr)
    {
        const auto& shared = layerManager->getSharedSettings();
        canvasStyle = shared.getIntValue ("velimoraCanvasStyle", 0);
        canvasScale = shared.getFloatValue ("velimoraCanvasScale", 0.0f) * 0.25f + 0.125f;
    }
    auto canvas = loadCanvasHeight (canvasStyle);

    // Seeding again here gives the steps that follow the same random sequence for a given seed,
    // however many values the stroke generation used.
    seedImageRandom (RenderSteps::roundedSeed (settings.seed) + 1000);
    SpriteSheet* fades = nullptr;
    loadFadeTextures (fades);

    SpriteSheetList sheets;
    sheets.push_back (sheet);
    sheets.equalizeSheetSizes();
    gpuObjects->renderer = std::make_unique<SpriteRenderer2ColorBrush> (sheets, canvas.get(), colorSource.get(), fades,
                                                                        whiteLight, scale * canvasScale, settings.spill,
                                                                        lightAzimuth, lightElevation, 0.0f);
    gpuObjects->renderer->setFlagA (true);   // the renderers' option flag, set by every brush-stroke render

    // An empty first draw begins (creates and clears) the renderer's surface; the dabs follow.
    laps.next();
    if (! paintedImage->isEmpty())
    {
        gpuObjects->renderer->renderTiled (*paintedImage, {}, true, nullptr, true, false, false);
        firstDraw = false;
        // The fifth argument is now false, so the dabs go onto the surface begun by the call above
        // instead of starting a new one.
        gpuObjects->renderer->renderTiled (*paintedImage, dabs, true, nullptr, false, false, false);
    }

    timings.drawing = laps.next();

    // The same seed once more, so the relief step does not depend on how many random values the
    // drawing used.
    seedImageRandom (RenderSteps::roundedSeed (settings.seed) + 1000);
    // The vector is copied but the sprites are not, so they have to stay alive until this call
    // returns; the delete loop comes after it for that reason.
    buildBristleRelief (*paintedImage, std::vector<Sprite*> (dabs), sheet, context);
    timings.relief = laps.next();
    for (auto* d : dabs)
        delete d;
    dabs.clear();

    recolorStrokes (context);
    laps.next();

    // Without canvas strength the shade map is neutral everywhere (the emboss itself leaves rounding
    // traces on a textured height).
    const float canvasStrength = settings.canvasDepth * 2.5f;
    // Both branches give a map of the painted size, so the composite can apply it without knowing
    // whether canvas is in use. A canvasDepth of 0.4 gives strength 1, and 1 gives 2.5.
    if (canvasStrength > 0.0f)
    {
        canvasShadeMap = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (paintedWidth, paintedHeight));
        // Uses the same texture scale and light angles as the renderer above, so that the shading
        // lines up with the weave in the painted dabs. A change to one has to be made in both.
        shadeHeightMap (*canvasShadeMap, *canvas, SxBox(), scale * canvasScale, lightAzimuth, lightElevation, canvasStrength);
    }
    else
        canvasShadeMap = BristleRelief::flatMap (paintedWidth, paintedHeight);

    timings.canvasShade = laps.next();
    timings.total = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    lastTimings = timings;
    Stopwatches::stopTimingAndLog ("Finished");
    endSharedGLContextUse();
}

// The relief comes from the photo's orientation field and the settings; painted supplies just its
// size, and the sprites and the sheet are not used here.
void VelimoraEffect::buildBristleRelief (SxImageRgbaBytes& painted, const std::vector<Sprite*>&, SpriteSheet*,
                                         const RenderContext& context)
{
    BristleRelief::Inputs in;
    in.width = painted.getWidth();
    in.height = painted.getHeight();
    in.scale = context.renderScale;
    in.preview = context.preview;
    // The local reference keeps the field alive while build reads it through the raw pointer in
    // the inputs.
    const auto field = photoOrientationField();
    in.orientation = field.get();
    bristleReliefMap = BristleRelief::build (in, settings);
}

// Null until a render has loaded a sheet. The next render destroys that sheet, so the pointer
// should not be kept across renders.
const SpriteSheet* VelimoraEffect::getBrushSheet() const noexcept { return gpuObjects->brushSheet.get(); }

//==============================================================================================
// Composite.

bool VelimoraEffect::beginFilterComposite (RenderContext& context, SxBox& box)
{
    // Makes sure renderImage matches the stack, rendering if needed, and reports through box which
    // part to composite. When the result is false, box has not been clipped and should not be
    // used.
    const auto* below = context.currentImage;
    box = context.renderRect;
    if (needsRender() || renderImage.get() == nullptr || ! RenderSteps::sameSize (renderImage.get(), below))
    {
        render (context);
        needsRenderFlag = false;
        // A new render can change pixels outside the requested rectangle, so the request is
        // dropped and the default box is clipped against the whole image instead.
        box = SxBox();
    }
    // Tested again because the render may have left no image, or one that does not fit the stack,
    // for instance when there is no stack at all.
    if (renderImage.get() == nullptr || below == nullptr || ! RenderSteps::sameSize (renderImage.get(), below))
        return false;
    clipRectToBounds (box, RenderSteps::wholeOf (*renderImage));
    return true;
}

// Puts the layer's result together in renderImage: it renders if something is stale, copies the
// stack into the box, lays the strokes on top, then applies recipe blending and the mask clipping.
// The returned pointer still belongs to the layer and can be null.
SxImageRgbaBytes* VelimoraEffect::getRenderedImage (RenderContext& context)
{
    auto* stack = context.currentImage;
    SxBox box = context.renderRect;
    // A missing paintedImage counts as stale because a full-resolution call releases it at the
    // end.
    const bool stale = needsRender() || renderImage.get() == nullptr || paintedImage.get() == nullptr
                    || ! RenderSteps::sameSize (paintedImage.get(), stack) || ! RenderSteps::sameSize (renderImage.get(), paintedImage.get());
    if (stale)
    {
        render (context);
        needsRenderFlag = false;
        box = SxBox();
    }
    if (renderImage.get() == nullptr || stack == nullptr || ! RenderSteps::sameSize (renderImage.get(), stack))
        return renderImage.get();

    auto& image = *renderImage;
    clipRectToBounds (box, RenderSteps::wholeOf (image));
    // Compositing below adds to whatever the box holds, so it starts from the stack each time;
    // otherwise repeated calls would pile the strokes on top of each other.
    copyRect (image, *stack, box, SxVertex (box.minX, box.minY));

    const bool maskMode = usesPointMasks();
    const float blend = settings.specialRecipeBlend;
    // blendRecipeStack applies the layer's opacity itself, so the factor is 1 for recipe layers;
    // otherwise the opacity would count twice.
    const float opacityFactor = isRecipeBlend (blend) ? 1.0f : getOpacity();
    RenderContext local = context;
    local.renderRect = box;
    auto* fx = copyToAfterFxBuffer (paintedImage.get(), box, ! maskMode);

    if (! maskMode)
    {
        if (fx != nullptr)
        {
            // The shading goes onto the buffer before the after effects run, so they work on
            // strokes that already show relief and canvas.
            for (auto* shade : { canvasShadeMap.get(), bristleReliefMap.get() })
                if (shade != nullptr)
                    applyShadeMap (*fx, *shade, box, 1.0f);
            applyAfterFx (local, *fx);
            compositeOver (image, *fx, box);
        }
        else if (paintedImage.get() != nullptr)
        {
            // Here the shade maps go onto the composited image, not onto paintedImage, which later
            // calls reuse and which would get darker or lighter with each pass.
            compositeOverPremultiplied (image, *paintedImage, box);
            for (auto* shade : { canvasShadeMap.get(), bristleReliefMap.get() })
                if (shade != nullptr)
                    applyShadeMap (image, *shade, box, 1.0f);
        }
        if (isRecipeBlend (blend))
            blendRecipeStack (local, box);
        else
            compositeBehind (image, *stack, box, getOpacity());
    }
    else
    {
        if (fx != nullptr)
            applyAfterFx (local, *fx);
        const SxImageRgbaBytes* source = fx != nullptr ? fx : paintedImage.get();
        if (paintedImage.get() != nullptr && source != nullptr)
        {
            // While a hand stroke is being drawn, its own mask is blended along with the fill
            // mask. Both masks have to match the image in size, since they are combined with it
            // pixel by pixel; otherwise the plain masked composite is used.
            const bool live = ! context.fullResolution && manualStrokeInProgress && ! context.preview
                           && RenderSteps::sameSize (liveStrokeMask.get(), &image) && RenderSteps::sameSize (fillMask.get(), &image)
                           && brushOnTool != nullptr;
            if (live)
            {
                const auto& hand = ManualBrushValues::shared();
                StrokeComposite::LiveStroke stroke;
                stroke.fillMask = fillMask.get();
                stroke.liveMask = liveStrokeMask.get();
                stroke.brushOn = brushOnTool->isSelected();
                stroke.brushOnOpacity = hand.manualBrushOpacity;
                stroke.brushOffOpacity = hand.manualBrushOffOpacity;
                stroke.opacity = opacityFactor;
                StrokeComposite::blendLiveStroke (image, *source, stroke, box);
            }
            else if (fillMask.get() != nullptr)
                compositeMaskedWithOpacity (image, *source, *fillMask, box, opacityFactor);
        }
        if (isRecipeBlend (blend))
            blendRecipeStack (local, box);
    }

    // Runs last because it works on the finished image. In point mask mode it returns without
    // doing anything.
    applyConformToMask (local, box);
    // Frees the full-size strokes once they have been composited. Both fx and source may refer to
    // them, so neither can be used past this line, and the next call renders again.
    if (context.fullResolution)
        paintedImage = {};
    return renderImage.get();
}

void VelimoraEffect::blendRecipeStack (const RenderContext& context, const SxBox& rectangle)
{
    auto* stack = context.currentImage;
    const float blend = settings.specialRecipeBlend;
    // The blend test is repeated here because the weights below divide by this value.
    if (renderImage.get() == nullptr || ! RenderSteps::sameSize (renderImage.get(), stack) || ! isRecipeBlend (blend))
        return;

    // The run of recipe layers directly above this one with the same blend value.
    std::vector<StrokeComposite::RecipeMask> run;
    if (layerManager != nullptr)
    {
        const auto layers = layerManager->getLayers();
        const auto self = std::find (layers.begin(), layers.end(), this);
        // If this layer is not in the list, self is already the end, and adding 1 would step past
        // it; the loop then does not run.
        for (auto it = self == layers.end() ? self : self + 1; it != layers.end(); ++it)
        {
            auto* other = dynamic_cast<VelimoraEffect*> (*it);
            // The run ends at the first layer of another kind or with another value. The
            // comparison is exact, so 0.3 and 0.3001 belong to different runs.
            if (other == nullptr || other->settings.specialRecipeBlend != blend)
                break;
            // A hidden layer adds no mask but does not end the run, so matching layers above it
            // still count.
            if (! other->isVisible())
                continue;
            StrokeComposite::RecipeMask entry;
            // Opacity is measured against the shared blend value: with blend 0.5, an opacity of
            // 0.25 gives weight 0.5, and 0.8 is limited to 1.
            entry.weight = std::clamp (other->getOpacity() / blend, 0.0f, 1.0f);
            entry.mask = other->buildFillMask (context);
            // A layer not yet painted at this size has no coverage to give.
            if (RenderSteps::sameSize (entry.mask.get(), renderImage.get()))
                run.push_back (std::move (entry));
        }
    }
    // Also called with an empty run, as for a layer with no matching neighbour above it, so this
    // layer's own blend and opacity still take effect.
    StrokeComposite::blendRecipeRun (*renderImage, *stack, run, blend, getOpacity(), rectangle);
}

// Limits the strokes to the selective mask. Fill style 2 is the third segment of the panel,
// Selective Mask; in the other styles the setting keeps its value but has no effect.
void VelimoraEffect::applyConformToMask (const RenderContext& context, const SxBox& rectangle)
{
    auto* stack = context.currentImage;
    if (! settings.conformToMask || settings.strokeFillStyle != 2 || usesPointMasks()
        || renderImage.get() == nullptr || ! RenderSteps::sameSize (renderImage.get(), stack))
        return;
    const auto mask = buildFillMask (context);
    // Without a usable mask the strokes stay unclipped.
    if (mask.get() == nullptr || mask->isEmpty())
        return;
    // Clipping changes the box in place, so it works on a copy of the caller's rectangle.
    SxBox box = rectangle;
    clipRectToBounds (box, RenderSteps::wholeOf (*renderImage));
    StrokeComposite::conformToMask (*renderImage, *stack, *mask, box);
}
