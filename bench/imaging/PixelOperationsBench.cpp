/*
 * Times layer compositing and box reduction of a 4000 x 3000 image with four bytes per pixel, with
 * memory copies as large as each output to compare against. Throughput counts the bytes of the
 * output, so the reductions are rated by what they write and not by the larger source they read.
 * Compositing and resizing change their image in place, so those cases prepare a fresh one with
 * the clock paused in each pass. Known pixels or sizes are checked so that wrong output fails the
 * run.
 */
#include "BenchSupport.h"

#include "imaging/pixels/PixelCompositing.h"
#include "imaging/sampling/Resampling.h"

namespace
{
    constexpr int benchWidth = 4000, benchHeight = 3000;

    // Mixed alphas as a painted layer has them: transparent runs, opaque strokes and soft edges.
    void fillLayer (SxImageRgbaBytes& image, uint32_t seed)
    {
        uint32_t state = seed;
        uint8_t* p = image.getData();
        for (size_t i = 0; i < image.getPixelCount(); ++i, p += 4)
        {
            // Unsigned arithmetic wraps modulo 2^32, so one seed gives the same picture on every
            // run. The lowest eight bits are dropped next because the low bits of such a generator
            // repeat after short periods.
            state = state * 1664525u + 1013904223u;
            const uint32_t r = state >> 8;
            // Runs of 97 pixels cycle through four kinds: 0 to 96 transparent, 97 to 193 opaque,
            // 194 to 387 with varied alpha. The index runs on across rows, so the runs shift from
            // row to row: row 1 starts at index 4000, and 4000 / 97 = 41 gives kind 1, opaque.
            const uint32_t kind = (uint32_t) ((i / 97) % 4);
            p[0] = kind == 0 ? 0 : (kind == 1 ? 255 : (uint8_t) r);
            p[1] = (uint8_t) (r >> 3);
            p[2] = (uint8_t) (r >> 7);
            p[3] = (uint8_t) (r >> 11);
        }
    }

    void fillMask (SxImageAlphaByte& mask)
    {
        // Diagonal ramps through all 256 levels: x + y = 255 gives 255 and 256 wraps to 0.
        for (int y = 0; y < mask.getHeight(); ++y)
            for (int x = 0; x < mask.getWidth(); ++x)
                mask.at (x, y) = (uint8_t) ((x + y) & 0xff);
    }

    size_t bytesOf (int w, int h) { return (size_t) w * (size_t) h * 4; }

    void BM_MemcpyFullImage (benchmark::State& state) { runMemcpyReference (state, bytesOf (benchWidth, benchHeight)); }
    void BM_MemcpyThumbnail (benchmark::State& state) { runMemcpyReference (state, bytesOf (300, 300)); }
    void BM_MemcpyHalfImage (benchmark::State& state) { runMemcpyReference (state, bytesOf (benchWidth / 2, benchHeight / 2)); }

