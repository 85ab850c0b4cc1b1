// Impressionism: the render, its colour source and fade sheet, and the composite.

#include "effects/stroke/impressionism/Impressionism.h"

#include "effects/stroke/ColourSourceFit.h"
#include "effects/stroke/FadeSheet.h"
#include "effects/stroke/RenderSteps.h"
#include "effects/stroke/VelimoraGpuObjects.h"
#include "effects/stroke/impressionism/GroundWash.h"
#include "gpu/dabs/renderers/SpriteRendererDepthOnlyGrayNormalBrush.h"
#include "gpu/dabs/sprites/OwnedDabs.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/FreedMemory.h"
#include "imaging/lighting/HeightMapShading.h"
#include "imaging/lighting/SxLight.h"
#include "imaging/lighting/SxShading.h"
#include "imaging/pixels/AlphaMaskUtilities.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/sampling/Resampling.h"
#include "core/system/Stopwatches.h"

#include <cmath>
#include <cstring>

namespace
{
    constexpr PackedColor whiteLight = 0xFFFFFFFF;
    constexpr PackedColor opaqueMidGrey = 0x7F7F7FFF;
    // How strongly the light catches each depth dab's bristle ridges. The dabs are laid with light
    // strength 1 at opacities of 0.05 to 0.3, which moves the grey relief by a few levels only, too
    // little for the emboss to show any paint relief.
    constexpr float reliefLightGain = 2.5f;
    // The largest side the relief is drawn at (half the working bounds).
    constexpr float reliefLongerSide = 1250.0f;
}

//==============================================================================================
// Render.

const char* Impressionism::canvasTextureName (int style) noexcept
{
    static const char* const names[] = { "Canvas_AI_2_t", "Synthetic_t_small", "Canvas_AI_3_t",
                                         "Canvas_AI_4_t", "Canvas_AI_5_t",     "Canvas_AI_6_t" };
    return style >= 0 && style < (int) std::size (names) ? names[style] : nullptr;
}

void Impressionism::bindToSheet (const std::vector<Sprite*>& dabs, const SpriteSheet& sheet)
{
    const int tips = sheet.getNumTips();
    if (tips > 0)
        for (auto* d : dabs)
            d->setTip (sheet, std::clamp (d->tipIndex, 0, tips - 1));
}

Impressionism::LightDirection Impressionism::getFirstLightDirection() const
{
    if (shading != nullptr && ! shading->lights.empty() && shading->lights.front() != nullptr)
        return { shading->lights.front()->azimuth, shading->lights.front()->elevation };
    const SxLight defaults;
    return { defaults.azimuth, defaults.elevation };
}

