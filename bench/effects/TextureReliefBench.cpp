#include "BenchPhotos.h"
#include "BenchSupport.h"

#include "PaintScene.h"

#include "effects/surface/relief/AbrasionEffect.h"
#include "effects/surface/relief/TextureReliefSubLayer.h"
#include "effects/surface/relief/WearMask.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"
#include "layers/base/LayerCallback.h"

#include <cstdio>
#include <cstring>

// Texture Relief (styleMode 1, wearDepth 0.5, textureVariation 0.5) over an Impressionism painting of a
// 12-megapixel photo (building.jpg upscaled to 4000 x 3000) at full resolution: the relief's render plus
// one composite of the whole image beside Impressionism's own render in the same run, and the road's
// peak resident memory. Then the composite of a 256 x 256 brush rectangle at working size, as a mask
// stroke re-composites it, by the stack layer and by the FX form, beside a memcpy of the whole image.
namespace
{
    constexpr int fullWidth = 4000, fullHeight = 3000;
    const std::vector<std::pair<juce::String, juce::String>> reliefKeys {
        { "styleMode", "1" }, { "wearDepth", "0.5" }, { "textureVariation", "0.5" }, { "textureStyle", "0" }
    };

    double seconds (double startedMs) { return (juce::Time::getMillisecondCounterHiRes() - startedMs) / 1000.0; }

    void BM_TextureReliefAtTwelveMegapixels (benchmark::State& state)
    {
        maxTextureSize = getMaxTextureSize();
        for (auto _ : state)
        {
            auto photo = benchPhotoAtSize ("building.jpg", fullWidth, fullHeight);
            if (photo.get() == nullptr)
            {
                state.SkipWithError ("fixture photo missing");
                return;
            }
            resetPeakMemory();
            seedSystemRandom (28);
            PaintScene scene (photo, PaintScene::Style { "Impressionism", "", {} });
            photo = {};
            PaintScene::Timings t;
            auto* painted = scene.paint (true, t);
            if (painted == nullptr || painted->getWidth() != fullWidth)
            {
                state.SkipWithError ("nothing was painted");
                return;
            }
            const double impressionism = t.painting.total;

            // The relief over the finished painting: its render and one composite of the whole image.
            AbrasionEffect relief;
            relief.setLayerCallback (&scene);
            PaintScene::setKeys (relief, reliefKeys);
            RenderContext context;
            context.currentImage = painted;
            context.renderScale = scene.getRenderScale();
            context.fullResolution = true;
            const double started = juce::Time::getMillisecondCounterHiRes();
            benchmark::DoNotOptimize (relief.getRenderedImage (context));
            const double own = seconds (started);
            const double ratio = impressionism > 0.0 ? own / impressionism : 0.0;
            const double peak = (double) procStatusKb ("VmHWM:") / 1024.0;
            state.counters["Impressionism_render_s"] = impressionism;
            state.counters["Texture_Relief_s"] = own;
            state.counters["Texture_Relief_ratio"] = ratio;
            state.counters["road_peak_MB"] = peak;
            std::printf ("Impressionism road %.2f s, own render %.2f s; Texture Relief render + composite %.2f s, %.2f of "
                         "Impressionism's render; road peak %.0f MB\n", t.total, impressionism, own, ratio, peak);
        }
    }

