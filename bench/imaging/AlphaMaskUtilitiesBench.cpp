/*
 * Measures turning RGBA pixels into a one-byte mean of their colour channels, for a whole 24 MP
 * image and for a single row. The image benchmark stands beside a memcpy of the same source size,
 * and the row benchmark runs either of two row routines on identical data.
 */
#include "BenchSupport.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/AlphaMaskUtilities.h"

namespace
{
    // A 24 MP colour image read once: the reference copies the same number of source bytes.
    constexpr int imageWidth = 6000, imageHeight = 4000;

    void BM_MemcpyRgba24MP (benchmark::State& state) { runMemcpyReference (state, (size_t) imageWidth * imageHeight * 4); }

    void BM_AlphaFromRgbaMean24MP (benchmark::State& state)
    {
        SxImageRgbaBytes image (imageWidth, imageHeight);
        for (int y = 0; y < imageHeight; ++y)
            for (int x = 0; x < imageWidth; ++x)
                image.setPixel (packColor (255, (uint8_t) x, (uint8_t) y, (uint8_t) (x + y)), x, y);
        // Starts empty; alphaFromRgbaMean sizes it to the image.
        SxImageAlphaByte mask (0, 0);
        for (auto _ : state)
        {
            alphaFromRgbaMean (mask, image);
            benchmark::DoNotOptimize (mask.getData());
        }
        // Pixel (3, 4) was set to 3, 4 and 3 + 4 = 7, so the expected mean is 14 / 3 = 4 in
        // integer division: alpha is left out and the fraction dropped.
        if (mask.at (3, 4) != (3 + 4 + 7) / 3)
            state.SkipWithError ("wrong mean");
        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) image.getPixelCount() * 4);
    }

    // One row on one thread: the block path against the plain loop.
    void BM_AlphaMeanRow (benchmark::State& state)
    {
        // Argument 1 picks rowVector, 0 picks rowScalar.
        const bool blocks = state.range (0) != 0;
        std::vector<uint8_t> row ((size_t) imageWidth * 4), out ((size_t) imageWidth);
        // The cast wraps at 256, and as 7 is odd the sequence runs through all 256 byte values
        // before it repeats.
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = (uint8_t) (i * 7);
        for (auto _ : state)
        {
            if (blocks)
                AlphaMean::rowVector (row.data(), out.data(), imageWidth);
            else
                AlphaMean::rowScalar (row.data(), out.data(), imageWidth);
            benchmark::DoNotOptimize (out.data());
        }
        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) row.size());
    }
}

BENCHMARK (BM_MemcpyRgba24MP)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_AlphaFromRgbaMean24MP)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_AlphaMeanRow)->Arg (0)->Arg (1);
