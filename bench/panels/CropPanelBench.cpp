#include "BenchSupport.h"

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/sampling/Resampling.h"
#include "panels/crop/CropController.h"
#include "panels/crop/CropInsideComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>

// Opening the crop panel on a 24 MP photo (the panel built, the photo placed and its display copy box
// averaged straight from the photo's buffer) beside a box resample of the photo to the panel's display
// size, timed alternately in one run, after one untimed opening that loads what the application has loaded
// before (fonts, the worker pool). "ratio" is panel / resample (goal: at most 2); "peak_mb" the peak
// resident memory above the photo.
namespace
{
    void BM_CropPanelOpen24MPBesideBoxResample (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI gui;
        SxImageRgbaBytes photo (6000, 4000);
        for (int y = 0; y < photo.getHeight(); ++y)
        {
            auto* row = photo.getRow (y);
            for (int x = 0; x < photo.getWidth(); ++x, row += 4)
            {
                row[0] = (uint8_t) x; row[1] = (uint8_t) y; row[2] = (uint8_t) (x ^ y); row[3] = 255;
            }
        }
        // The running application has drawn text and started the worker pool long before the crop panel
        // opens: one untimed opening on a small photo does the same here.
        {
            SxImageRgbaBytes small (64, 48);
            CropController panel;
            panel.sourcePhoto = &small;
            panel.setSize (640, 640);
            panel.buildPanel();
        }
        resetPeakMemory();
        const long before = procStatusKb ("VmRSS:");
        double panelSeconds = 0.0, resampleSeconds = 0.0;
        juce::Rectangle<int> display;
        for (auto _ : state)
        {
            auto start = std::chrono::steady_clock::now();
            {
                CropController panel;
                panel.sourcePhoto = &photo;
                panel.setSize (640, 640);
                panel.buildPanel();
                display = panel.getEditor()->getDisplayImage().getBounds();
                benchmark::DoNotOptimize (display);
            }
            auto middle = std::chrono::steady_clock::now();
            SxImageRgbaBytes copy (display.getWidth(), display.getHeight());
            resampleBox (copy, photo, SxBox (0.0f, 0.0f, 5999.0f, 3999.0f),
                         SxBox (0.0f, 0.0f, (float) display.getWidth() - 1.0f, (float) display.getHeight() - 1.0f), resampleBoxAverage);
            benchmark::DoNotOptimize (copy.getData());
            auto end = std::chrono::steady_clock::now();
            panelSeconds += std::chrono::duration<double> (middle - start).count();
            resampleSeconds += std::chrono::duration<double> (end - middle).count();
        }
        state.counters["ratio"] = resampleSeconds > 0.0 ? panelSeconds / resampleSeconds : 0.0;
        state.counters["panel_ms"] = 1000.0 * panelSeconds / (double) state.iterations();
        state.counters["resample_ms"] = 1000.0 * resampleSeconds / (double) state.iterations();
        state.counters["peak_mb"] = (double) (procStatusKb ("VmHWM:") - before) / 1024.0;
    }
}

BENCHMARK (BM_CropPanelOpen24MPBesideBoxResample)->Unit (benchmark::kMillisecond)->Iterations (5);