    void BM_CompositeOver (benchmark::State& state)
    {
        SxImageRgbaBytes source (benchWidth, benchHeight), base (benchWidth, benchHeight), target (benchWidth, benchHeight);
        // The seed changes the colours but not the place of the runs, which depends on the index
        // alone. Both layers are therefore transparent at (0, 0) yet differ in colour there, which
        // lets the check tell them apart.
        fillLayer (source, 1);
        fillLayer (base, 2);
        for (auto _ : state)
        {
            state.PauseTiming();
            target.copyPixelsFrom (base);
            state.ResumeTiming();
            compositeOver (target, source);
            benchmark::DoNotOptimize (target.getData());
        }
        // A transparent source pixel leaves the base; an opaque one replaces it.
        if (target.getPixel (0, 0) != base.getPixel (0, 0) || target.getPixel (97, 0) != source.getPixel (97, 0))
            state.SkipWithError ("compositeOver gave the wrong bytes");
        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytesOf (benchWidth, benchHeight));
    }

    void BM_CompositeMaskedWithOpacity (benchmark::State& state)
    {
        SxImageRgbaBytes source (benchWidth, benchHeight), base (benchWidth, benchHeight), target (benchWidth, benchHeight);
        SxImageAlphaByte mask (benchWidth, benchHeight);
        fillLayer (source, 3);
        fillLayer (base, 4);
        fillMask (mask);
        for (auto _ : state)
        {
            // Without this restore, each pass would blend onto the result of the one before and
            // time a different picture.
            state.PauseTiming();
            target.copyPixelsFrom (base);
            state.ResumeTiming();
            compositeMaskedWithOpacity (target, source, mask, 0.8f);
            benchmark::DoNotOptimize (target.getData());
        }
        // Mask 0 at (0, 0) leaves the base.
        if (target.getPixel (0, 0) != base.getPixel (0, 0))
            state.SkipWithError ("compositeMaskedWithOpacity gave the wrong bytes");
        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytesOf (benchWidth, benchHeight));
    }

    void BM_ResampleBoxThumbnail (benchmark::State& state)
    {
        SxImageRgbaBytes source (benchWidth, benchHeight), thumbnail (300, 300);
        // The mean of equal pixels is that same colour, so the result can be checked exactly
        // although 4000 / 300 gives uneven blocks of 13.33 columns.
        source.fill (packColor (255, 10, 20, 30));
        for (auto _ : state)
        {
            // Box corners are the first and last pixel, both included, hence the - 1: 0 to 3999
            // spans 4000 columns.
            resampleBox (thumbnail, source, SxBox (0, 0, benchWidth - 1, benchHeight - 1), SxBox (0, 0, 299, 299), resampleBoxAverage);
            benchmark::DoNotOptimize (thumbnail.getData());
        }
        if (thumbnail.getPixel (299, 299) != packColor (255, 10, 20, 30))
            state.SkipWithError ("resampleBox gave the wrong bytes");
        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytesOf (300, 300));
    }

    // The resampling part of BM_ResizeHalving alone, into a buffer made once (resize also allocates the
    // new buffer and frees the old one).
    void BM_ResampleBoxHalving (benchmark::State& state)
    {
        SxImageRgbaBytes source (benchWidth, benchHeight), half (benchWidth / 2, benchHeight / 2);
        fillLayer (source, 5);
        for (auto _ : state)
        {
            resampleBox (half, source, SxBox (0, 0, benchWidth - 1, benchHeight - 1),
                         SxBox (0, 0, benchWidth / 2 - 1, benchHeight / 2 - 1), resampleBoxAverage);
            benchmark::DoNotOptimize (half.getData());
        }
        // Each destination pixel is the mean of a 2 x 2 block; check the alpha of one.
        const uint32_t sum = (source.getPixel (10, 20) & 0xff) + (source.getPixel (11, 20) & 0xff)
                           + (source.getPixel (10, 21) & 0xff) + (source.getPixel (11, 21) & 0xff);
        // Expects a mean cut down to a whole number: a sum of 1019 gives 254. The block at (10,
        // 20) has two transparent pixels in its upper row and two of varied alpha in its lower
        // row, so copying a single pixel instead of averaging is likely to show.
        if ((half.getPixel (5, 10) & 0xff) != sum / 4)
            state.SkipWithError ("resampleBox gave the wrong bytes");
        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytesOf (benchWidth / 2, benchHeight / 2));
    }

    void BM_ResizeHalving (benchmark::State& state)
    {
        SxImageRgbaBytes source (benchWidth, benchHeight);
        fillLayer (source, 5);
        for (auto _ : state)
        {
            state.PauseTiming();
            // The image shrinks in the timed step, so each pass needs its own full-size copy. It
            // is destroyed at the end of the pass, after timing has resumed, so that release is
            // measured too.
            SxImageRgbaBytes image (source);
            state.ResumeTiming();
            image.resize (benchWidth / 2, benchHeight / 2, resampleBoxOrBilinear);
            benchmark::DoNotOptimize (image.getData());
            state.PauseTiming();
            if (image.getWidth() != benchWidth / 2)
                state.SkipWithError ("resize gave the wrong size");
            state.ResumeTiming();
        }
        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytesOf (benchWidth / 2, benchHeight / 2));
    }
}

// Real time is used because the default, the CPU time of the main thread, would miss work done on
// other threads.
BENCHMARK (BM_MemcpyFullImage)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_CompositeOver)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_CompositeMaskedWithOpacity)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_MemcpyThumbnail)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (BM_ResampleBoxThumbnail)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (BM_MemcpyHalfImage)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_ResampleBoxHalving)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_ResizeHalving)->Unit (benchmark::kMillisecond)->UseRealTime();
