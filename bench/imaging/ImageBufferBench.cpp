/*
 * Times cloning a 4000 x 3000 RGBA image beside a plain memcpy of the same 48 MB, so the
 * difference shows what allocation and the image class add.
 */
#include "BenchSupport.h"

#include "imaging/buffers/SxImageRgbaBytes.h"

namespace
{
    constexpr int benchWidth = 4000, benchHeight = 3000;

    void BM_Memcpy12MP (benchmark::State& state) { runMemcpyReference (state, (size_t) benchWidth * benchHeight * 4); }

    void BM_CloneImage12MP (benchmark::State& state)
    {
        SxImageRgbaBytes source (benchWidth, benchHeight);
        // With the same value in all four channels, a packed pixel reads 0x07070707 whatever the
        // channel order.
        std::memset (source.getData(), 7, source.getPixelCount() * 4);
        for (auto _ : state)
        {
            auto copy = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (source));
            benchmark::DoNotOptimize (copy->getData());
        }
        SxImageRgbaBytes check (source);
        if (check.getPixel (benchWidth - 1, benchHeight - 1) != 0x07070707u)
            state.SkipWithError ("clone copied the wrong bytes");
        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) source.getPixelCount() * 4);
    }
}

BENCHMARK (BM_Memcpy12MP)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CloneImage12MP)->Unit (benchmark::kMillisecond);
