#include "effects/StrokeBenchSupport.h"

#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/fields/PhotoFields.h"

// A whole Alla Prima render of a 2500 x 1875 photo, split into its stages (seconds per render): colour
// source, dab generation, drawing, bristle relief, canvas shade and the composite of the whole image.
// Drawing is also given in dabs per second beside the dab renderer drawing the same dabs in one draw
// (begin to finish) in the same run; their ratio shows what the render adds around the renderer.
using namespace StrokeBenchSupport;

namespace
{
    constexpr int photoWidth = 2500, photoHeight = 1875;

    struct Scene
    {
        SxRef<SxImageRgbaBytes> photo, below;
        RenderContext context;
        VelimoraEffect layer;

        Scene()
        {
            photo = scaledFixturePhoto ("fruits.jpg", photoWidth, photoHeight);
            below = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*photo));
            analysePhotoFields (*photo);
            context = wholePhotoContext (*photo, *below);
            allaPrimaSettings (layer);
        }
    };

    Scene& scene()
    {
        static Scene s;
        return s;
    }

    void BM_AllaPrimaRender (benchmark::State& state)
    {
        auto& s = scene();
        VelimoraEffect::RenderTimings sum;
        double composite = 0.0;
        for (auto _ : state)
        {
            s.layer.setNeedsRender (true);
            s.layer.getRenderedImage (s.context);
            const auto& t = s.layer.getLastRenderTimings();
            sum.colourSource += t.colourSource;
            sum.generation += t.generation;
            sum.drawing += t.drawing;
            sum.relief += t.relief;
            sum.canvasShade += t.canvasShade;
            sum.dabs = t.dabs;

            // The composite alone: a second request with nothing changed, over the whole image.
            const double start = juce::Time::getMillisecondCounterHiRes();
            s.layer.getRenderedImage (s.context);
            composite += (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        }
        const double n = (double) state.iterations();
        state.counters["dabs"] = (double) sum.dabs;
        state.counters["colour_s"] = sum.colourSource / n;
        state.counters["generation_s"] = sum.generation / n;
        state.counters["drawing_s"] = sum.drawing / n;
        state.counters["relief_s"] = sum.relief / n;
        state.counters["shade_s"] = sum.canvasShade / n;
        state.counters["composite_s"] = composite / n;
        state.counters["draw_dabs/s"] = sum.drawing > 0.0 ? (double) sum.dabs * n / sum.drawing : 0.0;
    }

    // The same dabs, the same sheet, canvas, colour source and fades, in one draw of a new renderer.
    void BM_AllaPrimaOneDrawReference (benchmark::State& state)
    {
        auto& s = scene();
        s.layer.setNeedsRender (true);
        s.layer.getRenderedImage (s.context);

        const ScopedRenderLock lock (renderLock);
        acquireSharedGLContext();
        auto& settings = s.layer.getSettings();
        std::vector<Sprite*> dabs;
        auto* sheet = const_cast<SpriteSheet*> (s.layer.getBrushSheet());
        s.layer.generateStrokes (dabs, s.layer.getColorSource(), sheet, s.context, 1.0f,
                                 settings.brushThickness * 0.9f + 0.4f, settings.bristleStrength * 0.75f + 0.25f);
        ReferenceRenderer reference (s.layer, s.context.renderScale);
        SxImageRgbaBytes target (photoWidth, photoHeight);
        for (auto _ : state)
        {
            reference.renderer->renderTiled (target, dabs, true, nullptr, true, true, false);
            benchmark::DoNotOptimize (target.getData());
        }
        for (auto* d : dabs)
            delete d;
        state.counters["dabs"] = (double) dabs.size();
        state.counters["draw_dabs/s"] = benchmark::Counter ((double) dabs.size() * (double) state.iterations(),
                                                            benchmark::Counter::kIsRate);
        releaseSharedGLContext();
    }
}

BENCHMARK (BM_AllaPrimaRender)->Unit (benchmark::kSecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_AllaPrimaOneDrawReference)->Unit (benchmark::kSecond)->Iterations (3)->UseRealTime();
