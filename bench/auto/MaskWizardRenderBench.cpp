#include "BenchSupport.h"

#include "auto/PhotoMasks.h"
#include "auto/wizards/SelectiveMaskWork.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/pixels/AlphaMaskUtilities.h"

#include <opencv2/imgproc.hpp>

#include <cstring>

// The selective-mask wizard's render after one keep stroke on a 2500 x 1875 photo (half-size GrabCut
// with 3 iterations, bilinear back, tracing, overlay) beside one cv::grabCut on the same half-size
// image, labels and iterations, in the same run. The figure (ratio) should stay within 1.5.
namespace
{
    double now() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    void maskWizardRenderBesideGrabCut (benchmark::State& state)
    {
        std::unique_ptr<SxImageRgbaBytes> photo (loadImageFile (benchFixturePhoto ("butterfly.jpg").getFullPathName()));
        if (photo == nullptr || photo->isEmpty())
        {
            state.SkipWithError ("fixture photo missing");
            return;
        }
        photo->resize (2500, 1875, 1);

        for (auto _ : state)
        {
            SelectiveMaskWork work;
            work.open (photo.get(), {}, {});
            work.brushSize = 60.0f;
            work.ensureBuffers();
            SxVertexList points;
            for (float x = 1000.0f; x <= 1500.0f; x += 12.0f)
                points.push_back (SxVertex (x, 940.0f));
            for (const auto& p : points)
                work.paintDab (p, false);
            work.addStroke (points, false);
            work.rebuildPending = false;

            // The reference: the same reduced photo and labels, one grabCut.
            SxImageRgbaBytes reduced (*photo);
            reduced.resize (1250, 937, 3);
            SxImageAlphaByte hints (2500, 1875);
            std::memcpy (hints.getData(), work.hints->getData(), (size_t) 2500 * 1875);
            resizeAlphaImage (hints, 1250, 937, 3);
            cv::Mat image, labels (937, 1250, CV_8UC1), background, foreground;
            photoToBgr (reduced, image);
            for (int y = 0; y < 937; ++y)
                for (int x = 0; x < 1250; ++x)
                    labels.at<uint8_t> (y, x) = hints.at (x, y) == 255 ? cv::GC_FGD : hints.at (x, y) == 128 ? cv::GC_BGD : cv::GC_PR_BGD;
            const double g0 = now();
            cv::grabCut (image, labels, cv::Rect (1, 1, 1248, 935), background, foreground, 3, cv::GC_INIT_WITH_MASK);
            const double grabCut = now() - g0;

            const double r0 = now();
            work.renderMask();
            const double render = now() - r0;
            state.counters["render_s"] = render;
            state.counters["grabcut_s"] = grabCut;
            state.counters["ratio"] = render / grabCut;
        }
    }
}

BENCHMARK (maskWizardRenderBesideGrabCut)->Unit (benchmark::kMillisecond)->Iterations (1);
