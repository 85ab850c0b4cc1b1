/*
 * Writes the preset files into a temporary folder, then times three passes over them in each
 * iteration: plain decoding, a list fill just after the shared thumbnail cache is cleared, and a
 * second rebuild. The order matters: the clearing must come right before the first fill, and the
 * second rebuild relies on the thumbnails which that fill leaves behind. The three times and their
 * two ratios are reported as counters.
 */
#include "BenchSupport.h"

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/storage/PropertySetFile.h"
#include "imaging/storage/SxPropertySet.h"
#include "panels/PresetImageListCategory.h"
#include "panels/browser/PresetThumbnailCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>

// The style browser's list of 200 presets whose previews are stored inside the files after "VER3":
// a rebuild with no decoded thumbnail kept, beside decoding the same 200 previews in one run (goal: at
// most 1.3), then a rebuild from the kept thumbnails (goal: at most 0.1 of the first). Needs a display
// (xvfb-run).
namespace
{
    constexpr int presetCount = 200;

    double millisecondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }

    struct Presets
    {
        Presets()
        {
            // JUCE's isStandaloneApp() tests whether this pointer is set, so a factory returning
            // null makes the process count as an application without creating one. A factory that
            // is already set stays.
            if (juce::JUCEApplicationBase::createInstance == nullptr)
                juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
            auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (benchFixturePhoto ("fruits.jpg").getFullPathName()));
            // Without the fixture photo the benchmark still runs, but its times then belong to
            // another picture.
            if (! photo || photo->isEmpty())
                photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (512, 512));
            // Encoded once and stored in each file, so the presets differ just in name and seed.
            const auto preview = PropertySetFile::makePreviewJpeg (photo.get());
            folder.getFile().createDirectory();
            for (int i = 0; i < presetCount; ++i)
            {
                SxPropertySet set;
                set.setFloat ("seed", (float) i);
                juce::String error;
                PropertySetFile::writeFile (folder.getFile().getChildFile ("Preset " + juce::String (i) + ".pre"), set, preview, false, error);
            }
        }

        // The folder listing is inside the timed span too. Each result goes to DoNotOptimize so
        // that the compiler can't drop the reads.
        double decodeAll() const
        {
            const auto start = std::chrono::steady_clock::now();
            for (auto& file : PresetImageListCategory::listPresets (folder.getFile()))
                benchmark::DoNotOptimize (PropertySetFile::readPreview (file).get());
            return millisecondsSince (start);
        }

        // TemporaryFile just picks an unused path; the constructor creates the directory there.
        juce::TemporaryFile folder { "presets" };
    };

    void BM_PresetList200_DecodeVsRebuild (benchmark::State& state)
    {
        // Declared first so that JUCE is running before the list, a component, is made and until
        // after it is destroyed.
        juce::ScopedJuceInitialiser_GUI gui;
        Presets presets;
        PresetImageListCategory list;
        list.setSize (1600, 128);
        double decodeMs = 0, rebuildMs = 0, cachedMs = 0;
        for (auto _ : state)
        {
            decodeMs = presets.decodeAll();
            PresetThumbnailCache::shared().clear();
            auto start = std::chrono::steady_clock::now();
            list.setFolder (presets.folder.getFile());
            rebuildMs = millisecondsSince (start);
            start = std::chrono::steady_clock::now();
            list.rebuild();
            cachedMs = millisecondsSince (start);
        }
        // Plain values, so the counters show the last iteration and not a mean.
        state.counters["decode_ms"] = decodeMs;
        state.counters["rebuild_ms"] = rebuildMs;
        state.counters["cached_rebuild_ms"] = cachedMs;
        // A decode of 100 ms and a rebuild of 120 ms give 1.2; a zero divisor gives 0.
        state.counters["rebuild_over_decode"] = decodeMs > 0 ? rebuildMs / decodeMs : 0;
        state.counters["cached_over_rebuild"] = rebuildMs > 0 ? cachedMs / rebuildMs : 0;
    }
}

BENCHMARK (BM_PresetList200_DecodeVsRebuild)->Iterations (3)->Unit (benchmark::kMillisecond);
