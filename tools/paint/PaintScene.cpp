/*
 * Builds a layer stack around one photo and renders it at working or full size. The constructor
 * appends the photo layer, the canvas, an optional layer beneath and the styled layer, and adds
 * nothing more once error is set; the raw layer pointers kept here point at layers that append has
 * released to the stack. paint switches the stack and the photo layer to the size asked for,
 * renders, then splits the time by step. The photo's fields live outside the scene, and destroying
 * a scene clears them for any other.
 */
#include "PaintScene.h"

#include "app/catalogue/LayerPrototypeTable.h"
#include "effects/stroke/ColourSourceFit.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/sampling/Resampling.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"

namespace
{
    constexpr const char* canvasKind = "CanvasEffectV2";

    const LayerPrototypeTable::Row* rowOf (const juce::String& kind)
    {
        for (const auto& row : LayerPrototypeTable::rows())
            if (kind == row.className)
                return &row;
        return nullptr;
    }

    // An FX kind is one whose table row is in the subLayers registry. An unregistered kind counts
    // as no FX and is reported later, when create yields no layer.
    bool isFxKind (const juce::String& kind)
    {
        const auto* row = rowOf (kind);
        return row != nullptr && row->registry == LayerPrototypeTable::Registry::subLayers;
    }
}

// photo is copied rather than moved: the other argument reads *photo, and the order in which
// arguments are evaluated is not fixed.
PaintScene::PaintScene (SxRef<SxImageRgbaBytes> photo, const Style& style)
    : PaintScene (photo, analysedWorkingCopyOf (*photo), style)
{
}

PaintScene::PaintScene (SxRef<SxImageRgbaBytes> photo, SxRef<SxImageRgbaBytes> workingPhoto, const Style& style)
    : full (std::move (photo)), working (std::move (workingPhoto))
{
    // The layers first, bottom up: each layer's settings are the next draws of the system generator.
    stack.setCallback (this);
    photoLayer = static_cast<StaticImageLayer*> (append (std::make_unique<StaticImageLayer>()));
    const bool canvasStyle = style.kind == canvasKind;
    canvasLayer = static_cast<CanvasEffectV2*> (append (std::make_unique<CanvasEffectV2>()));
    // As when a photo opens: the edge box covers the photo.
    canvasLayer->documentImageChanged (working.get(), false);
    if (canvasStyle)
        styled = canvasLayer;
    else
        setKeys (*canvasLayer, { { "edgeStyleMode", "0" }, { "canvasDepth", "0.5" }, { "velimoraCanvasScale", "0.5" },
                                 { "canvasStyle", "0" }, { "canvasColorStrength", "1" } });

    const bool fx = isFxKind (style.kind);
    // An empty under means Impressionism for an FX or the canvas style, and no extra layer for
    // other kinds. "CanvasEffectV2" alone thus stacks photo, canvas, Impressionism.
    const juce::String below = style.under.isNotEmpty() ? style.under
                             : (fx || canvasStyle ? juce::String (Impressionism::className) : juce::String());
    Layer* under = nullptr;
    if (below.isNotEmpty())
    {
        if (isFxKind (below) || below == canvasKind)
            error = "--under needs a painting layer kind: " + below;
        else if ((under = append (LayerPrototypeTable::create (below))) == nullptr)
            error = "unknown layer kind: " + below;
    }
    if (error.isEmpty() && ! canvasStyle)
    {
        auto layer = LayerPrototypeTable::create (style.kind);
        // As the application adds a layer: a new instance, then its kind's own randomisation (the
        // constructors randomise only as their base kinds).
        if (layer != nullptr)
            layer->randomizeSettings();
        if (layer == nullptr)
            error = "unknown layer kind: " + style.kind;
        else if (fx)
        {
            styled = layer.release();
            styled->setLayerCallback (this);
            // Until appendSubLayer succeeds the FX belongs to this constructor, so a refusal
            // deletes it and clears styled, which the code below tests.
            if (under == nullptr || ! under->appendSubLayer (styled))
            {
                delete styled;
                styled = nullptr;
                error = "the FX cannot attach to " + below;
            }
        }
        else
            styled = append (std::move (layer));
    }
    // The styled layer comes first, then the one below it. painting stays null when neither is an
    // Impressionism; useResetSettings and paint allow for that, but getPainting must not be called
    // then.
    painting = dynamic_cast<Impressionism*> (styled);
    if (painting == nullptr)
        painting = dynamic_cast<Impressionism*> (under);
    if (styled != nullptr)
        setKeys (*styled, style.keys);
}

