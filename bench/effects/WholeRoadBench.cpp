#include "BenchSupport.h"

#include "EnlargedPhoto.h"
#include "PaintRoad.h"
#include "ProcessMemory.h"

#include <cstdio>

// The paint tool's whole road, file to file: a 12 MP JPEG (a fixture enlarged to 4000 x 3000) decoded,
// analysed, painted with one Impressionism layer over the photo and canvas and written as PNG, at full
// resolution and at working size. Counters: each stage's seconds, the painting alone (the layer's own
// render, in the same run), the whole road as a multiple of it, and the peak resident memory of the
// case (reset before it starts; run one case per process with --benchmark_filter for a peak that owes
// nothing to the other case).
namespace
{
    constexpr int photoWidth = 4000, photoHeight = 3000;

    const juce::File& twelveMegapixelJpeg()
    {
        static juce::TemporaryFile folder;
        static juce::File file = []
        {
            folder.getFile().createDirectory();
            auto target = folder.getFile().getChildFile ("twelve.jpg");
            EnlargedPhoto::writeJpeg (benchFixturePhoto ("building.jpg"), target, photoWidth, photoHeight, 0.92f);
            return target;
        }();
        return file;
    }

    void wholeRoad (benchmark::State& state, bool full)
    {
        const auto& photo = twelveMegapixelJpeg();
        if (! photo.existsAsFile())
        {
            state.SkipWithError ("fixture photo missing");
            return;
        }
        for (auto _ : state)
        {
            ProcessMemory::resetPeak();
            PaintRoad::Request request;
            request.photo = photo;
            request.output = photo.getSiblingFile (full ? "painted-full.png" : "painted-working.png");
            request.seed = 11;
            request.fullResolution = full;
            PaintRoad::Stages s;
            juce::String error;
            if (! PaintRoad::run (request, s, error))
            {
                state.SkipWithError (error.toRawUTF8());
                return;
            }
            state.counters["decode_s"] = s.decode;
            state.counters["preparation_s"] = s.preparation;
            state.counters["analysis_s"] = s.analysis;
            state.counters["pack_s"] = s.pack;
            state.counters["gl_startup_s"] = s.glStartup;
            state.counters["layer_setup_s"] = s.layerSetup;
            state.counters["painting_s"] = s.painting;
            state.counters["composite_s"] = s.composite;
            state.counters["write_s"] = s.write;
            state.counters["total_s"] = s.total;
            state.counters["road_per_painting"] = s.painting > 0.0 ? s.total / s.painting : 0.0;
            state.counters["peak_MB"] = s.peakMegabytes;
            std::printf ("%s %d x %d: whole road %.2f s = %.2f x the painting alone (%.2f s); decode %.2f, preparation "
                         "%.2f (analysis %.2f, pack %.2f, GL %.2f), layer set-up %.2f, composite %.2f, write %.2f; "
                         "peak %.0f MB\n",
                         full ? "full resolution" : "working size", s.width, s.height, s.total, s.total / s.painting,
                         s.painting, s.decode, s.preparation, s.analysis, s.pack, s.glStartup, s.layerSetup,
                         s.composite, s.write, s.peakMegabytes);
        }
    }
}

BENCHMARK_CAPTURE (wholeRoad, workingSize, false)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (wholeRoad, fullResolution, true)->Iterations (1)->Unit (benchmark::kSecond);
