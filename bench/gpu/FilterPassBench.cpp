/*
 * Times how long a 4000 x 3000 frame of noise takes to go through a raw-data source and a
 * pass-through filter. Each GPU benchmark calls one shared routine with a stage value, and that
 * value decides which steps run inside the timed loop. The chain is built and run once before
 * timing starts, so a single stage has the others' results to work on. After the loop the output
 * is compared byte for byte with the input, which makes a chain that alters pixels report an error
 * instead of a time.
 */
#include "BenchSupport.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/chain/GPUImageFilter.h"
#include "gpu/chain/GPUImageRawDataInput.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <random>

// What software OpenGL (llvmpipe) costs for one 12 MP frame: upload, one full-screen filter pass and
// read-back, each beside a memcpy of the same 48 MB.
namespace
{
    constexpr int benchWidth = 4000, benchHeight = 3000;
    // The cast on the first factor makes the whole product a size_t: 4000 * 3000 * 4 = 48,000,000
    // bytes.
    constexpr size_t frameBytes = (size_t) benchWidth * benchHeight * 4;

    const juce::String& passThroughFragment()
    {
        static const juce::String text = FilterShaders::channelOrderFunctions
            + " varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture;"
              " void main() { gl_FragColor = swizzleOut (swizzleIn (texture2D (inputImageTexture, textureCoordinate))); }";
        return text;
    }

    void fillNoise (SxImageRgbaBytes& image)
    {
        // The fixed seed gives the same noise in each run, so timings compare like with like.
        std::mt19937 random (5);
        auto* bytes = image.getData();
        for (size_t i = 0; i < frameBytes; ++i)
            bytes[i] = (uint8_t) (random() >> 24);
    }

    enum class Stage { all, upload, pass, readBack };

    void runChain (benchmark::State& state, Stage stage)
    {
        // Declared first, so it is destroyed last: the lock covers building, timing and cleaning
        // up the chain.
        const ScopedRenderLock lock (renderLock);
        SxImageRgbaBytes image (benchWidth, benchHeight), result (benchWidth, benchHeight);
        fillNoise (image);
        const FrameSize size (benchWidth, benchHeight);

        GPUImageRawDataInput source;
        GPUImageFilter filter;
        filter.initWithFragmentShader (passThroughFragment());
        // The filter must be a target of the source before processData runs, or the warm-up pass
        // would not reach it.
        source.addTarget (&filter);
        source.uploadBytes (image.getData(), size);
        source.processData();
        filter.readPixelsInto (result);   // touches every page of the destination once, outside the timing

        for (auto _ : state)
        {
            if (stage == Stage::all || stage == Stage::upload)
            {
                source.uploadBytes (image.getData(), size);
                // OpenGL may return before its queued work is done, so the upload is timed up to
                // its completion.
                glFinish();
            }
            if (stage == Stage::all || stage == Stage::pass)
                source.processData();
            if (stage == Stage::all || stage == Stage::readBack)
                filter.readPixelsInto (result);
            benchmark::DoNotOptimize (result.getData());
        }
        // With the upload or pass stage alone the loop does not fill result, so it is read again
        // here for the comparison below.
        filter.readPixelsInto (result);
        if (std::memcmp (result.getData(), image.getData(), frameBytes) != 0)
            state.SkipWithError ("the pass-through chain changed the bytes");
        filter.cleanup();
        source.cleanup();
        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) frameBytes);
    }

    void BM_GpuMemcpyReference12MP (benchmark::State& state) { runMemcpyReference (state, frameBytes); }
    void BM_GpuUploadPassReadBack12MP (benchmark::State& state) { runChain (state, Stage::all); }
    void BM_GpuUpload12MP (benchmark::State& state) { runChain (state, Stage::upload); }
    void BM_GpuFullScreenPass12MP (benchmark::State& state) { runChain (state, Stage::pass); }
    void BM_GpuReadBack12MP (benchmark::State& state) { runChain (state, Stage::readBack); }
}

BENCHMARK (BM_GpuMemcpyReference12MP)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GpuUploadPassReadBack12MP)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_GpuUpload12MP)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_GpuFullScreenPass12MP)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_GpuReadBack12MP)->Unit (benchmark::kMillisecond)->UseRealTime();
