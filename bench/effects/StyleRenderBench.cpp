#include "BenchPhotos.h"
#include "BenchSupport.h"

#include "PaintScene.h"

#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"

#include <algorithm>
#include <cstdio>

// The painting styles beside Impressionism in one run: a 12-megapixel photo (building.jpg upscaled to
// 4000 x 3000) painted at full resolution through the paint scene (photo, canvas, the style's
// layers). Per row: seconds, automatic dabs, the ratio to Impressionism's seconds in the same run (and
// per dab, for styles that lay many more dabs), and the peak resident memory of the row (reset through
// /proc/self/clear_refs before it starts). A style
// issue adds its rows; VELIMORA_STYLE_ROWS picks some, VELIMORA_STYLE_REPEATS paints each several times.
namespace
{
    constexpr int fullWidth = 4000, fullHeight = 3000;

    struct Row
    {
        const char* name;
        PaintScene::Style style;
    };

    // The first row is the reference.
    const std::vector<Row>& rows()
    {
        static const std::vector<Row> table {
            { "Impressionism", { "Impressionism", "", {} } },
            { "Macchia dry", { "Macchia", "", { { "wetness", "0" }, { "paintGloss", "0.4" }, { "castShadowStrength", "0.5" } } } },
            { "Macchia wet", { "Macchia", "", { { "wetness", "0.5" }, { "paintGloss", "0.4" }, { "castShadowStrength", "0.5" } } } },
            { "Pointillism", { "PointillismD", "", {} } },
            { "Bokeh Impasto", { "BokehImpastoEffect", "", { { "paintGloss", "0.4" }, { "castShadowStrength", "0.5" } } } },
            { "Petal Stroke", { "PetalStrokeEffect", "", { { "paintGloss", "0.4" }, { "castShadowStrength", "0.5" } } } },
            { "Palette Knife", { "PaletteKnifeEffect", "", { { "paintGloss", "0.3" }, { "castShadowStrength", "0.45" } } } },
            { "Flat Impasto", { "FlatImpastoEffect", "", { { "paintGloss", "0.35" }, { "castShadowStrength", "0.3" } } } },
            { "Oil Fusion", { "OilFusionEffect", "", { { "paintGloss", "0.4" }, { "castShadowStrength", "0.45" } } } },
            { "Macchia Fusion", { "MacchiaFusionEffect", "", { { "paintGloss", "0.4" }, { "castShadowStrength", "0.45" } } } },
            // The fine-detail layers over Macchia: many more, smaller dabs.
            { "Oil Detail", { "OilDetailEffect", "Macchia", {} } },
            { "Macchia Detail", { "MacchiaDetailEffect", "Macchia", {} } },
            { "Oil Contours", { "OilContoursEffect", "Macchia", {} } },
            { "Glaze", { "GlazeEffect", "Impressionism", {} } },
            { "Glaze FX", { "GlazeSubLayer", "Impressionism", {} } },
            { "Canvas, Oil Study edge, underpainting", { "CanvasEffectV2", "", { { "edgeStyleMode", "3" }, { "oilStudyGroundStrength", "0.8" },
                                                                               { "oilStudyGroundStyle", "5" }, { "edgeVariation", "0.37" } } } },
        };
        return table;
    }

    // The same settings of the base for every row, so the rows differ only by style.
    const std::vector<std::pair<juce::String, juce::String>> commonKeys {
        { "seed", "37" }, { "brushStyle", "0" }, { "mBrushSize", "0.3" }, { "brushThickness", "0.6" },
        { "mVariation", "0.4" }, { "strokeColorShift", "0.25" }, { "bristleStrength", "0.5" }, { "bristleDepth", "0.4" },
        { "strokeFillStyle", "0" }, { "overlayStrength", "0" }, { "paintDetail", "0.5" }, { "extraPaintDetail", "0.5" },
        { "bristleCanvasStyle", "1" }
    };

    // VELIMORA_STYLE_ROWS="Glaze,Glaze FX" runs those rows only, after the reference row.
    bool rowWanted (const Row& row)
    {
        const auto wanted = juce::SystemStats::getEnvironmentVariable ("VELIMORA_STYLE_ROWS", {});
        if (wanted.isEmpty() || &row == &rows().front())
            return true;
        return juce::StringArray::fromTokens (wanted, ",", {}).contains (row.name);
    }

    // VELIMORA_STYLE_REPEATS=3 paints every row three times and keeps the fastest (1 by default).
    int repeats()
    {
        return juce::jlimit (1, 20, juce::SystemStats::getEnvironmentVariable ("VELIMORA_STYLE_REPEATS", "1").getIntValue());
    }

