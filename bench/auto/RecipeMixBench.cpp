#include "AutoBenchSupport.h"

#include "PaintScene.h"
#include "RandomizeScene.h"

#include "auto/recipes/StackRecipeMixHost.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/resources/ResourcePack.h"

#include <algorithm>
#include <cstdio>

// A fresh-seed recipe mix on a 12-megapixel photo (a fixture enlarged to 4000 x 3000) at working size:
// the pick, the parse of both recipes' texts, the layers made and configured, the fold and the hand-over
// to the stack, without the render; ten mixes beside one Impressionism render of the same photo in the
// same run. Figures: the median and worst mix as fractions of the render (goal 0.1 at most), and the
// first use of the catalogue table (the only recipe work left at start-up; the texts are read per mix).
namespace
{
    double now() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    void recipeMixBesideImpressionism (benchmark::State& state)
    {
        maxTextureSize = getMaxTextureSize();
        loadResourcePackIndex();
        for (auto _ : state)
        {
            const double t0 = now();
            benchmark::DoNotOptimize (RecipeCatalogue::baseShapes().size() + RecipeCatalogue::overlayShapes().size());
            const double table = now() - t0;
            auto photo = loadTwelveMegapixelPhoto();
            if (photo.get() == nullptr)
            {
                state.SkipWithError ("fixture photo missing");
                return;
            }
            const double impressionism = impressionismReferenceSeconds (photo);
            RandomizeScene scene (photo, -1, 0);
            StackRecipeMixHost host (scene.getStack(), &scene, const_cast<SxImageRgbaBytes*> (&scene.getWorkingPhoto()));
            juce::Random generator (5);
            FrameworkRecipeDraws draws (generator);
            RecipeMixMemory memory;
            std::vector<double> mixes;
            for (int i = 0; i < 10; ++i)
            {
                RecipeMixReport report;
                const double m0 = now();
                if (! mixPaintingRecipes (host, true, draws, RandomFloatSource::system(), memory, &report))
                {
                    state.SkipWithError ("the recipes did not load");
                    return;
                }
                mixes.push_back ((now() - m0) / impressionism);
                std::printf ("%s: %.3f s\n", report.label.toRawUTF8(), mixes.back() * impressionism);
            }
            std::sort (mixes.begin(), mixes.end());
            state.counters["impressionism_s"] = impressionism;
            state.counters["median_ratio"] = mixes[mixes.size() / 2];
            state.counters["worst_ratio"] = mixes.back();
            state.counters["table_first_use_ms"] = 1000.0 * table;
        }
    }
}

BENCHMARK (recipeMixBesideImpressionism)->Iterations (1)->Unit (benchmark::kSecond);
