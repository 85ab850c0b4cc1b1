#include "AutoBenchSupport.h"

#include "PaintScene.h"

#include "auto/DensityBands.h"
#include "auto/PhotoMasks.h"
#include "auto/PhotoSubjectResult.h"
#include "auto/SegmentationEngine.h"
#include "auto/SubjectFocusMap.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"

#include <cstdio>

// Randomize Painting's look at a 12-megapixel photo (a fixture upscaled to 4000 x 3000): both classifier
// passes, the face network (the stand-in test model when the build wrote it), edge and detail masks at
// working size, the focus map and the role-1 bands; beside one Impressionism render of the same photo at
// working size in the same run. The figure is the analysis as a fraction of the render.
namespace
{
    double now() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    void analyseBesideImpressionism (benchmark::State& state)
    {
        maxTextureSize = getMaxTextureSize();
        ScopedStandInModel standInFaces ("faces2022", ModelNames::faces);

        for (auto _ : state)
        {
            auto photo = loadTwelveMegapixelPhoto();
            if (photo.get() == nullptr)
            {
                state.SkipWithError ("fixture photo missing");
                return;
            }
            const int W = photo->getWidth(), H = photo->getHeight();

            // The two passes alone, for the split (the analysis below runs them again, as the application does).
            const double p0 = now();
            benchmark::DoNotOptimize (analyseAtSize (photo->getData(), W, H, W * 4, 512, false).faces.size());
            const double p1 = now();
            benchmark::DoNotOptimize (analyseAtSize (photo->getData(), W, H, W * 4, 1024, true).faces.size());
            const double p2 = now();

            const double t0 = now();
            const auto verdict = detectPhotoSubject (photo->getData(), W, H, W * 4);
            const double t1 = now();
            std::vector<SxBox> faces;
            const bool faceModel = DetectFaces (photo.get(), faces, ModelNames::faces, 0.8f, 0.03f);
            const double t2 = now();
            auto working = PaintScene::workingSizeOf (*photo);
            const int w = working->getWidth(), h = working->getHeight();
            SxImageAlphaByte edges (w, h), detail (w, h);
            cannyEdgeMask (working.get(), &edges);
            detailEnergyMask (working.get(), &detail);
            const double t3 = now();
            for (const auto& f : verdict.faces)
                faces.emplace_back (f.left * (float) W, f.top * (float) H, f.right * (float) W, f.bottom * (float) H);
            const auto map = prepareSubjectFocusMap (photo.get(), nullptr, faces);
            const double t4 = now();
            MaskList bands;
            traceDensityBands (buildRoleDensity (map, 1, 1.0f), map.width, map.height, W, H, bands, nullptr);
            const double t5 = now();

            analysePhotoFields (*working);
            seedSystemRandom (28);
            PaintScene scene (std::move (photo), std::move (working));
            PaintScene::Timings timings;
            benchmark::DoNotOptimize (scene.paint (false, timings));

            const double analysis = t5 - t0;
            state.counters["analysis_s"] = analysis;
            state.counters["impressionism_s"] = timings.total;
            state.counters["ratio"] = analysis / timings.total;
            std::printf ("analysis %.3f s = classifier passes %.3f (refined %d; alone: 512 pass %.3f, 1024 pass %.3f), face network %.3f (%s), edge and detail "
                         "masks %.3f (%d x %d), focus map %.3f, role-1 bands %.3f; Impressionism at working size %.3f s; "
                         "ratio %.3f\n",
                         analysis, t1 - t0, (int) verdict.refined, p1 - p0, p2 - p1, t2 - t1, faceModel ? "stand-in model" : "no model",
                         t3 - t2, w, h, t4 - t3, t5 - t4, timings.total, analysis / timings.total);
        }
    }
}

BENCHMARK (analyseBesideImpressionism)->Iterations (1)->Unit (benchmark::kSecond);