    void paintStylesAtTwelveMegapixels (benchmark::State& state)
    {
        maxTextureSize = getMaxTextureSize();
        for (auto _ : state)
        {
            double reference = 0.0, referencePerDab = 0.0, referencePainting = 0.0;
            size_t referenceDabs = 0;
            for (const auto& row : rows())
            {
                if (! rowWanted (row))
                    continue;
                // The fastest of the repeats stands for the row (its peak memory the highest of them).
                PaintScene::Timings t;
                double peak = 0.0, startMb = 0.0;
                int width = 0;
                for (int repeat = 0; repeat < repeats(); ++repeat)
                {
                    auto photo = benchPhotoAtSize ("building.jpg", fullWidth, fullHeight);
                    if (photo.get() == nullptr)
                    {
                        state.SkipWithError ("fixture photo missing");
                        return;
                    }
                    resetPeakMemory();
                    const double start = (double) procStatusKb ("VmRSS:") / 1024.0;
                    seedSystemRandom (28);
                    auto style = row.style;
                    style.keys.insert (style.keys.begin(), commonKeys.begin(), commonKeys.end());
                    PaintScene scene (photo, style);
                    photo = {};
                    if (scene.getError().isNotEmpty())
                    {
                        state.SkipWithError (scene.getError().toRawUTF8());
                        return;
                    }
                    PaintScene::Timings timings;
                    const auto* result = scene.paint (true, timings);
                    benchmark::DoNotOptimize (result);
                    if (result == nullptr || result->getWidth() != fullWidth)
                    {
                        state.SkipWithError ("nothing was painted");
                        return;
                    }
                    width = result->getWidth();
                    if (repeat == 0 || timings.total < t.total)
                        t = timings;
                    if (repeat == 0)
                        startMb = start;
                    peak = std::max (peak, (double) procStatusKb ("VmHWM:") / 1024.0);
                }
                const double perDab = t.total / (double) std::max<size_t> (t.painting.dabs, 1);
                if (reference == 0.0)
                {
                    reference = t.total;
                    referencePerDab = perDab;
                    referencePainting = t.painting.total;
                    referenceDabs = t.painting.dabs;
                }
                const double ratio = t.total / reference;
                const double perDabRatio = perDab / referencePerDab;
                const juce::String key = juce::String (row.name).replace (" ", "_");
                state.counters[(key + "_s").toStdString()] = t.total;
                state.counters[(key + "_ratio").toStdString()] = ratio;
                state.counters[(key + "_per_dab_ratio").toStdString()] = perDabRatio;
                state.counters[(key + "_peak_MB").toStdString()] = peak;
                std::printf ("%-16s %d x %d: %6.2f s, %8zu dabs, ratio %.2f, per dab %.2f, peak %.0f MB from %.0f MB (painting %.2f s, composite %.2f s)\n",
                             row.name, width, fullHeight, t.total, t.painting.dabs, ratio, perDabRatio,
                             peak, startMb, t.painting.total, t.composite);
                std::printf ("%-16s steps: colour source %.2f s, detail mask %.2f s, dabs made %.2f s, drawn %.2f s\n", "",
                             t.painting.colourSource, t.painting.detailMask, t.painting.generation, t.painting.drawing);
                // A layer over a painting: its own render against Impressionism's render, in all and per dab
                // (the row's total holds the painting below too, whose dabs it does not count).
                if (row.style.under.isNotEmpty())
                {
                    const double ownPerDab = t.painting.total / (double) std::max<size_t> (t.painting.dabs, 1);
                    const double referenceOwnPerDab = referencePainting / (double) std::max<size_t> (referenceDabs, 1);
                    std::printf ("%-16s own render %.2f s, %.2f of Impressionism's render, %.2f per dab\n", "", t.painting.total,
                                 referencePainting > 0.0 ? t.painting.total / referencePainting : 0.0,
                                 referenceOwnPerDab > 0.0 ? ownPerDab / referenceOwnPerDab : 0.0);
                }
                // The canvas layer's own share: its render and final pass against Impressionism's render.
                const double canvas = t.canvasRender + t.canvas;
                state.counters[(key + "_canvas_ratio").toStdString()] = referencePainting > 0.0 ? canvas / referencePainting : 0.0;
                std::printf ("%-16s canvas render %.2f s + final pass %.2f s, %.2f of Impressionism's render\n", "", t.canvasRender,
                             t.canvas, referencePainting > 0.0 ? canvas / referencePainting : 0.0);
            }
        }
    }
}

BENCHMARK (paintStylesAtTwelveMegapixels)->Iterations (1)->Unit (benchmark::kSecond);
