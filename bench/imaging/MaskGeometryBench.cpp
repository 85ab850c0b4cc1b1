/*
 * Times two ways of filling a 6000 x 4000 mask of one byte per pixel, with a memory copy of the
 * same size as the yardstick. Both drawing cases make their buffers and shapes before the loop, so
 * the measured time is the drawing alone. After the loop they look at pixels of the last result,
 * so a renderer that is fast because it draws wrongly fails the run.
 */
#include "BenchSupport.h"

#include "imaging/geometry/SxEllipse.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/geometry/SxTransform.h"

namespace
{
    // 24 MP alpha masks: the ellipse mask and a mask drawn through a rotated item covering most of it.
    constexpr int maskWidth = 6000, maskHeight = 4000;

    void BM_MemcpyMask24MP (benchmark::State& state) { runMemcpyReference (state, (size_t) maskWidth * maskHeight); }

    void BM_EllipseRenderMask24MP (benchmark::State& state)
    {
        SxImageAlphaByte mask (maskWidth, maskHeight);
        SxEllipse e;
        e.centre = SxVertex (3000, 2000);
        e.radii = SxVertex (2500, 1500);
        e.angle = 0.3;
        e.inner = 0.4;
        for (auto _ : state)
        {
            e.renderMask (mask, true, false);
            benchmark::DoNotOptimize (mask.getData());
        }
        // The corner is about 3606 pixels from the centre, beyond the larger radius of 2500, so it
        // stays outside at any angle. The limits of 253 and 1 leave room for rounding.
        if (mask.at (3000, 2000) < 253 || mask.at (0, 0) > 1)
            state.SkipWithError ("wrong ellipse mask");
        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) mask.getPixelCount());
    }

    void BM_RenderAlphaThrough24MP (benchmark::State& state)
    {
        const bool bilinear = state.range (0) != 0;
        SxImageAlphaByte destination (maskWidth, maskHeight), source (1024, 1024);
        // Source values run from 64 to 191, for example 64 + (5 ^ 3) = 70 at (5, 3), and are never
        // 0.
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x)
                source.at (x, y) = (uint8_t) (64 + ((x ^ y) & 127));
        SxTransform item;
        item.centre = SxVertex (3000, 2000);
        item.size = SxVertex (5000, 3000);
        item.orientation = 0.2;
        for (auto _ : state)
        {
            item.renderAlphaThrough (destination, source, nullptr, false, bilinear, 0.5f);
            benchmark::DoNotOptimize (destination.getData());
        }
        if (destination.at (3000, 2000) == 0)
            state.SkipWithError ("nothing drawn");
        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) destination.getPixelCount());
    }
}

BENCHMARK (BM_MemcpyMask24MP)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EllipseRenderMask24MP)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RenderAlphaThrough24MP)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