void Impressionism::render (RenderContext& context)
{
    if (getConformStrength() == 0.0f)
        settings.spill = 0.0f;
    SubLayer::render (context);
    const ScopedRenderLock lock (renderLock);
    const auto renderSize = beginRender (context);
    const int width = renderSize.width, height = renderSize.height;
    const float scale = context.renderScale;
    Stopwatches::startTiming();
    const double started = juce::Time::getMillisecondCounterHiRes();
    RenderTimings timings;
    RenderSteps::Laps laps;

    buildColorSource (context);
    timings.colourSource = laps.next();

    const int paintedWidth = renderImage.get() != nullptr ? renderImage->getWidth() : width;
    const int paintedHeight = renderImage.get() != nullptr ? renderImage->getHeight() : height;
    paintedImage = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (paintedWidth, paintedHeight));
    auto& gpu = getGpuObjects();
    gpu.renderer.reset();
    gpu.brushSheet.reset();

    buildDetailMask (context);
    timings.detailMask = laps.next();
    // At full resolution the layer's image is let go while the dabs are drawn (only the composite
    // writes it) and made again after them: one full-size image less at the render's peak.
    const bool imageAfterDrawing = context.fullResolution && renderImage.get() != nullptr;
    if (imageAfterDrawing)
        releaseRenderImage();

    // Brush sheet and the pass factors.
    float a = 1.0f, b = 1.0f, c = 1.0f;
    juce::String indexText;
    int extra1 = 0, extra2 = 0;
    auto atlas = loadBrushSheet (a, b, c, indexText, context, extra1, extra2);
    const float a1 = 1.25f * a;
    const float mainDensity = (0.45f * settings.brushThickness + 0.35f) * a1 * (context.preview ? 0.8f : 1.0f);
    const float strength = (0.75f * settings.bristleStrength + 0.5f) * c;
    const float underDensity = (0.4f * settings.brushThickness + 0.35f) * (1.1f * a1);
    gpu.brushSheet = std::make_unique<SpriteSheet>();
    if (atlas.get() != nullptr)
        gpu.brushSheet->loadIndex (atlas.detach(), indexText, context.preview ? 0.25f : 1.0f);
    auto* sheet = gpu.brushSheet.get();

    OwnedDabs under, main;
    generateUnderpaintingStrokes (under.list, colorSource.get(), sheet, context, b, underDensity, strength);
    generateStrokes (main.list, colorSource.get(), sheet, context, b, mainDensity, strength);
    if (usesPaintDetail() && own.paintDetail > 0.01f)
        generateStrokes (main.list, colorSource.get(), sheet, context, 0.6f * b, 1.5f * own.paintDetail * mainDensity, strength);
    if (usesPaintDetail())
        generateExtraDetailStrokes (main.list, colorSource.get(), sheet, context, b,
                                    (0.5f * settings.brushThickness + 0.5f) * 2.0f * own.extraPaintDetail, strength);
    timings.generation = laps.next();
    timings.dabs = under.list.size() + main.list.size();
    // The detail mask only shapes the dabs: at full resolution it goes once they are laid out.
    if (context.fullResolution)
        detailMask = {};

    // Canvas weave and fade sheet; either may be missing, and the renderer then draws without it.
    SxRef<SxImageAlphaByte> canvas;
    if (const char* name = canvasTextureName (own.bristleCanvasStyle))
        canvas = loadResourceAlpha ("Canvas", name);
    if (canvas.get() != nullptr && canvas->isEmpty())
        canvas = {};
    seedImageRandom (RenderSteps::roundedSeed (settings.seed) + 1000);
    SpriteSheet* fades = nullptr;
    loadFadeTextures (fades);

    SpriteSheetList sheets;
    sheets.push_back (sheet);
    sheets.equalizeSheetSizes();
    const auto light = getFirstLightDirection();
    const float depth = settings.bristleDepth * getDepthStrengthFactor();
    gpu.renderer = std::make_unique<SpriteRenderer2ColorBrush> (sheets, canvas.get(), colorSource.get(), fades, whiteLight,
                                                                scale * 0.15625f, settings.spill * getConformStrength(),
                                                                light.azimuth, light.elevation, depth);
    gpu.renderer->setRandomCanvasOffset (true);
    gpu.renderer->setFlagA (true);

    // The lay-in is scrubbed into the canvas: its dabs do not catch on the weave (which would leave pale
    // specks of canvas through every layer); the passes above it keep the weave.
    for (auto* d : under.list)
        d->setCanvasStrength (0.0f);
    laps.next();
    // The lay-in wash goes down first; the dabs are laid over it, so it shows only in the gaps they leave.
    if (startPaintingOnGroundWash (context, ! under.list.empty() || ! main.list.empty(), GroundWash::cellsAlongLongerSide))
    {
        gpu.renderer->renderTiled (*paintedImage, under.list, true, nullptr, false, false, false);
        gpu.renderer->renderTiled (*paintedImage, main.list, true, nullptr, false, false, false);
    }
    under.clear();
    main.clear();
    if (context.fullResolution)
        FreedMemory::returnToSystem();
    recolorStrokes (context);
    timings.drawing = laps.next();

    buildDepthShade (context, sheet, strength, light);
    timings.relief = laps.next();
    if (imageAfterDrawing)
    {
        FreedMemory::returnToSystem();
        allocateRenderImage (context);
    }

    seedImageRandom (RenderSteps::roundedSeed (settings.seed) + 1000);
    timings.total = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    lastTimings = timings;
    Stopwatches::stopTimingAndLog ("Finished");
    endSharedGLContextUse();
}

