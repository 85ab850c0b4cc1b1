#include "AutoBenchSupport.h"

#include "PaintScene.h"

#include "auto/AutomaticMasks.h"
#include "auto/SegmentationEngine.h"
#include "effects/stroke/VelimoraEffect.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"
#include "layers/stack/LayerManager.h"

#include <cstdio>

// The automatic masks made again for a 12-megapixel photo (a fixture upscaled to 4000 x 3000) at working
// size with the stand-in salient model: a stack of five stale layers (Modes 1, 2, 4 and 5 twice) beside
// one stale Mode 5 layer, in the same run. The saliency map, faces and focus map are made once per run,
// so the figure should stay within 2.
namespace
{
    double now() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    double regenerate (const SxImageRgbaBytes& photo, const std::vector<int>& modes)
    {
        LayerManager manager;
        manager.appendLayer (new VelimoraEffect());
        for (size_t i = 0; i < modes.size(); ++i)
        {
            auto* layer = new VelimoraEffect();
            layer->getSettings().strokeFillStyle = 2;
            SelectMaskRecipe recipe;
            recipe.Mode = modes[i];
            recipe.SourceStamp = 1;
            recipe.RegionalRole = i % 2 == 0 ? 1 : 4;
            setLayerMaskRecipe (layer, recipe);
            manager.appendLayer (layer);
        }
        const double t0 = now();
        benchmark::DoNotOptimize (applyAutomaticMasks ({ &photo, &manager, {} }));
        return now() - t0;
    }

    void regenerateFiveBesideOne (benchmark::State& state)
    {
        ScopedStandInModel salientModel ("salient", ModelNames::salientObject);

        for (auto _ : state)
        {
            auto photo = loadTwelveMegapixelPhoto();
            if (photo.get() == nullptr)
            {
                state.SkipWithError ("fixture photo missing");
                return;
            }
            auto working = PaintScene::workingSizeOf (*photo);
            seedSystemRandom (5);
            regenerate (*working, { 5 });   // the network loaded once, outside the figures
            const double one = regenerate (*working, { 5 });
            const double five = regenerate (*working, { 1, 2, 4, 5, 5 });
            state.counters["one_s"] = one;
            state.counters["five_s"] = five;
            state.counters["ratio"] = five / one;
            std::printf ("five stale layers %.3f s beside one Mode 5 layer %.3f s (%d x %d): ratio %.2f\n", five, one,
                         working->getWidth(), working->getHeight(), five / one);
        }
    }
}

BENCHMARK (regenerateFiveBesideOne)->Iterations (1)->Unit (benchmark::kSecond);
