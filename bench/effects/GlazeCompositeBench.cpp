/*
 * Times the composite and a plain row-by-row copy over the same rectangle, each on its own freshly
 * filled set of images. Filling happens before the timed loop, so only the rectangle work is
 * measured. The target image is not reset between iterations.
 */
#include "BenchSupport.h"

#include "effects/family/GlazeComposite.h"

#include <cstring>

// The glaze composite of a 256 x 256 brush rectangle (as a mask stroke re-composites it) beside a
// memcpy of the same rectangle's bytes, on a working-size image.
namespace
{
    struct GlazeRectangle
    {
        static constexpr int width = 2500, height = 1875, side = 256;
        SxImageRgbaBytes below { width, height }, image { width, height };
        SxImageAlphaByte map { width, height }, mask { width, height };
        // Both corners are inclusive, hence the - 1: x runs from 1000 to 1255 and y from 800 to
        // 1055, 256 pixels each way.
        SxBox box { 1000.0f, 800.0f, 1000.0f + side - 1.0f, 800.0f + side - 1.0f };

        GlazeRectangle()
        {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    below.setPixel (packColor (255, (uint8_t) x, (uint8_t) y, (uint8_t) (x + y)), x, y);
                    // The patterns vary from pixel to pixel, so the composite does not run over
                    // flat input. At x = 100, y = 10 the map gets 370 & 255 = 114.
                    map.getRow (y)[x] = (uint8_t) ((x * 3 + y * 7) & 255);
                    mask.getRow (y)[x] = (uint8_t) (x ^ y);
                }
        }
    };

    void BM_GlazeCompositeBrushRectangle (benchmark::State& state)
    {
        GlazeRectangle r;
        const GlazeComposite::Inputs in { &r.below, &r.map, &r.mask, 0.8f, nullptr };
        for (auto _ : state)
        {
            GlazeComposite::apply (r.image, in, r.box);
            benchmark::DoNotOptimize (r.image.getData());
        }
    }

    void BM_MemcpyBrushRectangle (benchmark::State& state)
    {
        GlazeRectangle r;
        for (auto _ : state)
        {
            // These rows and the offset repeat the box by hand and must change with it: 4000 bytes
            // is x = 1000 at 4 bytes per pixel.
            for (int y = 800; y < 800 + GlazeRectangle::side; ++y)
                std::memcpy (r.image.getRow (y) + 4000, r.below.getRow (y) + 4000, GlazeRectangle::side * 4);
            benchmark::DoNotOptimize (r.image.getData());
        }
    }
}

BENCHMARK (BM_GlazeCompositeBrushRectangle)->Unit (benchmark::kMicrosecond)->UseRealTime()->MinTime (1.0);
BENCHMARK (BM_MemcpyBrushRectangle)->Unit (benchmark::kMicrosecond)->UseRealTime()->MinTime (1.0);
