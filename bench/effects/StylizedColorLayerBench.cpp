#include "BenchSupport.h"

#include "effects/layers/colour/StylizedColorEffect.h"
#include "imaging/buffers/MatBridges.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"

#include <opencv2/imgproc.hpp>

#include <chrono>
#include <functional>

// The Stylized Color layer beside the work it wraps, in the same run:
// - the whole layer at working size (building.jpg fitted into 1300 x 1300): fill mask of a selective
//   mask, the flat-colour renderer on a 27-colour palette, composite over the stack; beside the
//   renderer alone on the same photo and mask (goal: 1.3 or less). The analysis is cached in both, as while the
//   user changes colours; once more with both in one loop, taking turns (the ratio to read);
// - a 12-megapixel photo mapped onto a 27-colour custom palette beside one cv::cvtColor RGB to Lab of
//   it (goal: 2 or less).
namespace
{
    SxRef<SxImageRgbaBytes> photoOfSize (int width, int height)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (benchFixturePhoto ("building.jpg").getFullPathName()));
        if (image.get() == nullptr || image->isEmpty())
            return {};
        if (height <= 0)
        {
            const float k = (float) width / (float) std::max (image->getWidth(), image->getHeight());
            height = std::max (1, (int) std::lround ((float) image->getHeight() * k));
            width = std::max (1, (int) std::lround ((float) image->getWidth() * k));
        }
        image->resize (width, height, 1);
        return image;
    }

    std::vector<PackedColor> twentySevenColours()
    {
        std::vector<PackedColor> colours;
        juce::Random random (27);
        for (int i = 0; i < 27; ++i)
            colours.push_back (packColor (255, (uint8_t) random.nextInt (256), (uint8_t) random.nextInt (256),
                                          (uint8_t) random.nextInt (256)));
        return colours;
    }

    // Artistic Palette of 27 colours inside an oval selective mask, region analysis.
    void setUpLayer (StylizedColorEffect& layer)
    {
        layer.simplificationEnabled = true;
        layer.colorMode = 2;
        layer.setPalette (twentySevenColours());
        layer.fillStyle = 1;
        layer.hasSubjectMask = true;
        SxBezierCurve oval;
        oval.closed = true;
        for (int i = 0; i < 32; ++i)
        {
            const float t = (float) i / 32.0f * juce::MathConstants<float>::twoPi;
            const SxVertex v (0.5f + 0.4f * std::cos (t), 0.5f + 0.4f * std::sin (t));
            oval.segments.push_back ({ v, v, v });
        }
        layer.subjectMask.curves = { oval };
    }

    // The layer over a dark ground at working size with its analysis made (kept for the colour changes
    // that follow), and the renderer alone on the same photo, mask and settings with its cache filled.
    struct WorkingSizeScene
    {
        WorkingSizeScene()
            : photo (photoOfSize (1300, 0)), below (photo ? photo->getWidth() : 0, photo ? photo->getHeight() : 0)
        {
            if (! photo)
                return;
            below.fill (packColor (255, 40, 40, 40));
            context.currentImage = &below;
            context.sourceImage = photo.get();
            context.renderRect = SxBox (0.0f, 0.0f, (float) photo->getWidth() - 1.0f, (float) photo->getHeight() - 1.0f);
            seedSystemRandom (5);
            setUpLayer (layer);
            layer.getRenderedImage (context);

            source = rgbaMatFromImage (*photo);
            settings = layer.rendererSettings (false);
            fill = layer.buildFillMask (photo->getWidth(), photo->getHeight());
            mask = cv::Mat (photo->getHeight(), photo->getWidth(), CV_8UC1, fill->getData());
            StylizedRenderer::run (cached, source, mask, settings, nullptr);
        }

        void renderLayer()
        {
            layer.invalidateStylizeCaches (false);
            benchmark::DoNotOptimize (layer.getRenderedImage (context));
        }

        void runRendererAlone()
        {
            StylizedRenderer::Result result;
            StylizedRenderer::run (result, source, mask, settings, &cached);
            benchmark::DoNotOptimize (result.image.data);
        }

        SxRef<SxImageRgbaBytes> photo;
        SxImageRgbaBytes below;
        RenderContext context;
        StylizedColorEffect layer;
        cv::Mat source, mask;
        StylizedRenderer::Settings settings;
        SxRef<SxImageAlphaByte> fill;
        StylizedRenderer::Result cached;
    };

    void BM_StylizedColorLayerWorkingSize (benchmark::State& state)
    {
        WorkingSizeScene scene;
        if (! scene.photo)
            return state.SkipWithError ("fixture photo missing");
        for (auto _ : state)
            scene.renderLayer();
    }

    void BM_StylizedRendererAloneWorkingSize (benchmark::State& state)
    {
        WorkingSizeScene scene;
        if (! scene.photo)
            return state.SkipWithError ("fixture photo missing");
        for (auto _ : state)
            scene.runRendererAlone();
    }

    double millisecondsOf (const std::function<void()>& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }

    // The two above in one loop, taking turns, so that a loaded machine weighs on both alike.
    void BM_StylizedColorLayerBesideRendererWorkingSize (benchmark::State& state)
    {
        WorkingSizeScene scene;
        if (! scene.photo)
            return state.SkipWithError ("fixture photo missing");
        double layerMs = 0.0, aloneMs = 0.0;
        for (auto _ : state)
        {
            layerMs += millisecondsOf ([&] { scene.renderLayer(); });
            aloneMs += millisecondsOf ([&] { scene.runRendererAlone(); });
        }
        const double rounds = (double) std::max<benchmark::IterationCount> (1, state.iterations());
        state.counters["layer_ms"] = layerMs / rounds;
        state.counters["renderer_ms"] = aloneMs / rounds;
        state.counters["ratio"] = layerMs / std::max (1.0e-9, aloneMs);
    }

    void BM_CustomPalette27Colours12MP (benchmark::State& state)
    {
        auto photo = photoOfSize (4000, 3000);
        if (! photo)
            return state.SkipWithError ("fixture photo missing");
        const auto colours = twentySevenColours();
        SxImageRgbaBytes image (photo->getWidth(), photo->getHeight());
        for (auto _ : state)
        {
            state.PauseTiming();
            image.copyPixelsFrom (*photo);
            state.ResumeTiming();
            applyCustomPalette (image, colours, 1.0f);
            benchmark::DoNotOptimize (image.getData());
        }
    }

    void BM_CvtColorLabReference12MP (benchmark::State& state)
    {
        auto photo = photoOfSize (4000, 3000);
        if (! photo)
            return state.SkipWithError ("fixture photo missing");
        cv::Mat rgb, lab;
        cv::cvtColor (rgbaMatFromImage (*photo), rgb, cv::COLOR_RGBA2RGB);
        for (auto _ : state)
        {
            cv::cvtColor (rgb, lab, cv::COLOR_RGB2Lab);
            benchmark::DoNotOptimize (lab.data);
        }
    }
}

BENCHMARK (BM_StylizedColorLayerWorkingSize)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_StylizedRendererAloneWorkingSize)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_StylizedColorLayerBesideRendererWorkingSize)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (BM_CustomPalette27Colours12MP)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_CvtColorLabReference12MP)->Unit (benchmark::kMillisecond)->UseRealTime();
