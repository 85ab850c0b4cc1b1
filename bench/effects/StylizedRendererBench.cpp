#include "BenchSupport.h"

#include "effects/layers/stylized/StylizedRenderer.h"
#include "imaging/buffers/MatBridges.h"
#include "imaging/input/PhotoInput.h"

#include <opencv2/imgproc.hpp>


// The flat-colour renderer on a 12-megapixel photo (a fixture upscaled to 4000 x 3000), each figure
// beside the OpenCV work it compares with, in the same run:
// - painting at full size with the analysis cached (the region analysis is made at 1024, so every pixel
//   searches its 3 x 3 working window) beside one cv::cvtColor RGB to Lab of the photo;
// - the region analysis (simplification 1, detail protection 0.7) beside the two cv::bilateralFilter
//   passes of the same size and parameters that it contains.
// Painting and analysis also report the peak resident memory they add, in photo-sized (RGBA) buffers.
namespace
{
    constexpr int fullWidth = 4000, fullHeight = 3000;
    constexpr double photoBytes = (double) fullWidth * fullHeight * 4;

    const cv::Mat& photo()
    {
        static const cv::Mat rgba = []
        {
            auto image = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (benchFixturePhoto ("building.jpg").getFullPathName()));
            if (image.get() == nullptr || image->isEmpty())
                return cv::Mat();
            cv::Mat m = rgbaMatFromImage (*image);
            cv::resize (m, m, cv::Size (fullWidth, fullHeight), 0.0, 0.0, cv::INTER_CUBIC);
            return m;
        }();
        return rgba;
    }

    StylizedRenderer::Settings regionSettings()
    {
        StylizedRenderer::Settings s;
        s.simplificationEnabled = true;
        s.simplification = 1.0f;
        s.detailProtection = 0.7f;
        s.colorCount = 32;
        return s;
    }

    // Peak resident memory added since the last reset, in photo-sized buffers.
    struct PeakMemory
    {
        long base;
        PeakMemory() { resetPeakMemory(); base = procStatusKb ("VmRSS:"); }
        double addedBuffers() const { return (double) (procStatusKb ("VmHWM:") - base) * 1024.0 / photoBytes; }
    };

    void BM_StylizedPaintCached12MP (benchmark::State& state)
    {
        const cv::Mat& source = photo();
        if (source.empty())
            return state.SkipWithError ("fixture photo missing");
        StylizedRenderer::Result cached;
        StylizedRenderer::run (cached, source, cv::Mat(), regionSettings(), nullptr);
        double peak = 0.0;
        for (auto _ : state)
        {
            PeakMemory memory;
            StylizedRenderer::Result result;
            StylizedRenderer::run (result, source, cv::Mat(), regionSettings(), &cached);
            benchmark::DoNotOptimize (result.image.data);
            peak = std::max (peak, memory.addedBuffers());
            if (result.grouping != cached.grouping || result.image.size() != source.size())
                return state.SkipWithError ("the cached analysis was not reused");
        }
        state.counters["regions"] = cached.regionCount;
        state.counters["peak_photo_buffers"] = peak;
    }

    void BM_CvtColorLab12MP (benchmark::State& state)
    {
        cv::Mat rgb, lab;
        cv::cvtColor (photo(), rgb, cv::COLOR_RGBA2RGB);
        for (auto _ : state)
        {
            cv::cvtColor (rgb, lab, cv::COLOR_RGB2Lab);
            benchmark::DoNotOptimize (lab.data);
        }
    }

    void BM_StylizedRegionAnalysis12MP (benchmark::State& state)
    {
        const cv::Mat& source = photo();
        if (source.empty())
            return state.SkipWithError ("fixture photo missing");
        const auto s = regionSettings();
        double peak = 0.0;
        size_t regions = 0;
        for (auto _ : state)
        {
            PeakMemory memory;
            StylizedLab::ConvertedImage convertedSource;
            const auto simplification = StylizedRenderer::simplifyRegions (source, cv::Mat(), s.simplification, s.detailProtection,
                                                                           &convertedSource);
            const auto statistics = RegionColorGrouping::computeStatistics (source, simplification.labels,
                                                                            (int) simplification.regions.size(), &convertedSource);
            benchmark::DoNotOptimize (statistics.regions.data());
            peak = std::max (peak, memory.addedBuffers());
            regions = statistics.regions.size();
            if (! statistics.error.empty() || regions == 0)
                return state.SkipWithError ("the analysis failed");
        }
        state.counters["regions"] = (double) regions;
        state.counters["peak_photo_buffers"] = peak;
    }

    void BM_BilateralTwiceAtWorkingSize (benchmark::State& state)
    {
        const cv::Size working = StylizedRenderer::workingSize (fullWidth, fullHeight);
        const auto parameters = StylizedRenderer::simplificationParameters (1.0f, 0.7f, working);
        cv::Mat rgb, work, once, twice;
        cv::cvtColor (photo(), rgb, cv::COLOR_RGBA2RGB);
        cv::resize (rgb, work, working, 0.0, 0.0, cv::INTER_AREA);
        for (auto _ : state)
        {
            cv::bilateralFilter (work, once, parameters.diameter, parameters.sigmaColor, parameters.sigmaSpace, cv::BORDER_REPLICATE);
            cv::bilateralFilter (once, twice, parameters.diameter, parameters.sigmaColor, parameters.sigmaSpace, cv::BORDER_REPLICATE);
            benchmark::DoNotOptimize (twice.data);
        }
    }
}

BENCHMARK (BM_StylizedPaintCached12MP)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_CvtColorLab12MP)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_StylizedRegionAnalysis12MP)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_BilateralTwiceAtWorkingSize)->Unit (benchmark::kMillisecond)->UseRealTime();
