// GlazeEffect: the atlas of a glaze style, the stroke source, the dab grid, the render of the glaze map
// and the composite.

#include "effects/family/GlazeEffect.h"

#include "effects/family/GlazeComposite.h"
#include "effects/family/GlazeDabGrid.h"
#include "effects/stroke/ColourSourceFit.h"
#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/RenderSteps.h"
#include "effects/stroke/VelimoraGpuObjects.h"
#include "gpu/dabs/renderers/SpriteRendererDepthOnlyGrayNormalBrush.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/drivers/CompositeDrivers.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/fields/PhotoFields.h"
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
#include "tools/SxTool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // Names one atlas in the resource pack and how its dabs are laid: amountFactor multiplies the
    // dab amount worked out in render, sizeFactor is passed on to the dab grid.
    struct StyleAtlas
    {
        const char* group;
        const char* image;
        const char* index;
        float amountFactor;
        float sizeFactor;
    };

    // Per glaze style; styles "2" and "4" share the detail atlas, "4" with dabs three times as wide.
    constexpr StyleAtlas styleAtlases[GlazeEffect::styleCount] = {
        { "Velimora_2_Brush_1", "Velimora_2_Brush_1", "Velimora_2_Brush_1_Atlas", 3.0f, 0.75f },
        { "Velimora_2_Brushes", "Velimora_2_Palette_Detail", "Velimora_2_Palette_Detail_Atlas", 2.0f, 0.75f },
        { "Velimora_2_Brush_1", "Velimora_2_Brush_2", "Velimora_2_Brush_2_Atlas", 3.0f, 0.7f },
        { "Velimora_2_Brushes", "Velimora_2_Palette_Detail", "Velimora_2_Palette_Detail_Atlas", 2.0f, 0.75f },
        { "Velimora_2_Brush_1", "Velimora_2_Brush_3", "Velimora_2_Brush_3_Atlas", 3.0f, 0.75f },
    };

    constexpr PackedColor whiteLight = 0xFFFFFFFF;
    // Grey 127 in the three colour channels and 255 in the last byte, the alpha. Relief is drawn
    // over this ground, so places without a dab stay neutral.
    constexpr PackedColor opaqueMidGrey = 0x7F7F7FFF;
    constexpr float reliefLightAzimuth = -0.375f, reliefLightElevation = 0.5f;

    // Keeps the table lookup in bounds: -1 gives 0 and 7 gives 4.
    int clampedStyle (int style) noexcept { return std::clamp (style, 0, GlazeEffect::styleCount - 1); }
}

SxVertex GlazeEffect::adjustStrokeParameters (const SxVertex& fitted) const
{
    // The tests use the stored index, so 3 is style "4" and 4 is style "5". Only the width
    // changes: 20 becomes 60 or 15, and the height stays as fitted.
    SxVertex adjusted = fitted;
    if (glazeStyle == 3)
        adjusted.x *= 3.0f;
    else if (glazeStyle == 4)
        adjusted.x *= 0.75f;
    return adjusted;
}

SxRef<SxImageRgbaBytes> GlazeEffect::loadBrushSheet (float& densityFactor, float& sizeFactor, float&, juce::String& indexText,
                                                     const RenderContext&, int&, int&)
{
    const auto& atlas = styleAtlases[clampedStyle (glazeStyle)];
    // Both factors are written before the index is looked up, so the caller has them even when
    // null is returned. The bristle factor is left as the caller set it.
    densityFactor = atlas.amountFactor;
    sizeFactor = atlas.sizeFactor;
    const auto index = loadResourceText (atlas.group, atlas.index);
    if (index.isEmpty())
        return {};
    indexText = index;
    return loadResourceRgba (atlas.group, atlas.image);
}