namespace
{
    // Whether any pixel has an alpha strictly between 0 and 255.
    bool hasPartialAlpha (const SxImageRgbaBytes& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const uint8_t* p = image.getRow (y) + PixelOffset::alpha;
            for (int x = 0; x < image.getWidth(); ++x, p += 4)
                if ((uint8_t) (*p - 1) < 254)
                    return true;
        }
        return false;
    }
}

bool Impressionism::startPaintingOnGroundWash (const RenderContext& context, bool hasDabs, int cells)
{
    paintedImage->clear();
    if (paintedImage->isEmpty())
        return false;
    SxRef<SxImageRgbaBytes> start;
    const SxImageRgbaBytes* first = nullptr;
    if (hasDabs && cells > 0)
    {
        const auto washMask = buildFillMask (context);
        GroundWash::layUnder (*paintedImage, *colorSource, washMask.get(), cells);
        // One draw takes its first image in straight colour and reads back only the dabs' box, still
        // premultiplied: the framebuffer must hold the wash the painted image keeps outside that box.
        // Tiles read back whole and divided, so they take the premultiplied wash as it is. This draw
        // lays no dabs and reads nothing back, so the painted image itself can be the first image when
        // it reads the same in both forms (no partly covered pixel): no full-size copy.
        const int tile = SpriteRenderer::tileSize();
        if (paintedImage->getWidth() <= tile && paintedImage->getHeight() <= tile && hasPartialAlpha (*paintedImage))
        {
            start = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*paintedImage));
            unpremultiply (*start);
            first = start.get();
        }
        else
            first = paintedImage.get();
    }
    getGpuObjects().renderer->renderTiled (*paintedImage, {}, true, first, true, false, false);
    firstDraw = false;
    return true;
}

void Impressionism::releaseRenderState()
{
    {
        const ScopedRenderLock lock (renderLock);
        acquireSharedGLContext();
        auto& gpu = getGpuObjects();
        gpu.renderer.reset();
        gpu.brushSheet.reset();
        gpu.secondSheet.reset();
        releaseSharedGLContext();
    }
    colorSource = {};
    fillMask = {};
    detailMask = {};
}

void Impressionism::buildDepthShade (const RenderContext& context, SpriteSheet* mainSheet, float strength,
                                     const LightDirection& light)
{
    OwnedDabs relief;
    generateDepthStrokes (relief.list, colorSource.get(), mainSheet, context, 1.0f, 2.1f, strength);

    // The relief is drawn at no more than reliefLongerSide pixels and enlarged: its broad ridges lose
    // nothing, and working-size and full-resolution paintings get the same relief.
    const int width = paintedImage->getWidth(), height = paintedImage->getHeight();
    const float f = std::min (1.0f, reliefLongerSide / (float) std::max ({ width, height, 1 }));
    const int gw = std::max (1, (int) std::lround ((float) width * f)), gh = std::max (1, (int) std::lround ((float) height * f));
    auto grey = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width > 0 ? gw : 0, height > 0 ? gh : 0));
    grey->fill (opaqueMidGrey);

    float f1 = 1.0f, f2 = 1.0f, f3 = 1.0f;
    juce::String indexText;
    auto atlas = loadDepthBrushSheet (f1, f2, f3, indexText);
    SpriteSheet depthSheet;
    if (atlas.get() != nullptr)
        depthSheet.loadIndex (atlas.detach(), indexText, 1.0f);
    // The relief dabs were laid out with the main sheet's tips: bind them to the depth sheet's.
    const int tips = depthSheet.getNumTips();
    if (tips > 0 && ! grey->isEmpty())
    {
        bindToSheet (relief.list, depthSheet);
        for (auto* d : relief.list)
        {
            d->options[1] *= reliefLightGain;
            d->scale (f);
        }
        SpriteSheetList sheets;
        sheets.push_back (&depthSheet);
        sheets.equalizeSheetSizes();
        SpriteRendererDepthOnlyGrayNormalBrush renderer (sheets, whiteLight, light.azimuth, light.elevation,
                                                         settings.bristleDepth * getDepthStrengthFactor());
        renderer.renderTiled (*grey, relief.list, true, grey.get(), true, true, false);
    }
    relief.clear();

    depthShadeMap = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (0, 0));
    alphaFromRgbaMean (*depthShadeMap, *grey);
    grey = {};
    if (depthShadeMap->isEmpty())
        return;
    // Slopes per pixel of the reduced relief are 1 / f as steep: the emboss strength follows f.
    SxImageAlphaByte shaded (depthShadeMap->getWidth(), depthShadeMap->getHeight());
    shadeHeightMap (shaded, *depthShadeMap, RenderSteps::wholeOf (shaded), 1.0f, light.azimuth * 360.0f + 90.0f,
                    light.elevation * 180.0f, 6.0f * f);
    std::memcpy (depthShadeMap->getData(), shaded.getData(), shaded.getPixelCount());
    if (depthShadeMap->getWidth() != width || depthShadeMap->getHeight() != height)
        resizeAlphaImage (*depthShadeMap, width, height, resampleBilinear);
}