void PaintScene::useResetSettings (juce::int64 seed)
{
    if (painting == nullptr)
        return;
    painting->setOpacity (1.0f);
    ImpressionismSettingsTable::reset (painting->getSettings(), painting->getOwnSettings());
    // % keeps the sign of its left operand, so a negative remainder is raised by 101: seed 205
    // gives 3, seed -1 gives 100.
    painting->getSettings().seed = (float) (seed % 101 + (seed % 101 < 0 ? 101 : 0));
}

PaintScene::~PaintScene()
{
    // The fields describe this scene's photo, so they are cleared with it even when the caller
    // analysed them.
    setPhotoOrientationField (nullptr);
    setPhotoCoherenceField (nullptr);
    setPhotoEdgeField (nullptr);
}

Layer* PaintScene::append (std::unique_ptr<Layer> layer)
{
    // A null layer passes straight through, which lets the constructor report an unknown kind from
    // the result.
    if (layer == nullptr)
        return nullptr;
    auto* raw = layer.release();
    raw->setLayerCallback (this);
    stack.appendLayer (raw);
    return raw;
}

void PaintScene::setKeys (Layer& layer, const std::vector<std::pair<juce::String, juce::String>>& keys)
{
    if (keys.empty())
        return;
    SxPropertySet set;
    // Saving first fills the set with the layer's present values, so loading it back changes the
    // named keys and keeps the rest.
    layer.saveSettings (set, SaveOptions());
    for (const auto& [key, value] : keys)
        set.setValue (key, value);
    layer.loadSettings (set, SaveOptions());
}

SxRef<SxImageRgbaBytes> PaintScene::analysedWorkingCopyOf (const SxImageRgbaBytes& photo)
{
    auto fitted = workingSizeOf (photo);
    analysePhotoFields (*fitted);
    return fitted;
}

SxRef<SxImageRgbaBytes> PaintScene::workingSizeOf (const SxImageRgbaBytes& photo)
{
    const int w = photo.getWidth(), h = photo.getHeight();
    const int bound = ColourSourceFit::workingBoundsExtent;
    if (w <= bound && h <= bound)
        return SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo));
    // One factor for both sides keeps the aspect: with a bound of 2500, 6000 x 4000 becomes 2500 x
    // 1667. The floor of 1 stops a very narrow photo from rounding to zero, as 10000 x 1 would.
    const double k = (double) bound / (double) std::max (w, h);
    const int tw = std::max (1, (int) std::lround (w * k)), th = std::max (1, (int) std::lround (h * k));
    auto fitted = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (tw, th));
    // Both boxes end at the index of the last pixel, not at the width: a copy 2500 wide spans 0 to
    // 2499.
    resampleBox (*fitted, photo, SxBox (0.0f, 0.0f, (float) w - 1.0f, (float) h - 1.0f),
                 SxBox (0.0f, 0.0f, (float) tw - 1.0f, (float) th - 1.0f), resampleBoxAverage);
    return fitted;
}

float PaintScene::getRenderScale()
{
    // The scale is the longer side over 1024, so it follows the size being rendered: 6000 x 4000
    // gives about 5.86, its 2500-wide working copy about 2.44.
    const auto* image = stack.isFullResolution() ? full.get() : working.get();
    return image != nullptr ? (float) std::max (image->getWidth(), image->getHeight()) / 1024.0f : 1.0f;
}

SxImageRgbaBytes* PaintScene::paint (bool fullResolution, Timings& timings)
{
    // Compared before setFullResolution changes the value tested; layers rendered at the other
    // size have to be drawn again.
    if (fullResolution != stack.isFullResolution())
        stack.markAllNeedRender();
    stack.setFullResolution (fullResolution);
    photoLayer->setPhoto (fullResolution ? full.get() : working.get());
    // Marked even when the size is unchanged, so a repeated call paints afresh.
    if (painting != nullptr)
        painting->setNeedsRender (true);
    if (styled != nullptr)
        styled->setNeedsRender (true);

    const double started = juce::Time::getMillisecondCounterHiRes();
    auto* result = stack.renderStack (nullptr, false, false);
    timings.total = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    if (auto* effect = dynamic_cast<VelimoraEffect*> (styled))
        timings.painting = effect->getLastRenderTimings();
    else if (painting != nullptr)
        timings.painting = painting->getLastRenderTimings();
    timings.canvas = canvasLayer->getLastFinalPassSeconds();
    timings.canvasRender = canvasLayer->getLastRenderSeconds();
    // What the other steps leave over: 5.0 s in total less 3.5, 0.4 and 0.3 gives 0.8. The steps
    // are timed separately, so a sum above the total is held at zero.
    timings.composite = std::max (0.0, timings.total - timings.painting.total - timings.canvas - timings.canvasRender);
    return result;
}
