#include "BenchSupport.h"

#include "effects/stroke/VelimoraEffect.h"
#include "gpu/dabs/renderers/SpriteRenderer2ColorBrush.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// A whole Alla Prima render of a 2500 x 1875 photo, split into its stages (seconds per render): colour
// source, dab generation, drawing, bristle relief, canvas shade and the composite of the whole image.
// Drawing is also given in dabs per second beside the dab renderer drawing the same dabs in one draw
// (begin to finish) in the same run; their ratio shows what the render adds around the renderer.
namespace
{
    constexpr int photoWidth = 2500, photoHeight = 1875;

    juce::File fixturePhoto (const char* name)
    {
        for (auto folder = juce::File (VELIMORA_SOURCE_DIR); ! folder.isRoot(); folder = folder.getParentDirectory())
            if (folder.getChildFile ("shared/fixtures/photos").isDirectory())
                return folder.getChildFile ("shared/fixtures/photos").getChildFile (name);
        return {};
    }

    struct Scene
    {
        SxRef<SxImageRgbaBytes> photo, below;
        RenderContext context;
        VelimoraEffect layer;

        Scene()
        {
            const auto decoded = juce::ImageFileFormat::loadFrom (fixturePhoto ("fruits.jpg"));
            const auto scaled = decoded.isValid()
                                  ? decoded.rescaled (photoWidth, photoHeight, juce::Graphics::highResamplingQuality)
                                  : juce::Image (juce::Image::ARGB, photoWidth, photoHeight, true);
            photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (scaled.convertedToFormat (juce::Image::ARGB)));
            below = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*photo));
            analysePhotoFields (*photo);
            context.renderScale = (float) photoWidth / 1024.0f;
            context.currentImage = below.get();
            context.sourceImage = photo.get();
            context.renderRect = SxBox (0.0f, 0.0f, photoWidth - 1.0f, photoHeight - 1.0f);

            auto& s = layer.getSettings();
            s.seed = 37.0f;
            s.mBrushSize = 0.3f;
            s.brushThickness = 0.5f;
            s.brushStyle = 0;
            s.mVariation = 0.5f;
            s.canvasDepth = 0.35f;
            s.bristleStrength = 0.6f;
            s.bristleDepth = 0.4f;
            s.strokeFillStyle = 0;
            s.specialRecipeBlend = 0.0f;
            layer.setOpacity (1.0f);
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
        auto canvas = loadResourceAlpha ("Canvas", "Canvas_Large_t");
        seedImageRandom ((int) std::lround (settings.seed) + 1000);
        SpriteSheet* fades = nullptr;
        s.layer.loadFadeTextures (fades);
        SpriteSheetList sheets;
        sheets.push_back (sheet);
        SpriteRenderer2ColorBrush renderer (sheets, canvas.get(), s.layer.getColorSource(), fades, 0xFFFFFFFF,
                                            s.context.renderScale * 0.15625f, settings.spill, -45.0f, 55.0f, 0.0f);
        SxImageRgbaBytes target (photoWidth, photoHeight);
        for (auto _ : state)
        {
            renderer.renderTiled (target, dabs, true, nullptr, true, true, false);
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
