// Macchia: the brush sheet, the renderer choice, the render, and the relief and shading composite.

#include "effects/family/Macchia.h"

#include "effects/stroke/RenderSteps.h"
#include "effects/stroke/VelimoraGpuObjects.h"
#include "gpu/dabs/renderers/SpriteRendererWetOilBrush.h"
#include "gpu/dabs/sprites/OwnedDabs.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/FreedMemory.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/pixels/AlphaMaskUtilities.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/sampling/Resampling.h"
#include "core/system/Stopwatches.h"

#include <cmath>

namespace
{
    constexpr PackedColor whiteLight = 0xFFFFFFFF;
    constexpr int wetPickupInterval = 16;
    constexpr int chainPickupInterval = 4;

    // Thumbnails read the tip index at a quarter: the atlas goes down to a quarter with it.
    SxImageRgbaBytes* atlasForScale (SxRef<SxImageRgbaBytes> atlas, float scale)
    {
        // With no atlas, or at full scale, the reference is given up and the caller takes over the
        // same image, just as it takes over the new one below.
        if (atlas.get() == nullptr || scale >= 1.0f)
            return atlas.detach();
        // The floor of 1 keeps a tiny atlas from rounding to an empty image: at 0.25 a width of
        // 1024 gives 256, while a width of 1 gives 0.25, rounds to 0 and is raised to 1.
        const int w = std::max (1, (int) std::lround ((float) atlas->getWidth() * scale));
        const int h = std::max (1, (int) std::lround ((float) atlas->getHeight() * scale));
        auto* small = new SxImageRgbaBytes (w, h);
        resampleBox (*small, *atlas, RenderSteps::wholeOf (*atlas), RenderSteps::wholeOf (*small), resampleBoxAverage);
        return small;
    }
}

//==============================================================================================
// Brush sheet and renderer.

const char* Macchia::bristleCanvasName (int style) noexcept
{
    // Impressionism's list holds styles 1..5 at 0..4 and "Canvas_AI_6_t" last.
    return canvasTextureName (style >= 1 && style <= 5 ? style - 1 : 5);
}

// Styles 0 to 4 replace the caller's density and size factors; other styles keep them. The stroke
// size factor then multiplies the size in both cases. An empty result leaves indexText untouched,
// but the factors have already changed by then.
SxRef<SxImageRgbaBytes> Macchia::loadBrushSheet (float& densityFactor, float& sizeFactor, float&, juce::String& indexText,
                                                 const RenderContext&, int& heightSoften, int& normalDampening)
{
    heightSoften = 0;
    normalDampening = 0;
    const int style = settings.brushStyle;
    if (style >= 0 && style <= 4)
    {
        densityFactor = 0.75f;
        sizeFactor = style == 2 ? 0.6f : 0.65f;
    }
    sizeFactor *= getStrokeSizeFactor();

    auto image = loadResourceRgba (brushGroupName, atlasName);
    const auto index = loadResourceText (brushGroupName, atlasName + "_Atlas");
    // The image is useless without the index that cuts it into tips, so a failure of either one
    // counts as no sheet.
    if (image.get() == nullptr || image->isEmpty() || index.isEmpty())
        return {};
    indexText = index;
    return image;
}

// The three names are stored before the load, so they point at this entry even when the result is
// empty. The normal atlas is named after the image: an image called "A" gives "A_n".
SxRef<SxImageRgbaBytes> Macchia::loadAtlasEntry (const BrushAtlasEntry& entry, juce::String& indexText)
{
    brushGroupName = entry.group;
    atlasName = entry.image;
    normalAtlasName = entry.image + "_n";
    auto image = loadResourceRgba (entry.group, entry.image);
    const auto index = loadResourceText (entry.group, entry.index);
    if (image.get() == nullptr || image->isEmpty() || index.isEmpty())
        return {};
    indexText = index;
    return image;
}

