// The GIMP host's conversions between GIMP's 16-bit samples and the plug-in record's 0..32768 scale, for a
// 24 MP RGBA layer, both ways, beside memcpy of the same bytes (goal: at most 2x).

#include "BenchSupport.h"

#include "plugin/gimp/GimpSampleScale.h"

#include <vector>

namespace
{
    // 96,000,000 samples of two bytes, so each buffer takes 192 MB.
    constexpr size_t samples = (size_t) 6000 * 4000 * 4;

    std::vector<uint16_t> ramp()
    {
        std::vector<uint16_t> values (samples);
        // The product is taken before the shift, and the cast keeps 16 bits of the result: i = 1
        // gives 40503 and i = 2 gives 15470. Neighbouring samples therefore differ widely, yet
        // each run gets the same input.
        for (size_t i = 0; i < samples; ++i)
            values[i] = (uint16_t) (i * 2654435761u >> 16);
        return values;
    }

    void BM_GimpSamplesMemcpyReference (benchmark::State& state) { runMemcpyReference (state, samples * 2); }

    void BM_GimpSamplesToPluginScale (benchmark::State& state)
    {
        const auto from = ramp();
        std::vector<uint16_t> to (samples);
        for (auto _ : state)
        {
            GimpSampleScale::rowToPlugin (from.data(), to.data(), samples);
            benchmark::DoNotOptimize (to.data());
            // Makes the compiler treat the written samples as read, so the conversion is repeated
            // in each iteration.
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) (samples * 2));
    }

    void BM_GimpSamplesToGimpScale (benchmark::State& state)
    {
        auto from = ramp();
        // The untimed first step brings the input to the plug-in scale, because raw ramp values
        // reach beyond 32768, the top of what rowToGimp converts from.
        for (auto& v : from)
            v = GimpSampleScale::toPlugin (v);
        std::vector<uint16_t> to (samples);
        for (auto _ : state)
        {
            GimpSampleScale::rowToGimp (from.data(), to.data(), samples);
            benchmark::DoNotOptimize (to.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) (samples * 2));
    }
}

BENCHMARK (BM_GimpSamplesMemcpyReference)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GimpSamplesToPluginScale)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GimpSamplesToGimpScale)->Unit (benchmark::kMillisecond);
