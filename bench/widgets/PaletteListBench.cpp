#include "BenchSupport.h"

#include "core/services/AppServices.h"
#include "imaging/input/PhotoInput.h"
#include "widgets/colour/ColorHistory.h"
#include "widgets/colour/ColorPaletteFiles.h"
#include "widgets/colour/SxColorPaletteList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>

// Opening the palette list over 100 saved palettes (reading the folder, building the thumbnail grid and
// painting it once, which decodes the previews that show), beside decoding the 100 preview JPEGs alone in the same
// run, after one untimed opening. Goal: at most 1.3. Needs a display (xvfb-run).
namespace
{
    constexpr int paletteCount = 100;

    // The 256-pixel colour column the list slides in over.
    struct Column : AppServices
    {
        juce::Component* getSidePanelComponent() const override { return &column; }
        mutable juce::Component column;
    };

    struct Fixture
    {
        Fixture()
        {
            setenv ("XDG_CONFIG_HOME", root.getFullPathName().toRawUTF8(), 1);
            services.column.setSize (256, 800);
            AppServices::install (&services);
            ColorHistory history;
            history.setName ("Bench History");
            for (int p = 0; p < paletteCount; ++p)
            {
                std::vector<PackedColor> colours;
                for (int i = 0; i < 27; ++i)
                    colours.push_back (packColor (255, (uint8_t) (p * 7 + i * 9), (uint8_t) (p * 3 + i * 5), (uint8_t) (i * 11)));
                history.setColors (colours);
                ColorPaletteFiles::write (ColorPaletteFiles::getFolder(), "Palette " + juce::String (p), history);
            }
        }
        ~Fixture()
        {
            AppServices::install (nullptr);
            root.deleteRecursively();
        }

        const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getNonexistentChildFile ("palette-list-bench", {});
        Column services;
    };

    double secondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    void BM_PaletteListOpenVsPreviewDecode (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI framework;
        const Fixture fixture;
        const auto previews = ColorPaletteFiles::scan (ColorPaletteFiles::getFolder());
        // The first list of the process also loads the system's fonts and the kit's artwork, which the
        // application has done before anyone opens a list: it is timed apart ("firstOpenMs").
        const auto first = std::chrono::steady_clock::now();
        {
            auto* list = new SxColorPaletteList();
            list->showPanel (nullptr);
            benchmark::DoNotOptimize (list->createComponentSnapshot (list->getLocalBounds()));
            delete list;
        }
        const double firstOpen = secondsSince (first);

        double open = 0.0, decode = 0.0;
        size_t shown = 0;
        for (auto _ : state)
        {
            auto start = std::chrono::steady_clock::now();
            auto* list = new SxColorPaletteList();
            list->showPanel (nullptr);
            // Up to the first picture of the list: the thumbnails that show are painted.
            benchmark::DoNotOptimize (list->createComponentSnapshot (list->getLocalBounds()));
            open += secondsSince (start);
            shown = list->thumbnails.size();
            delete list;

            start = std::chrono::steady_clock::now();
            for (const auto& file : previews)
            {
                juce::MemoryBlock bytes;
                ColorPaletteFiles::previewFor (file).loadFileAsData (bytes);
                const auto decoded = SxRef<SxImageRgbaBytes>::adopt (decodeImageData (bytes.getData(), bytes.getSize()));
                benchmark::DoNotOptimize (decoded.get());
            }
            decode += secondsSince (start);
        }
        if (shown != (size_t) paletteCount)
            state.SkipWithError ("the list did not show every palette");
        state.counters["openMs"] = 1000.0 * open / (double) state.iterations();
        state.counters["decodeMs"] = 1000.0 * decode / (double) state.iterations();
        state.counters["ratio"] = decode > 0.0 ? open / decode : 0.0;
        state.counters["firstOpenMs"] = 1000.0 * firstOpen;
    }
}

BENCHMARK (BM_PaletteListOpenVsPreviewDecode)->Unit (benchmark::kMillisecond)->Iterations (5);