void Impressionism::buildColorSource (const RenderContext& context)
{
    auto* stack = context.currentImage;
    const int width = stack != nullptr ? stack->getWidth() : 0;
    const int height = stack != nullptr ? stack->getHeight() : 0;
    colorSource = {};
    colorSource = ColourSourceFit::saturatedCopy (getSourceWithBeforeFx (context), width, height, settings.saturation);
    applyArtisticOverlay (*colorSource, context);
    if (context.sourceImage != nullptr && RenderSteps::sameSize (context.sourceImage, colorSource.get()))
        multiplyAlphaByImage (*colorSource, *context.sourceImage);
    if (! context.preview)
        colorSource = ColourSourceFit::fitToBounds (*colorSource, ColourSourceFit::workingBoundsExtent,
                                                    ColourSourceFit::workingBoundsExtent);
}

void Impressionism::loadFadeTextures (SpriteSheet*& sheet)
{
    sheet = FadeSheet::compose ("Brush_Fades", "Brush_Fades_3", nullptr).release();
}

//==============================================================================================
// Composite.

bool Impressionism::beginComposite (RenderContext& context, SxBox& box, bool wholePixels)
{
    auto* stack = context.currentImage;
    box = context.renderRect;
    const bool fresh = ! needsRender() && renderImage.get() != nullptr && paintedImage.get() != nullptr
                    && RenderSteps::sameSize (renderImage.get(), stack) && RenderSteps::sameSize (paintedImage.get(), stack);
    if (! fresh)
    {
        render (context);
        needsRenderFlag = false;
        if (renderImage.get() != nullptr)
            box = RenderSteps::wholeOf (*renderImage);
    }
    if (renderImage.get() == nullptr || stack == nullptr || ! RenderSteps::sameSize (renderImage.get(), stack))
        return false;
    if (wholePixels)
        box = { std::floor (box.minX), std::floor (box.minY), std::ceil (box.maxX), std::ceil (box.maxY) };
    clipRectToBounds (box, RenderSteps::wholeOf (*renderImage));
    copyRect (*renderImage, *stack, box, SxVertex (box.minX, box.minY));
    return true;
}

void Impressionism::endComposite (const RenderContext& local, const SxBox& box)
{
    const float blend = settings.specialRecipeBlend;
    if (blend > 0.0f && blend < 1.0f)
        blendRecipeStack (local, box);
    else
        compositeBehind (*renderImage, *local.currentImage, box, getOpacity());
    applyConformToMask (local, box);
}

SxImageRgbaBytes* Impressionism::getRenderedImage (RenderContext& context)
{
    SxBox box;
    if (! beginComposite (context, box, false))
        return renderImage.get();

    auto& image = *renderImage;
    RenderContext local = context;
    local.renderRect = box;
    const auto* shade = RenderSteps::sameSize (depthShadeMap.get(), &image) ? depthShadeMap.get() : nullptr;
    if (auto* fx = copyToAfterFxBuffer (paintedImage.get(), box, true))
    {
        if (shade != nullptr)
            applyShadeMap (*fx, *shade, box, 1.0f);
        applyAfterFx (local, *fx);
        compositeOver (image, *fx, box);
    }
    else if (RenderSteps::sameSize (paintedImage.get(), &image))
    {
        compositeOverPremultiplied (image, *paintedImage, box);
        if (shade != nullptr)
            applyShadeMap (image, *shade, box, 1.0f);
    }

    endComposite (local, box);
    if (context.fullResolution)
        paintedImage = {};
    return renderImage.get();
}