    // A working-size painting below the relief and a callback giving its size.
    struct BrushRectangle : LayerCallback
    {
        static constexpr int width = 2500, height = 1875, side = 256;
        SxRef<SxImageRgbaBytes> below { SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height)) };
        SxImageRgbaBytes copy { width, height };
        RenderContext context;

        BrushRectangle()
        {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    below->setPixel (packColor (255, (uint8_t) x, (uint8_t) y, (uint8_t) (x + y)), x, y);
            context.currentImage = below.get();
            context.sourceImage = below.get();
            context.renderScale = (float) width / 1024.0f;
        }
        SxImageRgbaBytes* getSourceImage() override { return below.get(); }
        void pushUndoState() override {}
        void brushBox() { context.renderRect = SxBox (1000.0f, 800.0f, 1000.0f + side - 1.0f, 800.0f + side - 1.0f); }
    };

    void setUp (AbrasionEffect& layer, BrushRectangle& r)
    {
        seedSystemRandom (29);
        layer.setLayerCallback (&r);
        PaintScene::setKeys (layer, reliefKeys);
    }

    void BM_TextureReliefBrushComposite (benchmark::State& state)
    {
        BrushRectangle r;
        AbrasionEffect layer;
        setUp (layer, r);
        layer.getRenderedImage (r.context);   // the render, then only rectangles
        r.brushBox();
        for (auto _ : state)
            benchmark::DoNotOptimize (layer.getRenderedImage (r.context));
    }

    // A whole preview render and composite at working size, beside the two seeded masks it builds: what
    // a cache of both masks would save when only the light, depth, texture or scale changed.
    void BM_TextureReliefWorkingRender (benchmark::State& state)
    {
        BrushRectangle r;
        AbrasionEffect layer;
        setUp (layer, r);
        for (auto _ : state)
        {
            layer.setNeedsRender (true);
            benchmark::DoNotOptimize (layer.getRenderedImage (r.context));
        }
    }

    // The two masks of a relief render with variation and wear: each replaces the other in the cache.
    void BM_TwoWearMasksWorkingSize (benchmark::State& state)
    {
        for (auto _ : state)
        {
            benchmark::DoNotOptimize (generateWearMask (BrushRectangle::width, BrushRectangle::height, 11,
                                                        WearMaskParams { 2, 5, 3, 0, 0.0f }, 1.0f));
            benchmark::DoNotOptimize (generateWearMaskScaled (BrushRectangle::width, BrushRectangle::height, 4321, 0.25f));
        }
    }

    // The same two masks when each is served from the cache: what a cache of two entries would cost.
    void BM_TwoWearMasksFromTheCache (benchmark::State& state)
    {
        const WearMaskParams variation { 2, 5, 3, 0, 0.0f };
        for (auto _ : state)
        {
            state.PauseTiming();
            generateWearMask (BrushRectangle::width, BrushRectangle::height, 11, variation, 1.0f);
            state.ResumeTiming();
            benchmark::DoNotOptimize (generateWearMask (BrushRectangle::width, BrushRectangle::height, 11, variation, 1.0f));
            state.PauseTiming();
            generateWearMaskScaled (BrushRectangle::width, BrushRectangle::height, 4321, 0.25f);
            state.ResumeTiming();
            benchmark::DoNotOptimize (generateWearMaskScaled (BrushRectangle::width, BrushRectangle::height, 4321, 0.25f));
        }
    }

    void BM_TextureReliefFxBrushComposite (benchmark::State& state)
    {
        BrushRectangle r;
        TextureReliefSubLayer fx;
        setUp (fx, r);
        fx.applyAsAfterFx (r.context, r.copy);
        r.brushBox();
        for (auto _ : state)
        {
            fx.applyAsAfterFx (r.context, r.copy);
            benchmark::DoNotOptimize (r.copy.getData());
        }
    }

    // One of the two seeded masks a 12-megapixel relief render builds (wear and variation): what a mask
    // cache across renders would save.
    void BM_WearMaskTwelveMegapixels (benchmark::State& state)
    {
        for (auto _ : state)
        {
            emptyWearMaskCache();
            benchmark::DoNotOptimize (generateWearMask (fullWidth, fullHeight, 4321, WearMaskParams { 2, 5, 3, 0, 0.0f }, 1.0f));
        }
    }

    void BM_MemcpyWorkingImage (benchmark::State& state)
    {
        BrushRectangle r;
        for (auto _ : state)
        {
            std::memcpy (r.copy.getData(), r.below->getData(), r.below->getPixelCount() * 4);
            benchmark::DoNotOptimize (r.copy.getData());
        }
    }
}

BENCHMARK (BM_TextureReliefAtTwelveMegapixels)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (BM_TextureReliefBrushComposite)->Unit (benchmark::kMicrosecond)->UseRealTime()->MinTime (1.0);
BENCHMARK (BM_TextureReliefWorkingRender)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (BM_TwoWearMasksWorkingSize)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (BM_TwoWearMasksFromTheCache)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (BM_TextureReliefFxBrushComposite)->Unit (benchmark::kMicrosecond)->UseRealTime()->MinTime (1.0);
BENCHMARK (BM_WearMaskTwelveMegapixels)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (BM_MemcpyWorkingImage)->Unit (benchmark::kMicrosecond)->UseRealTime()->MinTime (1.0);