void GlazeEffect::prepareGlazeSource (const RenderContext& context)
{
    // The working copy takes the size of the image below. Without one it is 0 x 0, and the steps
    // that touch pixels are skipped by the isEmpty tests.
    auto* output = context.currentImage;
    const int width = output != nullptr ? output->getWidth() : 0, height = output != nullptr ? output->getHeight() : 0;
    auto source = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    const auto* photo = getSourceWithBeforeFx (context);
    if (photo != nullptr && ! photo->isEmpty() && ! source->isEmpty())
    {
        if (RenderSteps::sameSize (photo, source.get()))
            source->copyPixelsFrom (*photo);
        else
            resampleBox (*source, *photo, RenderSteps::wholeOf (*photo), RenderSteps::wholeOf (*source), resampleBilinear);
    }
    // Even a saturation of 0 leaves a boost of 0.25. A saturation of 0.5 gives 0.625, so the first
    // pass uses 1.625 and the second 1 + 0.625 x 0.4 = 1.25.
    const float boost = 0.25f + 0.75f * settings.saturation;
    const float weights[4] = { 0.0f, 0.33f, 0.34f, 0.33f };
    if (! source->isEmpty())
    {
        adjustSaturationContrastGammaGpu (source.get(), 1.0f + boost, 0.0f, 0.0f, weights);
        adjustSaturationContrastGammaGpu (source.get(), 1.0f + boost * 0.5f * 0.8f, 0.0f, 0.0f, weights);
        applyArtisticOverlay (*source, context);
    }
    // The photo's alpha is applied pixel by pixel, so it is used only when both sizes agree. It
    // has to happen before the reduction below, which may change the size of the copy.
    if (context.sourceImage != nullptr && RenderSteps::sameSize (context.sourceImage, source.get()))
        multiplyAlphaByImage (*source, *context.sourceImage);
    if (! context.preview)
        source = ColourSourceFit::fitToBounds (*source, ColourSourceFit::workingBoundsExtent, ColourSourceFit::workingBoundsExtent);
    colorSource = source;
}

void GlazeEffect::generateStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* source, SpriteSheet* sheet,
                                   const RenderContext& context, float sizeFactor, float amount, float bristle)
{
    const SxVertex size = getLayerImageSize();
    // The local keeps hold of the field while the inputs carry only a raw pointer to it, so it
    // must live until lay returns.
    const auto field = photoOrientationField();
    GlazeDabGrid::Inputs in;
    in.source = source;
    in.sheet = sheet;
    in.orientation = field.get();
    in.width = (int) size.x;
    in.height = (int) size.y;
    in.renderScale = context.renderScale;
    in.strokeSizeFactor = sizeFactor;
    in.amount = amount;
    in.bristle = bristle;
    in.brushSize = settings.mBrushSize;
    in.variation = settings.mVariation;
    // Lets the grid apply the style's width change to a fitted dab without knowing about glaze
    // styles.
    in.adjustSize = [this] (const SxVertex& fitted) { return adjustStrokeParameters (fitted); };
    GlazeDabGrid::lay (dabs, in);
}

//==============================================================================================
// Render.

