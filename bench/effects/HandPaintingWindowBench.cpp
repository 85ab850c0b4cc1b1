#include "effects/StrokeBenchSupport.h"

#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "imaging/fields/PhotoFields.h"
#include "layers/base/LayerCallback.h"
#include "platform/GenericAppComponent.h"
#include "platform/document/GenericAppDocument.h"
#include "tools/SxBrushLineTool.h"
#include "tools/SxTool.h"

#include <cstdlib>
#include <functional>

// A brush-on stroke of 40 pointer events on a rendered 2501 x 1667 Impressionism layer as the window
// delivers it: each event goes through the document view to the brush line tool, which spaces the dabs
// and calls the layer (spacing, paintDab, regionChanged and the recomposite of the touched rectangle).
// Beside it, alternating in the same run and on the same layer, the engine's own figure: the same number
// of tool callbacks made directly, one dab position each. ratio_to_engine is window time per event over
// engine time per callback (goal: at most 1.2, and at most 16 ms per event). Needs a display (xvfb-run)
// for the framework's mouse source; without one it is skipped.
using namespace StrokeBenchSupport;

namespace
{
    constexpr int photoWidth = 2501, photoHeight = 1667;
    constexpr int events = 40;

    struct PhotoCallback : public LayerCallback
    {
        SxImageRgbaBytes* photo = nullptr;
        SxImageRgbaBytes* getSourceImage() override { return photo; }
    };

    struct Frame : public GenericAppComponent
    {
        VelimoraEffect* layer = nullptr;
        RenderContext context;
        void renderPreviewNow (const SxBox& rectangle, bool) override
        {
            RenderContext local = context;
            local.renderRect = rectangle;
            layer->getRenderedImage (local);
        }
        juce::String getResourcePackName() const override { return ResourcePackFormat::defaultPackName; }
    };

    struct Scene
    {
        juce::ScopedJuceInitialiser_GUI gui;
        SxRef<SxImageRgbaBytes> photo, below;
        PhotoCallback callback;
        Frame frame;
        Impressionism layer;
        SxBrushLineTool brushOn { "brushOnTool", false }, brushOff { "brushOffTool", true };
        GenericAppDocument view { false };

        Scene()
        {
            photo = scaledFixturePhoto ("fruits.jpg", photoWidth, photoHeight);
            below = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*photo));
            analysePhotoFields (*photo);
            callback.photo = photo.get();
            frame.context = wholePhotoContext (*photo, *below);
            layer.getSettings().seed = 37.0f;
            layer.getSettings().strokeFillStyle = 0;
            layer.setLayerCallback (&callback);
            layer.setBrushTools (&brushOn, &brushOff);
            frame.layer = &layer;
            setMainAppComponent (&frame);
            layer.getRenderedImage (frame.context);

            const auto& values = ManualBrushValues::shared();
            brushOn.lineCallback = &layer;
            brushOn.setBrushHardness (0.2f);
            brushOn.setBrushSize (values.manualBrushSize);
            brushOn.setBrushOpacity (values.manualBrushOpacity);
            view.setSize (1200, 900);
            view.setDisplayImage (photo.get());
            view.setZoom (1.0f);
            view.setViewOffset ({});
            view.setActiveTool (&brushOn);
            brushOn.documentView = &view;
            brushOn.setSelected (true);
        }

        juce::MouseEvent event (juce::Point<float> at, bool down, juce::Point<float> pressAt)
        {
            const auto now = juce::Time::getCurrentTime();
            const auto mods = down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &view, &view, now, pressAt, now, 1, true);
        }

        // A press, 40 drag events about one dab spacing apart, a release; the dabs made are dropped after.
        size_t windowStroke (float step)
        {
            const juce::Point<float> start (300.0f, 400.0f);
            view.mouseDown (event (start, true, start));
            auto p = start;
            for (int i = 0; i < events; ++i)
            {
                p += juce::Point<float> (step * 0.94f, step * 0.34f);
                view.mouseDrag (event (p, true, start));
            }
            view.mouseUp (event (p, false, start));
            return dropLastStroke();
        }

        // The same number of tool callbacks made directly, one dab each.
        size_t engineStroke()
        {
            layer.canPaint (&brushOn);
            SxVertexList points;
            SxVertex p (300.0f, 400.0f);
            for (int i = 0; i < events; ++i)
            {
                const float spacing = layer.getDabSpacing ((float) brushOn.getBrushSize());
                p = SxVertex (p.x + spacing * 0.94f, p.y + spacing * 0.34f);
                layer.paintSegment (&brushOn, p, p, brushOn.getBrush(), false);
                layer.flushRegion (&brushOn);
                points.push_back (p);
            }
            layer.strokeFinished (&brushOn, points);
            return dropLastStroke();
        }

        size_t dropLastStroke()
        {
            auto& lists = layer.getStrokeLists();
            if (lists.empty())
                return 0;
            const size_t n = lists.back().dabs.size();
            for (auto* d : lists.back().dabs)
                delete d;
            lists.pop_back();
            return n;
        }
    };

    bool haveDisplay() { return std::getenv ("DISPLAY") != nullptr; }

    Scene& scene()
    {
        static Scene s;
        return s;
    }

    double millisecondsOf (const std::function<void()>& run)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        run();
        return juce::Time::getMillisecondCounterHiRes() - start;
    }

    // Engine and window strokes alternate, so a busy machine weighs on both alike.
    void BM_HandPaintingWindowEvents (benchmark::State& state)
    {
        if (! haveDisplay())
        {
            state.SkipWithError ("no display");
            return;
        }
        auto& s = scene();
        const float step = s.layer.getDabSpacing ((float) s.brushOn.getBrushSize());
        double engineMs = 0.0, windowMs = 0.0;
        size_t engineDabs = 0, windowDabs = 0;
        for (auto _ : state)
        {
            engineMs += millisecondsOf ([&] { engineDabs += s.engineStroke(); });
            windowMs += millisecondsOf ([&] { windowDabs += s.windowStroke (step); });
        }
        const double n = (double) state.iterations() * events;
        state.counters["engine_ms/callback"] = engineMs / n;
        state.counters["window_ms/event"] = windowMs / n;
        state.counters["engine_dabs/callback"] = (double) engineDabs / n;
        state.counters["window_dabs/event"] = (double) windowDabs / n;
        state.counters["ratio_to_engine"] = engineMs > 0.0 ? windowMs / engineMs : 0.0;
    }
}

BENCHMARK (BM_HandPaintingWindowEvents)->Unit (benchmark::kMillisecond)->Iterations (8)->UseRealTime();
