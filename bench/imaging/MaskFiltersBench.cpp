/*
 * Times two Gaussian blurs and a median filter on generated masks, with an OpenCV benchmark for
 * each. The full-size and working-size masks come from one seeded generator, are built on first
 * use and are then only read. After its loop, each benchmark of the project's own filters compares
 * its last result with OpenCV's and reports an error if they are too far apart, so a fast but
 * wrong filter yields no figure.
 */
#include "BenchSupport.h"

#include "imaging/filters/AlphaMaskBlurs.h"
#include "imaging/filters/RecursiveGaussian.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/filters/MaskPlaneFilters.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

// Mask filters on full-size and working-size masks, each beside the OpenCV call doing the same work
// on the same data in the same run: the figure to read is the ratio of the two times.
namespace
{
    constexpr int fullWidth = 4000, fullHeight = 3000;
    constexpr int workingWidth = 1500, workingHeight = 1125;
    constexpr double gaussianRadius = 10.0; // integer Gaussian radius
    constexpr int medianRadius = 12;

    // A subject-like mask: overlapping filled ellipses of 255 and 128 on 0, with a soft band around each.
    std::unique_ptr<SxImageAlphaByte> makeMask (int w, int h)
    {
        auto mask = std::make_unique<SxImageAlphaByte> (w, h);
        // A fixed seed makes the masks, and so the timings, repeatable.
        std::mt19937 rng (1234);
        for (int i = 0; i < 30; ++i)
        {
            const double cx = rng() % (unsigned) w, cy = rng() % (unsigned) h;
            // The radii grow with the mask: for a width of 4000, rx runs from 40 to 40 + 665 =
            // 705.
            const double rx = 40 + rng() % (unsigned) (w / 6), ry = 40 + rng() % (unsigned) (h / 6);
            // Every fourth ellipse (i = 3, 7, 11 and so on) gets the half value, 7 of the 30 in
            // all.
            const int value = i % 4 == 3 ? 128 : 255;
            for (int y = std::max (0, (int) (cy - ry - 8)); y < std::min (h, (int) (cy + ry + 8)); ++y)
            {
                uint8_t* row = mask->getRow (y);
                for (int x = std::max (0, (int) (cx - rx - 8)); x < std::min (w, (int) (cx + rx + 8)); ++x)
                {
                    const double d = std::hypot ((x - cx) / rx, (y - cy) / ry);
                    // On the outline d is 1 and the coverage 0.5. With a smaller radius of 60, d =
                    // 0.95 gives 0.05 * 60 / 6 + 0.5 = 1 and d = 1.05 gives 0, so the band runs 3
                    // pixels to each side along the shorter axis.
                    const double edge = std::clamp ((1.0 - d) * std::min (rx, ry) / 6.0 + 0.5, 0.0, 1.0);
                    // Taking the maximum keeps the stronger value where ellipses overlap, so a
                    // later 128 does not dim an earlier 255.
                    row[x] = (uint8_t) std::max<int> (row[x], (int) (edge * value));
                }
            }
        }
        return mask;
    }

    const SxImageAlphaByte& fullMask()
    {
        static const auto mask = makeMask (fullWidth, fullHeight);
        return *mask;
    }

    const SxImageAlphaByte& workingMask()
    {
        static const auto mask = makeMask (workingWidth, workingHeight);
        return *mask;
    }

    // A view, not a copy: the Mat is valid only as long as the mask lives, and it takes the rows
    // to be stored without padding.
    cv::Mat wrap (const SxImageAlphaByte& m) { return cv::Mat (m.getHeight(), m.getWidth(), CV_8UC1, m.getData()); }

    double meanAbsoluteDifference (const cv::Mat& a, const cv::Mat& b)
    {
        cv::Mat diff;
        cv::absdiff (a, b, diff);
        return cv::mean (diff)[0];
    }

    // Sigma of the edge-mask radius R given as the benchmark's argument.
    double contourSigma (const benchmark::State& state) { return ((double) state.range (0) + 1.0) / std::sqrt (11.082527090316852); }

    void BM_RecursiveGaussian12MP (benchmark::State& state)
    {
        const SxImageAlphaByte& source = fullMask();
        SxImageAlphaByte work (fullWidth, fullHeight);
        for (auto _ : state)
        {
            // The filter works in place, so the source is copied back each time; otherwise the
            // blur would build up from one iteration to the next. This copy is inside the timing.
            std::memcpy (work.getData(), source.getData(), source.getPixelCount());
            recursiveGaussian (work, contourSigma (state));
            benchmark::DoNotOptimize (work.getData());
        }
        cv::Mat reference;
        // The empty size lets OpenCV derive the kernel from sigma. The check allows a mean
        // difference of one grey level, as the recursive form approximates the Gaussian.
        cv::GaussianBlur (wrap (fullMask()), reference, cv::Size(), contourSigma (state), contourSigma (state), cv::BORDER_REPLICATE);
        if (meanAbsoluteDifference (wrap (work), reference) > 1.0)
            state.SkipWithError ("recursive Gaussian strays from the Gaussian");
    }