void GlazeEffect::render (RenderContext& context)
{
    SubLayer::render (context);
    // Held to the end of the method, so the stroke source, the GPU objects and glazeMap are
    // replaced as one step for others that take this lock.
    const ScopedRenderLock lock (renderLock);
    const auto renderSize = beginRender (context);
    const int width = renderSize.width, height = renderSize.height;
    const double started = juce::Time::getMillisecondCounterHiRes();
    RenderTimings timings;
    RenderSteps::Laps laps;

    prepareGlazeSource (context);
    timings.colourSource = laps.next();
    // The finished mask is not used for the relief; getRenderedImage reads it later as the paint
    // mask.
    applyPointMasks (fillMask, context);
    Stopwatches::startTiming();

    float amountFactor = 1.0f, sizeFactor = 1.0f, bristleFactor = 1.0f;
    juce::String indexText;
    int unused1 = 0, unused2 = 0;
    auto atlas = loadBrushSheet (amountFactor, sizeFactor, bristleFactor, indexText, context, unused1, unused2);
    // A thickness of 0 still gives 0.3. With thickness 0.4 and style "1" the amount is (0.2 + 0.3)
    // x 3 = 1.5, or 1.2 in a preview.
    const float amount = (settings.brushThickness * 0.5f + 0.3f) * amountFactor * (context.preview ? 0.8f : 1.0f);
    auto& gpu = getGpuObjects();
    // The old renderer goes before the sheet is replaced, so it cannot be left holding the old
    // one.
    gpu.renderer.reset();
    gpu.brushSheet = std::make_unique<SpriteSheet>();
    // detach gives up this method's hold on the atlas image, so atlas must not be used afterwards.
    // Previews read the index at a quarter of the scale.
    gpu.brushSheet->loadIndex (atlas.detach(), indexText, context.preview ? 0.25f : 1.0f);
    auto* sheet = gpu.brushSheet.get();

    std::vector<Sprite*> dabs;
    // This lap is thrown away so that loading the atlas is not counted as dab generation.
    laps.next();
    generateStrokes (dabs, colorSource.get(), sheet, context, sizeFactor, amount, 0.0f);
    // Seeding again here makes the opacities depend on the seed and the order of the dabs, not on
    // how many numbers the grid drew. Each dab takes one number: a draw of 0.5 turns opacity 0.8
    // into 0.2.
    seedImageRandom (RenderSteps::roundedSeed (settings.seed) + 1000);
    for (auto* dab : dabs)
        dab->setOpacity (dab->opacity * nextImageRandom() * 0.5f);
    timings.generation = laps.next();
    timings.dabs = dabs.size();

    auto grey = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    grey->fill (opaqueMidGrey);
    // Without dabs, pixels or tips the drawing is skipped and the flat grey goes on to the
    // shading.
    if (! dabs.empty() && ! grey->isEmpty() && sheet->getNumTips() > 0)
    {
        SpriteSheetList sheets;
        sheets.push_back (sheet);
        sheets.equalizeSheetSizes();
        SpriteRendererDepthOnlyGrayNormalBrush renderer (sheets, whiteLight, reliefLightAzimuth, reliefLightElevation,
                                                         settings.bristleDepth);
        renderer.renderTiled (*grey, dabs, true, grey.get(), true, true, false);
    }
    // The dabs are owned here through raw pointers. They are deleted only after the renderer's
    // block has closed, since it draws from them.
    for (auto* dab : dabs)
        delete dab;
    dabs.clear();
    timings.drawing = laps.next();

    auto map = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (0, 0));
    alphaFromRgbaMean (*map, *grey);
    // Gives up the colour buffer before the shading allocates another one.
    grey = {};
    if (! map->isEmpty())
    {
        // A default light stands in when the layer has none; otherwise only the first light of the
        // list counts.
        float a = SxLight().azimuth, e = SxLight().elevation;
        if (shading != nullptr && ! shading->lights.empty() && shading->lights.front() != nullptr)
        {
            a = shading->lights.front()->azimuth;
            e = shading->lights.front()->elevation;
        }
        // The result goes into a second buffer so the height map stays unchanged while it is being
        // read, and is then copied back.
        SxImageAlphaByte shaded (map->getWidth(), map->getHeight());
        // Azimuth and elevation are fractions turned into degrees: 0.25 gives 180 and 0.5 gives
        // 90. The last factor shrinks as the light rises, from 26.75 at elevation 0 through about
        // 20.5 at 0.5 to about 14.2 at 1.
        shadeHeightMap (shaded, *map, RenderSteps::wholeOf (shaded), 1.0f, a * 360.0f + 90.0f, e * 180.0f,
                        ((1.0f - 0.85f * e) * 0.55f + 0.45f) * 26.75f);
        std::memcpy (map->getData(), shaded.getData(), shaded.getPixelCount());
    }
    // The member is replaced only once the new map is complete.
    glazeMap = map;
    timings.relief = laps.next();

    timings.total = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    lastTimings = timings;
    Stopwatches::stopTimingAndLog ("Finished");
    endSharedGLContextUse();
}

//==============================================================================================
// Composite.

SxImageRgbaBytes* GlazeEffect::getRenderedImage (RenderContext& context)
{
    auto* below = context.currentImage;
    SxBox box;
    // When there is nothing to composite, the image already held is returned as it is.
    if (! beginFilterComposite (context, box))
        return renderImage.get();

    auto& image = *renderImage;
    // The composite needs the map and the mask at exactly the image's size. If either does not
    // fit, the picture below is copied through unchanged, so the layer shows no glaze instead of
    // blank pixels.
    if (! RenderSteps::sameSize (glazeMap.get(), &image) || ! RenderSteps::sameSize (fillMask.get(), &image))
    {
        copyRect (image, *below, box, SxVertex (box.minX, box.minY));
        return renderImage.get();
    }

    GlazeComposite::Inputs in;
    in.below = below;
    in.glazeMap = glazeMap.get();
    in.paintMask = fillMask.get();
    in.opacity = getOpacity();
    // Declared outside the branch because in.live may point to it until apply has returned.
    GlazeComposite::LiveStroke stroke;
    // A stroke still being painted is shown only in the interactive view, not in full-resolution
    // or preview images. The tool is tested here because the branch below reads its state.
    const bool live = ! context.fullResolution && ! context.preview && manualStrokeInProgress
                   && RenderSteps::sameSize (liveStrokeMask.get(), &image) && brushOnTool != nullptr;
    if (live)
    {
        const auto& hand = ManualBrushValues::shared();
        stroke.liveMask = liveStrokeMask.get();
        stroke.brushOn = brushOnTool->isSelected();
        // Painting and erasing have separate opacities, chosen by whether the brush-on tool is
        // selected.
        stroke.opacity = stroke.brushOn ? hand.manualBrushOpacity : hand.manualBrushOffOpacity;
        in.live = &stroke;
    }
    GlazeComposite::apply (image, in, box);
    return renderImage.get();
}
