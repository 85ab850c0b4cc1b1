/*
 * Compares GPU orientation work with CPU counterparts on one shared 4000 x 3000 photo. The colour
 * photo and its grey version are built on first use and kept for the life of the process, the grey
 * one being made from the colour one. Benchmarks whose call overwrites its image work on a private
 * copy and refill it with the timer paused, so the shared pictures stay unchanged. The GPU ones
 * hold the render lock for their whole run.
 */
#include "BenchSupport.h"

#include "gpu/drivers/OrientationFieldGpu.h"
#include "gpu/edges/TensorEdgeMask.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/filters/TensorFields.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/pixels/AlphaMaskUtilities.h"

#include <opencv2/imgproc.hpp>

#include <cstring>

// The GPU orientation field and the smoothing along it beside the CPU tensor field of the same
// 4000 x 3000 photo; the orientation-guided edge mask beside an OpenCV Canny of the same grey photo.
namespace
{
    constexpr int benchWidth = 4000, benchHeight = 3000;

    // A real photo enlarged to 4000 x 3000, made once.
    const SxImageRgbaBytes& photo()
    {
        static SxRef<SxImageRgbaBytes> image = []
        {
            auto loaded = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (benchFixturePhoto ("building.jpg").getFullPathName()));
            if (! loaded || loaded->isEmpty())
                loaded = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (64, 48));
            loaded->resize (benchWidth, benchHeight, 1);
            return loaded;
        }();
        return *image;
    }

    const SxImageAlphaByte& greyPhoto()
    {
        static SxRef<SxImageAlphaByte> grey = []
        {
            // The 1 x 1 size is a placeholder; alphaFromRgbaMean gives the mask the photo's size.
            auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (1, 1));
            alphaFromRgbaMean (*mask, photo());
            return mask;
        }();
        return *grey;
    }

    void BM_CpuStructureTensorField12MP (benchmark::State& state)
    {
        // Fetched before the loop, so that loading and enlarging the photo on first use is not
        // timed.
        const auto& image = photo();
        for (auto _ : state)
        {
            auto field = computeStructureTensors (image, 1.75f, 1.0f);
            benchmark::DoNotOptimize (field.plane (TensorField::xx));
        }
    }

    void BM_GpuOrientationField12MP (benchmark::State& state)
    {
        const ScopedRenderLock lock (renderLock);
        for (auto _ : state)
        {
            // The field replaces the pixels it is computed from, so each iteration needs a fresh
            // copy, made while the clock is stopped.
            state.PauseTiming();
            auto copy = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (photo()));
            state.ResumeTiming();
            computeOrientationFieldGpu (copy.get(), false, 0.0f, 1.75f);
            benchmark::DoNotOptimize (copy->getData());
        }
    }

    void BM_GpuAnisotropicSmooth12MP (benchmark::State& state)
    {
        const ScopedRenderLock lock (renderLock);
        auto field = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (photo()));
        // The field is computed once before the loop, so the timing covers the smoothing alone.
        computeOrientationFieldGpu (field.get(), false, 0.0f, 1.75f);
        auto copy = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (photo()));
        for (auto _ : state)
        {
            state.PauseTiming();
            // Smoothing works in place; without this refill the second iteration would smooth an
            // already smoothed photo. Copying into the existing buffer also avoids a new
            // allocation each time.
            std::memcpy (copy->getData(), photo().getData(), photo().getPixelCount() * 4);
            state.ResumeTiming();
            // The last argument scales with the width: 4000 / 1024 = 3.90625.
            anisotropicSmoothGpu (copy.get(), field.get(), 3, 6.0f, benchWidth / 1024.0f);
            benchmark::DoNotOptimize (copy->getData());
        }
    }

    void BM_OpenCvCannyReference12MP (benchmark::State& state)
    {
        const auto& grey = greyPhoto();
        // The Mat is a view of the grey photo's own memory with no row padding; the static photo
        // outlives it.
        const cv::Mat in (grey.getHeight(), grey.getWidth(), CV_8UC1, grey.getData());
        cv::Mat edges;
        for (auto _ : state)
        {
            cv::Canny (in, edges, 50.0, 150.0);
            benchmark::DoNotOptimize (edges.data);
        }
    }

    void BM_TensorEdgeMask12MP (benchmark::State& state)
    {
        const ScopedRenderLock lock (renderLock);
        SxImageAlphaByte mask (greyPhoto().getWidth(), greyPhoto().getHeight());
        for (auto _ : state)
        {
            state.PauseTiming();
            // The edge mask overwrites its input, so the grey photo is put back before each timed
            // call.
            mask.copyPixelsFrom (greyPhoto());
            state.ResumeTiming();
            tensorEdgeMask (mask, false, 0.5f, 3.5f, 4.5f);
            benchmark::DoNotOptimize (mask.getData());
        }
    }
}

// Wall-clock time is used throughout because CPU time of the calling thread would leave out work
// done on other threads. Each benchmark runs for at least two seconds.
BENCHMARK (BM_CpuStructureTensorField12MP)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (BM_GpuOrientationField12MP)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (BM_GpuAnisotropicSmooth12MP)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (BM_OpenCvCannyReference12MP)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (BM_TensorEdgeMask12MP)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
