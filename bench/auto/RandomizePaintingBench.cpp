#include "AutoBenchSupport.h"

#include "PaintScene.h"
#include "ProcessMemory.h"
#include "RandomizeScene.h"

#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"

#include <algorithm>
#include <cstdio>

// Randomize Painting on a 12-megapixel photo (a fixture enlarged to 4000 x 3000) for five seeds: the plan
// and the assembly, then the render at working size; beside one Impressionism render of the same photo at
// working size in the same run. Figures: the median and worst painting as multiples of the Impressionism
// render, plan and assembly alone as a fraction of it, and the peak resident memory.
namespace
{
    double now() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    void randomizeBesideImpressionism (benchmark::State& state)
    {
        maxTextureSize = getMaxTextureSize();
        loadResourcePackIndex();
        for (auto _ : state)
        {
            auto photo = loadTwelveMegapixelPhoto();
            if (photo.get() == nullptr)
            {
                state.SkipWithError ("fixture photo missing");
                return;
            }
            const double impressionism = impressionismReferenceSeconds (photo);

            std::vector<double> whole, setUp;
            RandomizeScene scene (photo, -1, 0);
            for (int seed = 1; seed <= 5; ++seed)
            {
                RandomizeScene::seedRun (seed);
                RandomizeReport report;
                const double t0 = now();
                if (! scene.randomize (report))
                {
                    state.SkipWithError ("nothing was painted");
                    return;
                }
                const double t1 = now();
                auto* painting = scene.render();
                const double t2 = now();
                if (painting == nullptr || painting->isEmpty())
                {
                    state.SkipWithError ("nothing was rendered");
                    return;
                }
                whole.push_back ((t2 - t0) / impressionism);
                setUp.push_back ((t1 - t0) / impressionism);
                std::printf ("seed %d: analysis %.3f s, plan %.3f s, assembly %.3f s, render %.3f s, %d layers\n", seed,
                             report.analysisSeconds, report.planSeconds, report.assemblySeconds, t2 - t1,
                             scene.getStack().getNumLayers());
            }
            std::sort (whole.begin(), whole.end());
            state.counters["impressionism_s"] = impressionism;
            state.counters["median_ratio"] = whole[2];
            state.counters["worst_ratio"] = whole.back();
            state.counters["plan_assembly_worst_ratio"] = *std::max_element (setUp.begin(), setUp.end());
            state.counters["peak_MB"] = ProcessMemory::peakMegabytes();
        }
    }
}

BENCHMARK (randomizeBesideImpressionism)->Iterations (1)->Unit (benchmark::kSecond);