// Wet paint, or a chain amount above 0.01 (the limit the panel uses as well), gets the wet oil
// renderer; the rest gets its plain counterpart. Both are built from the same light, spill and
// depth, so only the wet fields set below tell them apart.
std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush>
    Macchia::chooseSpriteRenderer (const SpriteSheetList& sheets, const SxImageAlphaByte* canvasTexture, SpriteSheet* extra,
                                   SpriteSheet* normalSheet, float canvasTextureScale)
{
    const auto light = getFirstLightDirection();
    const float spill = settings.spill * getConformStrength();
    const float depth = settings.bristleDepth * getDepthStrengthFactor();
    // The sign is dropped, so an elevation of -30 lights the paint like one of 30.
    const float elevation = std::abs (light.elevation);
    auto* source = colorSource.get();
    if (usesWetPaint() || (usesFollowContours() && macchia.followContours > 0.01f))
    {
        auto wet = std::make_unique<SpriteRendererWetOilBrush> (sheets, canvasTexture, source, extra, normalSheet,
                                                                canvasTextureScale, spill, light.azimuth, elevation, depth,
                                                                whiteLight);
        // Wet paint wins when a layer has both features: the chain fields in the other branch are
        // then not set.
        if (usesWetPaint())
        {
            wet->wetness = macchia.wetness;
            wet->copyInterval = wetPickupInterval;
        }
        else
        {
            // The stored wetness belongs to wet paint, so a chain render runs with none. It relies
            // on the refreshed wet canvas, a shorter copy interval and the depth fusion instead.
            wet->wetness = 0.0f;
            wet->refreshWetCanvas = true;
            wet->copyInterval = chainPickupInterval;
            wet->depthFusion = getChainParameters().reserved7;
        }
        return wet;
    }
    return std::make_unique<SpriteRendererMultiColorDualPassSurfaceNormalBrush> (sheets, canvasTexture, source, extra,
                                                                                 normalSheet, canvasTextureScale, spill,
                                                                                 light.azimuth, elevation, depth, whiteLight);
}

// Null when no renderer is held or it is of another type, so callers test the result. The cast on
// this only serves to reach the GPU objects from a const method.
SpriteRendererMultiColorDualPassSurfaceNormalBrush* Macchia::getReliefRenderer() const noexcept
{
    return dynamic_cast<SpriteRendererMultiColorDualPassSurfaceNormalBrush*> (
        const_cast<Macchia*> (this)->getGpuObjects().renderer.get());
}

//==============================================================================================
// Render.

