#include "effects/StrokeBenchSupport.h"

#include "effects/stroke/ManualBrushValues.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/fields/PhotoFields.h"
#include "layers/base/LayerCallback.h"
#include "platform/GenericAppComponent.h"
#include "tools/SxTool.h"

// A brush-on stroke of 40 tool callbacks on a rendered 2500 x 1875 Alla Prima layer, as the brush tool
// drives it: per callback the spacing, paintDab, regionChanged (drawing the new dabs and reading back
// what they touched) and the recomposite of that rectangle. Reported per callback, beside the same dabs
// drawn in one call of a dab renderer on a surface of the same size in the same run.
using namespace StrokeBenchSupport;

namespace
{
    constexpr int photoWidth = 2500, photoHeight = 1875;
    constexpr int callbacks = 40;

    struct PhotoCallback : public LayerCallback
    {
        SxImageRgbaBytes* photo = nullptr;
        SxImageRgbaBytes* getSourceImage() override { return photo; }
    };

    // The main component's recomposite of a touched rectangle, as the document view asks for it.
    struct Frame : public GenericAppComponent
    {
        VelimoraEffect* layer = nullptr;
        RenderContext context;
        double compositeSeconds = 0.0;
        void renderPreviewNow (const SxBox& rectangle, bool) override
        {
            const double start = juce::Time::getMillisecondCounterHiRes();
            RenderContext local = context;
            local.renderRect = rectangle;
            layer->getRenderedImage (local);
            compositeSeconds += (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        }
        juce::String getResourcePackName() const override { return ResourcePackFormat::defaultPackName; }
    };

    struct Scene
    {
        SxRef<SxImageRgbaBytes> photo, below;
        PhotoCallback callback;
        Frame frame;
        VelimoraEffect layer;
        SxTool brushOn, brushOff;

        Scene()
        {
            photo = scaledFixturePhoto ("fruits.jpg", photoWidth, photoHeight);
            below = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*photo));
            analysePhotoFields (*photo);
            callback.photo = photo.get();
            frame.context = wholePhotoContext (*photo, *below);
            allaPrimaSettings (layer);
            layer.setLayerCallback (&callback);
            layer.setBrushTools (&brushOn, &brushOff);
            brushOn.setSelected (true);
            frame.layer = &layer;
            setMainAppComponent (&frame);
            layer.getRenderedImage (frame.context);
        }

        // One brush-on stroke across the photo; the dabs stay in the layer's last stroke list.
        void paintStroke (SxBrush& brush)
        {
            layer.canPaint (&brushOn);
            SxVertexList points;
            SxVertex p (400.0f, 500.0f);
            for (int i = 0; i < callbacks; ++i)
            {
                const float spacing = layer.getDabSpacing (brush.getSize());
                p = SxVertex (p.x + spacing * 0.8f, p.y + spacing * 0.3f);
                layer.paintSegment (&brushOn, p, p, &brush, false);
                layer.flushRegion (&brushOn);
                points.push_back (p);
            }
            layer.strokeFinished (&brushOn, points);
        }

        void dropLastStroke()
        {
            auto& lists = layer.getStrokeLists();
            for (auto* d : lists.back().dabs)
                delete d;
            lists.pop_back();
        }
    };

    Scene& scene()
    {
        static Scene s;
        return s;
    }

    void BM_HandStrokeCallbacks (benchmark::State& state)
    {
        auto& s = scene();
        SxBrush brush (ManualBrushValues::shared().manualBrushSize, 0.2f, 1.0f);
        double seconds = 0.0;
        size_t dabs = 0;
        s.frame.compositeSeconds = 0.0;
        for (auto _ : state)
        {
            const double start = juce::Time::getMillisecondCounterHiRes();
            s.paintStroke (brush);
            seconds += (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
            dabs += s.layer.getStrokeLists().back().dabs.size();
            s.dropLastStroke();
        }
        const double strokes = (double) state.iterations();
        state.counters["ms/callback"] = seconds * 1000.0 / (strokes * callbacks);
        state.counters["composite_ms/callback"] = s.frame.compositeSeconds * 1000.0 / (strokes * callbacks);
        state.counters["dabs/callback"] = (double) dabs / (strokes * callbacks);
        state.counters["dabs/s"] = seconds > 0.0 ? (double) dabs / seconds : 0.0;
    }

    // The dabs of one such stroke drawn in one call of a new renderer continuing a surface of the layer's
    // size (what one batch of all the stroke's dabs would cost), reading back what they touched.
    void BM_HandStrokeOneDrawReference (benchmark::State& state)
    {
        auto& s = scene();
        SxBrush brush (ManualBrushValues::shared().manualBrushSize, 0.2f, 1.0f);
        s.paintStroke (brush);
        const auto dabs = s.layer.getStrokeLists().back().dabs;

        const ScopedRenderLock lock (renderLock);
        acquireSharedGLContext();
        ReferenceRenderer reference (s.layer, s.frame.context.renderScale);
        auto& renderer = *reference.renderer;
        SxImageRgbaBytes target (photoWidth, photoHeight);
        SxBox dirty;
        renderer.drawDabs (target, {}, true, nullptr, dirty, true, false, false, {});
        for (auto _ : state)
        {
            renderer.drawDabs (target, dabs, true, nullptr, dirty, false, false, false, {});
            benchmark::DoNotOptimize (target.getData());
        }
        state.counters["dabs"] = (double) dabs.size();
        state.counters["ms/stroke"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate
                                                                                        | benchmark::Counter::kInvert);
        state.counters["dabs/s"] = benchmark::Counter ((double) dabs.size() * (double) state.iterations(),
                                                       benchmark::Counter::kIsRate);
        releaseSharedGLContext();
        s.dropLastStroke();
    }
}

BENCHMARK (BM_HandStrokeCallbacks)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
BENCHMARK (BM_HandStrokeOneDrawReference)->Unit (benchmark::kMillisecond)->Iterations (20)->UseRealTime();