    void BM_OpenCvGaussianBlurForRecursive12MP (benchmark::State& state)
    {
        // The output Mat is allocated by the first call and reused by the later ones.
        cv::Mat source = wrap (fullMask()).clone(), work;
        for (auto _ : state)
        {
            cv::GaussianBlur (source, work, cv::Size(), contourSigma (state), contourSigma (state), cv::BORDER_REPLICATE);
            benchmark::DoNotOptimize (work.data);
        }
    }

    // The taps hold the centre and one side, so n taps make a kernel of 2 * (n - 1) + 1: 15 taps
    // would give 29. The result is odd, as GaussianBlur requires.
    int integerKernelSize() { return 2 * ((int) integerGaussianTaps (gaussianRadius).size() - 1) + 1; }

    double integerSigma()
    {
        // For the radius of 10, R = 13.5 + 1 = 14.5, and sigma = 14.5 / 3.329, about 4.36.
        const double R = std::abs (gaussianRadius * (double) 1.35f) + 1.0;
        return std::sqrt (R * R / 11.082527090316852);
    }

    void BM_IntegerGaussianAlpha12MP (benchmark::State& state)
    {
        const SxImageAlphaByte& source = fullMask();
        SxImageAlphaByte work (fullWidth, fullHeight);
        for (auto _ : state)
        {
            std::memcpy (work.getData(), source.getData(), source.getPixelCount());
            integerGaussianAlpha (work, gaussianRadius);
            benchmark::DoNotOptimize (work.getData());
        }
        cv::Mat reference;
        const int k = integerKernelSize();
        // The kernel size and sigma follow the integer filter's own, so the mean difference, here
        // allowed up to 1.5, reflects its arithmetic and not a different blur.
        cv::GaussianBlur (wrap (fullMask()), reference, cv::Size (k, k), integerSigma(), integerSigma(), cv::BORDER_REPLICATE);
        if (meanAbsoluteDifference (wrap (work), reference) > 1.5)
            state.SkipWithError ("integer Gaussian strays from the Gaussian");
    }

    void BM_OpenCvGaussianBlurForInteger12MP (benchmark::State& state)
    {
        cv::Mat source = wrap (fullMask()).clone(), work;
        const int k = integerKernelSize();
        for (auto _ : state)
        {
            cv::GaussianBlur (source, work, cv::Size (k, k), integerSigma(), integerSigma(), cv::BORDER_REPLICATE);
            benchmark::DoNotOptimize (work.data);
        }
    }

    void BM_MedianWorkingSizeRadius12 (benchmark::State& state)
    {
        const SxImageAlphaByte& source = workingMask();
        SxImageAlphaByte work (workingWidth, workingHeight);
        for (auto _ : state)
        {
            // Source and destination are separate here, so no copy is needed between iterations.
            medianFilterAlphaMask (source, work, medianRadius);
            benchmark::DoNotOptimize (work.getData());
        }
        cv::Mat reference;
        cv::medianBlur (wrap (workingMask()), reference, 2 * medianRadius + 1);
        // A median has one exact answer, so the largest difference of any pixel must be 0. That
        // includes the borders, where OpenCV repeats the edge pixels.
        if (cv::norm (wrap (work), reference, cv::NORM_INF) != 0.0)
            state.SkipWithError ("median differs from OpenCV's");
    }

    void BM_OpenCvMedianBlurRadius12 (benchmark::State& state)
    {
        cv::Mat source = wrap (workingMask()).clone(), work;
        for (auto _ : state)
        {
            cv::medianBlur (source, work, 2 * medianRadius + 1);
            benchmark::DoNotOptimize (work.data);
        }
    }
}

// The arguments are radii that contourSigma converts: 10 gives 11 / 3.329, about 3.30, and 40
// gives 41 / 3.329, about 12.3. The OpenCV benchmark must keep the same arguments for the ratios
// to hold.
BENCHMARK (BM_RecursiveGaussian12MP)->Arg (10)->Arg (40)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_OpenCvGaussianBlurForRecursive12MP)->Arg (10)->Arg (40)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_IntegerGaussianAlpha12MP)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_OpenCvGaussianBlurForInteger12MP)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_MedianWorkingSizeRadius12)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_OpenCvMedianBlurRadius12)->Unit (benchmark::kMillisecond)->UseRealTime();