void Macchia::render (RenderContext& context)
{
    // Clears the setting itself, not a copy, and does so before chooseSpriteRenderer() reads it.
    if (getConformStrength() == 0.0f)
        settings.spill = 0.0f;
    enforceShadowTuning (macchia);
    SubLayer::render (context);
    // Held until the function returns, after endSharedGLContextUse(), so all GPU work of a render
    // runs under one lock.
    const ScopedRenderLock lock (renderLock);
    const auto renderSize = beginRender (context);
    const int width = renderSize.width, height = renderSize.height;
    Stopwatches::startTiming();
    const double started = juce::Time::getMillisecondCounterHiRes();
    RenderTimings timings;
    RenderSteps::Laps laps;

    buildColorSource (context);
    // A full-size painting starts from the pages the steps before it freed.
    if (context.fullResolution)
        FreedMemory::returnToSystem();
    timings.colourSource = laps.next();

    // The last render's canvas, renderer, sheets and shading go; a new working canvas.
    auto& gpu = getGpuObjects();
    // The renderer was built over raw pointers to the sheet, so it is released before the sheet
    // is.
    gpu.renderer.reset();
    gpu.brushSheet.reset();
    gpu.secondSheet.reset();
    shadingImage = {};
    // The painting takes the size of the render image where there is one, because
    // getRenderedImage() composites it only when the two sizes match.
    const int paintedWidth = renderImage.get() != nullptr ? renderImage->getWidth() : width;
    const int paintedHeight = renderImage.get() != nullptr ? renderImage->getHeight() : height;
    paintedImage = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (paintedWidth, paintedHeight));
    // Only the extra-detail pass reads the detail mask.
    if (usesPaintDetail())
        buildDetailMask (context);
    else
        getDetailMask() = {};
    timings.detailMask = laps.next();

    // Pass sizes, amounts and bristle strength from the sheet's factors.
    float amountFactor = 1.0f, sizeFactor = 1.0f, bristleFactor = 1.0f;
    int heightSoften = 0, normalDampening = 0;
    juce::String indexText;
    auto atlas = loadBrushSheet (amountFactor, sizeFactor, bristleFactor, indexText, context, heightSoften, normalDampening);
    // Style 0 has a sheet factor of 0.65, which gives a size of 1.95 before the stroke size
    // factor.
    const float size = sizeFactor * 3.0f;
    // With a thickness of 1 and a density factor of 0.75 this is 0.8 * 0.9375 = 0.75 for a normal
    // render and 0.6 for a preview.
    const float amount = (settings.brushThickness * 0.45f + 0.35f) * (amountFactor * 1.25f) * (context.preview ? 0.8f : 1.0f);
    const float bristle = settings.bristleStrength * 0.75f * bristleFactor;

    const float indexScale = context.preview ? 0.25f : 1.0f;
    // Made even when the atlas failed to load, so the sheet pointer handed to the generators and
    // the sheet list is never null.
    gpu.brushSheet = std::make_unique<SpriteSheet>();
    if (atlas.get() != nullptr)
        gpu.brushSheet->loadIndex (atlasForScale (std::move (atlas), getBrushSheetImageScale (indexScale)), indexText, indexScale);
    SpriteSheet* normalSheet = nullptr;
    if (auto normals = loadNormalAtlas(); normals.get() != nullptr && gpu.brushSheet->getNumTips() > 0)
    {
        normalSheet = new SpriteSheet();
        // Cut with the index text and scale of the brush atlas, so the tips in the normal atlas
        // have to lie at the same places as the tips they belong to.
        normalSheet->loadIndex (atlasForScale (std::move (normals), getBrushSheetImageScale (indexScale)), indexText, indexScale);
    }
    auto* sheet = gpu.brushSheet.get();

    OwnedDabs dabs;
    // The passes share one dab list and go from large to small: full size, 0.6 of it, then 0.5.
    // Only this first one is multiplied by the foundation density.
    generateStrokes (dabs.list, colorSource.get(), sheet, context, size, amount * getFoundationDensity(), bristle);
    // A paint detail of 0.4 gives 0.4 * 2.25 = 0.9 of the base amount, at 0.6 of the size: 1.95
    // becomes 1.17.
    if (usesPaintDetail() && own.paintDetail > 0.01f)
        generateStrokes (dabs.list, colorSource.get(), sheet, context, 0.6f * size, own.paintDetail * 2.25f * amount, bristle);
    // This amount is worked out afresh, so neither the sheet's density factor nor the preview
    // reduction applies to it. A thickness of 0.5 with an extra detail of 0.5 gives 0.75 * 0.5 * 4
    // = 1.5.
    if (usesPaintDetail())
        generateExtraDetailStrokes (dabs.list, colorSource.get(), sheet, context, 0.5f * size,
                                    (settings.brushThickness * 0.5f + 0.5f) * own.extraPaintDetail * 4.0f, bristle);
    timings.generation = laps.next();
    timings.dabs = dabs.list.size();

    SxRef<SxImageAlphaByte> canvas = loadResourceAlpha ("Canvas", bristleCanvasName (own.bristleCanvasStyle));
    // An empty image is turned into a null reference, so the renderer gets either a usable canvas
    // or none.
    if (canvas.get() != nullptr && canvas->isEmpty())
        canvas = {};
    // Seeding here gives the random canvas offset and the drawing the same start for the same
    // setting, whatever random numbers were used earlier in the render.
    const int seed = RenderSteps::roundedSeed (settings.seed) + 1000;
    seedImageRandom (seed);

    SpriteSheetList sheets;
    sheets.push_back (sheet);
    sheets.equalizeSheetSizes();
    // The canvas scale follows the render scale, 0.3125 at a scale of 2, which keeps the weave in
    // proportion to the painting.
    auto renderer = chooseSpriteRenderer (sheets, canvas.get(), nullptr, normalSheet, 0.15625f * context.renderScale);
    renderer->softenSurfaceNormals = (float) heightSoften;
    renderer->dampenSurfaceNormals = (float) normalDampening;
    renderer->canvasNormalStrength = canvasNormalStrength;
    renderer->specularStrength = macchia.paintGloss;
    renderer->shininess = getGlossShininess();
    renderer->castShadowStrength = macchia.castShadowStrength;
    renderer->shadowSoftness = macchia.castShadowSoftness;
    // Occlusion is a share of the shadow: a strength of 0.55 with a share of 0.5 gives 0.275. A
    // pinned share of 0 turns it off at any strength.
    renderer->aoStrength = macchia.castShadowStrength * macchia.castShadowAO;
    renderer->reliefPixelScale = context.renderScale;
    renderer->reliefStrength = macchia.castShadowRelief;
    renderer->heightCrown = macchia.castShadowCrown;
    renderer->tipEdgeHardness = getTipEdgeHardness();
    // Hard-cut tips are drawn small and lit crisp: their normals are filtered as their coverage is.
    renderer->normalLevels = getTipEdgeHardness() > 0.0f;
    renderer->setRandomCanvasOffset (true);
    renderer->lightAdjuster = 1.0f;
    renderer->shadowAdjuster = 1.0f;
    // The local pointer is empty after this move. From here on the renderer is reached through the
    // GPU objects, which is also where recolorStrokes() and getReliefRenderer() look for it.
    gpu.renderer = std::move (renderer);
    // The result is dropped on purpose: the time spent loading the canvas and setting up the
    // renderer is not counted as drawing.
    laps.next();

    // The dabs are drawn only if this returns true; the recolouring and the full-size finish below
    // run either way.
    if (startPaintingOnGroundWash (context, ! dabs.list.empty(), getGroundWashCells()))
    {
        gpu.renderer->renderTiled (*paintedImage, dabs.list, true, nullptr, false, false, false);
    }
    // Has to come before the full-size branch, which ends the open draws and clears the dabs.
    recolorStrokes (context);
    if (context.fullResolution)
    {
        // Nothing more is drawn on a full-size painting before the next render: its drawing buffers
        // go before the composite makes its own.
        gpu.renderer->endOpenDraws();
        firstDraw = true;
        // Its dabs are down too: they and the pages the drawing freed go before the composite.
        dabs.clear();
        FreedMemory::returnToSystem();
        // It is lit in place now, with its last finish, so the relief buffers are gone before the
        // composite fills the render image; the composite finds it shaded.
        if (auto* relief = getReliefRenderer())
        {
            // The painting is both source and target here, so from now on paintedImage holds lit
            // paint and must not be lit a second time. getRenderedImage() recognises this state by
            // a shading pass that ran and a normal buffer that is gone.
            relief->lastFinish = true;
            relief->uploadColor (*paintedImage, {}, true);
            relief->finishPasses (*paintedImage);
            FreedMemory::returnToSystem();
        }
    }
    timings.drawing = laps.next();

    // Seeds again with the same value, so the state left behind does not depend on how many random
    // numbers the drawing used.
    seedImageRandom (seed);
    canvas = {};
    timings.total = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    lastTimings = timings;
    Stopwatches::stopTimingAndLog ("Finished");
    endSharedGLContextUse();
}

