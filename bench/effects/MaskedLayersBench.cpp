#include "BenchSupport.h"

#include "app/photos/WorkingPhotoSize.h"
#include "effects/layers/masked/OriginalLayer.h"
#include "effects/layers/masked/Tratto.h"
#include "gpu/edges/TensorEdgeMask.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/pixels/AlphaMaskUtilities.h"
#include "imaging/pixels/PixelCompositing.h"

#include <opencv2/core/utility.hpp>

// The two masked photo layers beside the one call that does their core work, timed in the same run:
// the Soft Paint composite of a 12 MP layer (split over two threads) beside compositeMaskedWithOpacity
// of the same bytes on one thread (goal: 0.7 or less), and a whole Tratto render of edge type 6 with
// Lost Edges 0.5 at working size beside tensorEdgeMask alone on that photo (goal: 1.5 or less).
namespace
{
    // building.jpg at the given size, or the application's working size when width is 0; made once each.
    SxRef<SxImageRgbaBytes> buildingPhoto (int width, int height)
    {
        auto loaded = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (benchFixturePhoto ("building.jpg").getFullPathName()));
        if (! loaded || loaded->isEmpty())
            loaded = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (64, 48));
        if (width == 0)
        {
            const auto size = computeWorkingPhotoSize (loaded->getWidth(), loaded->getHeight(), { 0, 0, 2500, 2500 });
            width = size.x;
            height = size.y;
        }
        loaded->resize (width, height, 1);
        return loaded;
    }

    const SxImageRgbaBytes& workingPhoto()
    {
        static auto image = buildingPhoto (0, 0);
        return *image;
    }

    const SxImageRgbaBytes& photo12MP()
    {
        static auto image = buildingPhoto (4000, 3000);
        return *image;
    }

    // One thread for the pool while it lives (the layers' own split is then the only parallelism).
    struct OneThreadPool
    {
        OneThreadPool() : kept (cv::getNumThreads()) { cv::setNumThreads (1); }
        ~OneThreadPool() { cv::setNumThreads (kept); }
        int kept;
    };

    //==============================================================================================
    // Soft Paint: a full mask at layer opacity 0.9 (every pixel blends); the effect rendered once.
    struct SoftPaintStack
    {
        SxRef<SxImageRgbaBytes> below;
        RenderContext context;
        OriginalLayer layer;

        SoftPaintStack()
        {
            auto& source = const_cast<SxImageRgbaBytes&> (photo12MP());
            below = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (source.getWidth(), source.getHeight()));
            below->fill (packColor (255, 240, 236, 228));
            context.currentImage = below.get();
            context.sourceImage = &source;
            context.renderRect = SxBox (0.0f, 0.0f, (float) source.getWidth() - 1.0f, (float) source.getHeight() - 1.0f);
            layer.softPaintAmount = 0.0f;   // the composite is timed, not the smoothing
            layer.colorEnhance = 0.5f;
            layer.setOpacity (0.9f);
            layer.resetMaskToFull();
            layer.getRenderedImage (context);
        }
    };

    void BM_SoftPaintComposite12MPTwoThreads (benchmark::State& state)
    {
        SoftPaintStack stack;
        const OneThreadPool pool;
        for (auto _ : state)
        {
            auto* image = stack.layer.getRenderedImage (stack.context);
            benchmark::DoNotOptimize (image->getData());
        }
    }

    void BM_CompositeMaskedWithOpacity12MPOneThread (benchmark::State& state)
    {
        SoftPaintStack stack;
        const OneThreadPool pool;
        SxImageRgbaBytes target (stack.below->getWidth(), stack.below->getHeight());
        for (auto _ : state)
        {
            compositeMaskedWithOpacity (target, *stack.layer.getEffectImage(), *stack.layer.getLayerMaskImage(),
                                        stack.context.renderRect, 0.9f);
            benchmark::DoNotOptimize (target.getData());
        }
    }

    //==============================================================================================
    // Tratto: edge type 6 with fixed parameters, Lost Edges 0.5; every render starts without caches.
    void setUpTratto (Tratto& layer, float lostEdges = 0.5f)
    {
        layer.edgeType = 6;
        layer.smoothing = 0.5f;
        layer.outlineSize = 0.4f;
        layer.tensorSmoothing = 0.3f;
        layer.lostEdges = lostEdges;
    }

    void BM_TrattoType6LostEdgesWorkingSize (benchmark::State& state)
    {
        const ScopedRenderLock lock (renderLock);
        auto& source = const_cast<SxImageRgbaBytes&> (workingPhoto());
        SxImageRgbaBytes below (source.getWidth(), source.getHeight());
        below.fill (packColor (255, 250, 250, 250));
        RenderContext context;
        context.currentImage = &below;
        context.sourceImage = &source;
        context.renderRect = SxBox (0.0f, 0.0f, (float) source.getWidth() - 1.0f, (float) source.getHeight() - 1.0f);
        Tratto layer;
        setUpTratto (layer, (float) state.range (0) / 10.0f);
        layer.getRenderedImage (context);
        for (auto _ : state)
        {
            state.PauseTiming();
            layer.releaseCaches();
            layer.setNeedsRender (true);
            state.ResumeTiming();
            auto* image = layer.getRenderedImage (context);
            benchmark::DoNotOptimize (image->getData());
        }
    }

    void BM_TensorEdgeMaskWorkingSize (benchmark::State& state)
    {
        const ScopedRenderLock lock (renderLock);
        Tratto settings;
        setUpTratto (settings);
        const auto& source = workingPhoto();
        SxImageAlphaByte grey (source.getWidth(), source.getHeight()), mask (source.getWidth(), source.getHeight());
        alphaFromRgbaMean (grey, source);
        for (auto _ : state)
        {
            state.PauseTiming();
            mask.copyPixelsFrom (grey);
            state.ResumeTiming();
            tensorEdgeMask (mask, false, 1.0f - settings.smoothing, 4.0f * settings.outlineSize, 3.0f * settings.tensorSmoothing + 3.0f);
            benchmark::DoNotOptimize (mask.getData());
        }
    }
}

BENCHMARK (BM_SoftPaintComposite12MPTwoThreads)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (BM_CompositeMaskedWithOpacity12MPOneThread)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
// Lost Edges 0.5 (the goal) and 0 (the engine without it).
BENCHMARK (BM_TrattoType6LostEdgesWorkingSize)->Arg (5)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (BM_TensorEdgeMaskWorkingSize)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
