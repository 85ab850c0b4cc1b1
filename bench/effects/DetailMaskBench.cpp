/*
 * Builds the mask repeatedly with the render lock and the shared GL context held, adds up the
 * stage times that each build reports and publishes their averages per iteration. The photo is
 * loaded and scaled before the timed loop, so neither step counts towards the result. The second
 * benchmark takes the same widths and hands the matching byte count to the memcpy helper.
 */
#include "BenchSupport.h"

#include "effects/stroke/impressionism/DetailMask.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"

#include <juce_core/juce_core.h>

// The extra-detail mask of a real photo for 2500 x 1875 and 4000 x 3000 documents, split into edge
// mask (GPU), tracing, flattening and fill, beside a memcpy of the document-size mask in the same run.
namespace
{
    SxRef<SxImageRgbaBytes> documentPhoto (int width, int height)
    {
        auto loaded = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (benchFixturePhoto ("building.jpg").getFullPathName()));
        // When the fixture cannot be loaded, a 64 x 48 image is scaled up in its place and the run
        // goes on.
        if (! loaded || loaded->isEmpty())
            loaded = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (64, 48));
        loaded->resize (width, height, 1);
        return loaded;
    }

    void BM_DetailMaskBuild (benchmark::State& state)
    {
        const int width = (int) state.range (0), height = width * 3 / 4;
        const auto photo = documentPhoto (width, height);
        const ScopedRenderLock lock (renderLock);
        acquireSharedGLContext();
        const auto working = DetailMask::workingSize (width, height);
        DetailMask::Timings sum;
        int covered = 0;
        for (auto _ : state)
        {
            DetailMask::Timings t;
            auto mask = DetailMask::build (*photo, working, 0.5f, width, height, &DetailMask::tensorEdges, &t);
            benchmark::DoNotOptimize (mask->getData());
            sum.edges += t.edges;
            sum.tracing += t.tracing;
            sum.flattening += t.flattening;
            sum.fill += t.fill;
            // The outline count is overwritten where the times are summed, so its counter shows
            // the last build and is not divided by the iterations.
            sum.outlines = t.outlines;
            // Counts fully covered pixels (255) only. The scan sits inside the timed loop, so it
            // adds to the benchmark's total but not to the stage counters.
            covered = (int) std::count (mask->getData(), mask->getData() + mask->getPixelCount(), 255);
        }
        releaseSharedGLContext();
        if (covered == 0 || sum.outlines == 0)
            state.SkipWithError ("empty mask");
        const double n = (double) state.iterations();
        state.counters["edgesMs"] = sum.edges / n;
        state.counters["tracingMs"] = sum.tracing / n;
        state.counters["flatteningMs"] = sum.flattening / n;
        state.counters["fillMs"] = sum.fill / n;
        state.counters["outlines"] = sum.outlines;
    }

    void BM_DetailMaskMemcpyReference (benchmark::State& state)
    {
        const int width = (int) state.range (0);
        // One byte per mask pixel: 2500 gives 2500 x 1875 = 4,687,500 bytes.
        runMemcpyReference (state, (size_t) width * (size_t) (width * 3 / 4));
    }
}

BENCHMARK (BM_DetailMaskBuild)->Arg (2500)->Arg (4000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DetailMaskMemcpyReference)->Arg (2500)->Arg (4000)->Unit (benchmark::kMillisecond);