// For wet paint the copy interval drops from 16 to 1 before the base class recolours. It stays at
// 1 until the next render builds a new renderer; a chain render keeps its 4.
void Macchia::recolorStrokes (const RenderContext& context)
{
    if (usesWetPaint())
        if (auto* wet = dynamic_cast<SpriteRendererWetOilBrush*> (getGpuObjects().renderer.get()))
            wet->copyInterval = 1;
    Impressionism::recolorStrokes (context);
}

//==============================================================================================
// Composite.

SxImageRgbaBytes* Macchia::getRenderedImage (RenderContext& context)
{
    // When beginComposite() declines, the render image is returned as it stands and endComposite()
    // is not called.
    SxBox box;
    if (! beginComposite (context, box, true))
        return renderImage.get();

    auto& image = *renderImage;
    RenderContext local = context;
    // Only the local copy is narrowed to the box. The after-effects and endComposite() work with
    // it, while the caller's rectangle is not changed here.
    local.renderRect = box;
    // If the sizes differ no paint is laid down, but endComposite() and the full-size cleanup
    // still run.
    if (RenderSteps::sameSize (paintedImage.get(), &image))
    {
        // The relief and shading passes light the paint; without them (no relief renderer, a painting
        // larger than one texture) the paint goes on unlit.
        bool shaded = false;
        // A full-size painting is let go after this composite: it takes its own shading in place.
        SxImageRgbaBytes* shading = paintedImage.get();
        auto* relief = getReliefRenderer();
        // A full-size render has lit its painting in place with a last finish (no normals are left).
        if (relief != nullptr && context.fullResolution && relief->ranShadingPass() && ! relief->hasNormalBuffer())
            shaded = true;
        else if (relief != nullptr)
        {
            const ScopedRenderLock lock (renderLock);
            acquireSharedGLContext();
            // Smaller renders are lit into a separate image. The painting stays unlit, so a later
            // composite can light it again from the same colours, and the shading image is reused
            // while its size fits.
            if (! context.fullResolution)
            {
                if (! RenderSteps::sameSize (shadingImage.get(), &image))
                    shadingImage = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (image.getWidth(), image.getHeight()));
                shading = shadingImage.get();
            }
            relief->lastFinish = context.fullResolution;
            relief->uploadColor (*paintedImage, box, true);
            relief->finishPasses (*shading);
            // If the shading pass did not run, the code below ignores the shading image and takes
            // the unlit painting.
            shaded = relief->ranShadingPass();
            releaseSharedGLContext();
        }
        // Unlit paint is premultiplied and lit paint is not. The last argument passes that on to
        // the after-effects buffer, and the two direct branches pick their blend by the same flag.
        // Mixing them up would apply alpha twice or not at all.
        if (auto* fx = copyToAfterFxBuffer (shaded ? shading : paintedImage.get(), box, ! shaded))
        {
            applyAfterFx (local, *fx);
            compositeOver (image, *fx, box);
        }
        else if (shaded)
            compositeOver (image, *shading, box);
        else
            compositeOverPremultiplied (image, *paintedImage, box);
    }
    endComposite (local, box);
    // The painting of a full-size render serves one composite: once it is dropped here, render()
    // has to run again before there is paint to lay down.
    if (context.fullResolution)
    {
        paintedImage = {};
        shadingImage = {};
        releaseRenderState();
        FreedMemory::returnToSystem();
    }
    return renderImage.get();
}
