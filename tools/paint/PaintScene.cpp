#include "PaintScene.h"

#include "effects/stroke/ColourSourceFit.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/sampling/Resampling.h"

PaintScene::PaintScene (SxRef<SxImageRgbaBytes> photo, SxRef<SxImageRgbaBytes> workingPhoto)
    : full (std::move (photo)), working (std::move (workingPhoto))
{
    // The layers first: the painting's settings are the first draws of the system generator.
    stack.setCallback (this);
    photoLayer = new StaticImageLayer();
    canvasLayer = new StandInLayers::Canvas();
    painting = new Impressionism();
    for (Layer* layer : std::initializer_list<Layer*> { photoLayer, canvasLayer, painting })
    {
        layer->setLayerCallback (this);
        stack.appendLayer (layer);
    }
}

void PaintScene::useResetSettings (juce::int64 seed)
{
    painting->setOpacity (1.0f);
    ImpressionismSettingsTable::reset (painting->getSettings(), painting->getOwnSettings());
    painting->getSettings().seed = (float) (seed % 101 + (seed % 101 < 0 ? 101 : 0));
}

PaintScene::~PaintScene()
{
    setPhotoOrientationField (nullptr);
    setPhotoCoherenceField (nullptr);
    setPhotoEdgeField (nullptr);
}

SxRef<SxImageRgbaBytes> PaintScene::workingSizeOf (const SxImageRgbaBytes& photo)
{
    const int w = photo.getWidth(), h = photo.getHeight();
    const int bound = ColourSourceFit::workingBoundsExtent;
    if (w <= bound && h <= bound)
        return SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo));
    const double k = (double) bound / (double) std::max (w, h);
    const int tw = std::max (1, (int) std::lround (w * k)), th = std::max (1, (int) std::lround (h * k));
    auto fitted = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (tw, th));
    resampleBox (*fitted, photo, SxBox (0.0f, 0.0f, (float) w - 1.0f, (float) h - 1.0f),
                 SxBox (0.0f, 0.0f, (float) tw - 1.0f, (float) th - 1.0f), resampleBoxAverage);
    return fitted;
}

float PaintScene::getRenderScale()
{
    const auto* image = stack.isFullResolution() ? full.get() : working.get();
    return image != nullptr ? (float) std::max (image->getWidth(), image->getHeight()) / 1024.0f : 1.0f;
}

SxImageRgbaBytes* PaintScene::paint (bool fullResolution, Timings& timings)
{
    if (fullResolution != stack.isFullResolution())
        stack.markAllNeedRender();
    stack.setFullResolution (fullResolution);
    photoLayer->setPhoto (fullResolution ? full.get() : working.get());
    painting->setNeedsRender (true);

    const double started = juce::Time::getMillisecondCounterHiRes();
    auto* result = stack.renderStack (nullptr, false, false);
    timings.total = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    timings.painting = painting->getLastRenderTimings();
    timings.canvas = canvasLayer->getLastFinalPassSeconds();
    timings.composite = std::max (0.0, timings.total - timings.painting.total - timings.canvas);
    return result;
}
