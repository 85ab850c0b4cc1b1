#include "BenchSupport.h"

#include "app/GenericAppComponentLayers.h"
#include "app/render/StaticImageLayer.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"
#include "layers/stack/LayerManager.h"
#include "platform/document/GenericAppDocument.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <string>

// Rendering the document. The message-thread end of a preview render (the composite from three cached
// layers and the hand-over to the view) beside a memcpy of the working photo, and the direct preview of
// a 100 x 100 box beside a memcpy of the box. Then the full-size render of a 24 MP photo with three
// layers, timed once, with the peak resident memory it adds.
namespace
{
    constexpr int workingWidth = 2501, workingHeight = 1667, boxSide = 100;
    constexpr int fullWidth = 6000, fullHeight = 4000;

    // Kept to the end of the process: shutting the framework down from an exit handler would run after
    // statics it still uses are gone.
    void ensureFramework()
    {
        static auto* framework = new juce::ScopedJuceInitialiser_GUI();
        juce::ignoreUnused (framework);
    }

    // One colour over the columns left of a fraction of the width, laid over the stack below inside the
    // render box; cached until marked.
    class BenchLayer : public Layer
    {
    public:
        BenchLayer (PackedColor paint, float fraction) : colour (paint), coverage (fraction) {}
        juce::String getClassName() const override { return "BenchLayer"; }

        SxImageRgbaBytes* getRenderedImage (RenderContext& context) override
        {
            auto* below = context.currentImage;
            if (below == nullptr)
                return nullptr;
            if (! needsRenderFlag && renderImage && renderImage->getWidth() == below->getWidth()
                && renderImage->getHeight() == below->getHeight())
                return renderImage.get();
            render (context);
            renderImage->copyPixelsFrom (*below);
            SxBox box = context.renderRect;
            box.maxX = std::min (box.maxX, std::floor (coverage * (float) below->getWidth()) - 1.0f);
            if (box.maxX >= box.minX)
                renderImage->fillBox (box, colour);
            needsRenderFlag = false;
            return renderImage.get();
        }

    private:
        PackedColor colour;
        float coverage;
    };

    struct BenchDocument : GenericAppComponentLayers
    {
        BenchDocument (SxRef<SxImageRgbaBytes> workingPhoto, SxRef<SxImageRgbaBytes> fullPhoto)
            : working (std::move (workingPhoto)), full (std::move (fullPhoto)), view (false)
        {
            createLayerModel();
            setSize (1300, 900);
            addAndMakeVisible (view);
            view.setBounds (0, 0, 1200, 800);
            setDocumentView (&view);
            auto* photoLayer = new StaticImageLayer();
            photoLayer->setPhoto (working.get());
            getLayerManager()->appendLayer (photoLayer);
            getLayerManager()->appendLayer (new BenchLayer (packColor (255, 200, 60, 40), 1.0f));
            getLayerManager()->appendLayer (new BenchLayer (packColor (200, 40, 160, 60), 0.7f));
            getLayerManager()->appendLayer (new BenchLayer (packColor (150, 30, 60, 200), 0.4f));
            // The worker's part, done here: every layer's cache is fresh before the timing.
            getLayerManager()->renderStack (nullptr, false, false);
            renderFinished();
        }
        ~BenchDocument() override { setDocumentView (nullptr); }

        SxImageRgbaBytes* getWorkingSizePhoto() override { return working.get(); }
        SxImageRgbaBytes* getFullSizePhoto() override { return full.get(); }
        bool usesLayerStack() const override { return true; }

        SxRef<SxImageRgbaBytes> working, full;
        GenericAppDocument view;
    };

    SxRef<SxImageRgbaBytes> filledPhoto (int width, int height)
    {
        auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        photo->fill (packColor (255, 120, 130, 140));
        return photo;
    }

    void BM_RenderMemcpyWorkingPhoto (benchmark::State& state) { runMemcpyReference (state, (size_t) workingWidth * workingHeight * 4); }

    void BM_RenderFinishedThreeCachedLayers (benchmark::State& state)
    {
        ensureFramework();
        BenchDocument document (filledPhoto (workingWidth, workingHeight), filledPhoto (8, 8));
        for (auto _ : state)
            document.renderFinished();
        benchmark::DoNotOptimize (document.getLastRender());
        if (document.view.getDisplayImage() != document.getLastRender() || document.getLastRender()->getPixel (10, 10) == 0)
            state.SkipWithError ("the composite was not shown");
        state.SetBytesProcessed ((int64_t) state.iterations() * workingWidth * workingHeight * 4);
    }

    void BM_RenderMemcpyBox100 (benchmark::State& state) { runMemcpyReference (state, (size_t) boxSide * boxSide * 4); }

    void BM_RenderPreviewNowBox100 (benchmark::State& state)
    {
        ensureFramework();
        BenchDocument document (filledPhoto (workingWidth, workingHeight), filledPhoto (8, 8));
        const SxBox box (1200.0f, 800.0f, 1200.0f + boxSide - 1, 800.0f + boxSide - 1);
        for (auto _ : state)
            document.renderPreviewNow (box, false);
        if (document.view.getDisplayImage() != document.getLastRender())
            state.SkipWithError ("the box was not shown");
        state.SetBytesProcessed ((int64_t) state.iterations() * boxSide * boxSide * 4);
    }

    // Resident memory of this process in MB: the peak since the last reset (VmHWM) or the current one.
    double residentMB (const char* field)
    {
        std::ifstream status ("/proc/self/status");
        std::string line;
        while (std::getline (status, line))
            if (line.rfind (field, 0) == 0)
                return std::stod (line.substr (std::string (field).size())) / 1024.0;
        return 0.0;
    }

    void resetPeakResident()
    {
        std::ofstream ("/proc/self/clear_refs") << "5";
    }

    void BM_FullSizeRender24MP (benchmark::State& state)
    {
        ensureFramework();
        auto full = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (benchFixturePhoto ("building.jpg").getFullPathName()));
        if (! full || full->isEmpty())
        {
            state.SkipWithError ("no fixture photo");
            return;
        }
        full->resize (fullWidth, fullHeight, 1);
        auto working = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*full));
        working->resize (workingWidth, workingHeight, 3);
        BenchDocument document (working, full);

        double before = 0.0, peak = 0.0;
        SxRef<SxImageRgbaBytes> result;
        for (auto _ : state)
        {
            result = {};
            resetPeakResident();
            before = residentMB ("VmRSS:");
            result = SxRef<SxImageRgbaBytes>::adopt (document.renderForSave (1));
            peak = residentMB ("VmHWM:");
        }
        if (! result || result->getWidth() != fullWidth || result->getHeight() != fullHeight)
            state.SkipWithError ("no full-size result");
        const double photoMB = (double) fullWidth * fullHeight * 4 / (1024.0 * 1024.0);
        state.counters["residentBeforeMB"] = before;
        state.counters["peakAddedMB"] = peak - before;
        state.counters["peakAddedInPhotos"] = (peak - before) / photoMB;
    }
}

BENCHMARK (BM_RenderMemcpyWorkingPhoto)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RenderFinishedThreeCachedLayers)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RenderMemcpyBox100)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RenderPreviewNowBox100)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FullSizeRender24MP)->Unit (benchmark::kMillisecond)->Iterations (1);
