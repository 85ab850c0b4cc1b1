#include "BenchSupport.h"

#include "app/VelimoraAppComponent.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "panels/LayerController.h"
#include "layers/base/LayerItem.h"
#include "platform/document/GenericAppDocument.h"
#include "widgets/buttons/SxGlobalRandomizeHintGlow.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The main window at 1600 x 1000 showing a 2501 x 1667 painting: the repaint that one layer-row
// selection and one randomize-hint tick need (their dirty areas only), each beside a paint of the whole
// window in the same run. Goal: each at most a quarter of the whole paint.
namespace
{
    constexpr int windowWidth = 1600, windowHeight = 1000, paintingWidth = 2501, paintingHeight = 1667;

    struct Window
    {
        Window()
        {
            static juce::ScopedJuceInitialiser_GUI framework;
            home = juce::File::createTempFile ("bench-home");
            home.createDirectory();
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
            setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
            setenv ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
            clearLayerPrototypes();
            main = std::make_unique<Product>();
            main->startUpSupport();
            main->previewRendersSuppressed = true;
            main->buildUserInterface();
            main->setSize (windowWidth, windowHeight);
            main->openAdjustColumn();
            main->timerCallback (101);
            main->resized();

            painting = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (paintingWidth, paintingHeight));
            auto* bytes = painting->getData();
            for (size_t i = 0; i < painting->getPixelCount() * 4; ++i)
                bytes[i] = (uint8_t) (i * 2654435761u >> 24);
            main->getDocumentView()->setDisplayImage (painting.get());
            main->getDocumentView()->fitToView (false);
            canvas = juce::Image (juce::Image::ARGB, windowWidth, windowHeight, true);
            paint (main->getLocalBounds());   // the zoomed-out copy exists from here on
        }

        ~Window()
        {
            main.reset();
            clearLayerPrototypes();
            home.deleteRecursively();
        }

        void paint (const juce::Rectangle<int>& dirty)
        {
            juce::Graphics g (canvas);
            g.reduceClipRegion (dirty);
            main->paintEntireComponent (g, false);
        }

        juce::Rectangle<int> areaOf (juce::Component& c) const { return main->getLocalArea (c.getParentComponent(), c.getBounds()); }

        struct Product : VelimoraAppComponent
        {
            void rebuildBuiltInPresets (bool) override {}
        };

        juce::File home;
        std::unique_ptr<Product> main;
        SxRef<SxImageRgbaBytes> painting;
        juce::Image canvas;
    };

    void BM_MainWindowWholePaint (benchmark::State& state)
    {
        Window w;
        for (auto _ : state)
            w.paint (w.main->getLocalBounds());
        benchmark::DoNotOptimize (w.canvas.getPixelAt (800, 500));
    }

    // The layer panel's rows change their look and the ADJUST pages are rebuilt for the selection.
    void BM_MainWindowRowSelectionRepaint (benchmark::State& state)
    {
        Window w;
        auto* panel = w.main->getWindowParts().layerPanel;
        auto* controls = w.main->getWindowParts().adjustControls;
        if (panel == nullptr || controls == nullptr)
        {
            state.SkipWithError ("no layer panel");
            return;
        }
        const auto dirty = w.areaOf (*panel).getUnion (w.areaOf (*controls));
        for (auto _ : state)
            w.paint (dirty);
        // The view runs one pixel under the column's edge; more than that would repaint the painting.
        if (dirty.getWidth() > 256 || dirty.getIntersection (w.areaOf (*w.main->getDocumentView())).getWidth() > 1)
            state.SkipWithError ("the selection's dirty area reaches the document view");
    }

    // The randomize button and the hint around it.
    void BM_MainWindowHintTickRepaint (benchmark::State& state)
    {
        Window w;
        w.main->startRandomizeHints();
        auto* button = w.main->getWindowParts().randomizeButton;
        auto* hint = w.main->getWindowParts().randomizeHint;
        if (button == nullptr || hint == nullptr)
        {
            state.SkipWithError ("no randomize hint");
            return;
        }
        const auto dirty = w.areaOf (*hint).getUnion (w.areaOf (*button));
        for (auto _ : state)
        {
            hint->tickOnce();
            w.paint (dirty);
        }
    }
}

BENCHMARK (BM_MainWindowWholePaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MainWindowRowSelectionRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MainWindowHintTickRepaint)->Unit (benchmark::kMillisecond);
