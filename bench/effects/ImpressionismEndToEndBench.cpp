#include "BenchPhotos.h"
#include "BenchSupport.h"

#include "PaintScene.h"
#include "ProcessMemory.h"

#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"

#include <cstdio>

// The end-to-end measure: a 12-megapixel photo (a fixture upscaled to 4000 x 3000) painted with one
// Impressionism layer over the photo layer and the canvas layer, as the application paints it, at full
// resolution and at working size (2500 x 1875). Per case: seconds, split by step, and the peak resident
// memory of the case (the peak is reset through /proc/self/clear_refs before it starts; run each case in
// a process of its own with --benchmark_filter for figures that owe nothing to the other case).
namespace
{
    constexpr int fullWidth = 4000, fullHeight = 3000;

    void paintTwelveMegapixels (benchmark::State& state, bool full)
    {
        maxTextureSize = getMaxTextureSize();
        for (auto _ : state)
        {
            ProcessMemory::resetPeak();
            const double started = juce::Time::getMillisecondCounterHiRes();
            auto photo = benchPhotoAtSize ("building.jpg", fullWidth, fullHeight);
            if (photo.get() == nullptr)
            {
                state.SkipWithError ("fixture photo missing");
                return;
            }
            const double loaded = juce::Time::getMillisecondCounterHiRes();

            auto working = PaintScene::workingSizeOf (*photo);
            analysePhotoFields (*working);
            seedSystemRandom (28);
            PaintScene scene (std::move (photo), std::move (working));
            auto& layer = scene.getPainting();
            auto& s = layer.getSettings();
            s.seed = 37.0f;
            s.brushStyle = 0;
            s.mBrushSize = 0.3f;
            s.brushThickness = 0.6f;
            s.mVariation = 0.4f;
            s.strokeColorShift = 0.25f;
            s.bristleStrength = 0.5f;
            s.bristleDepth = 0.4f;
            s.strokeFillStyle = 0;
            s.overlayStrength = 0.0f;
            layer.getOwnSettings().paintDetail = 0.5f;
            layer.getOwnSettings().extraPaintDetail = 0.5f;
            layer.getOwnSettings().bristleCanvasStyle = 0;
            const double prepared = juce::Time::getMillisecondCounterHiRes();

            PaintScene::Timings t;
            const auto* result = scene.paint (full, t);
            benchmark::DoNotOptimize (result);
            const auto& p = t.painting;
            state.counters["seconds"] = t.total;
            state.counters["colour_source_s"] = p.colourSource;
            state.counters["detail_mask_s"] = p.detailMask;
            state.counters["dab_generation_s"] = p.generation;
            state.counters["drawing_s"] = p.drawing;
            state.counters["relief_s"] = p.relief;
            state.counters["composite_s"] = t.composite;
            state.counters["canvas_s"] = t.canvas;
            state.counters["dabs"] = (double) p.dabs;
            state.counters["peak_MB"] = ProcessMemory::peakMegabytes();
            std::printf ("%s %d x %d: %.2f s (colour source %.2f, detail mask %.2f, dabs %.2f, drawing %.2f, relief %.2f, "
                         "composite %.2f, canvas %.2f; %zu dabs), peak %.0f MB; photo load and upscale %.2f s, "
                         "working copy and fields %.2f s\n",
                         full ? "full resolution" : "working size", result != nullptr ? result->getWidth() : 0,
                         result != nullptr ? result->getHeight() : 0, t.total, p.colourSource, p.detailMask, p.generation,
                         p.drawing, p.relief, t.composite, t.canvas, p.dabs, ProcessMemory::peakMegabytes(),
                         (loaded - started) / 1000.0, (prepared - loaded) / 1000.0);
        }
    }
}

BENCHMARK_CAPTURE (paintTwelveMegapixels, workingSize, false)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (paintTwelveMegapixels, fullResolution, true)->Iterations (1)->Unit (benchmark::kSecond);
