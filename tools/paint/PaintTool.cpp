// velimora_paint <photo> <seed> <out.png|.jpg|.tif> [--full] [--defaults] [--style <kind>] [--under <kind>]
//                [--set <key>=<value>]...
// Paints the photo with one painting layer over the photo and canvas layers, at working size (the photo
// fitted into 2500 x 2500) or, with --full, at the photo's own size. The layer is an Impressionism layer
// unless --style names another registered kind; --under paints a layer of that kind below it (an FX kind
// attaches to the --under painting, Impressionism by default; "CanvasEffectV2" styles the canvas under an
// Impressionism painting). The layers' settings are randomised from the seed (the system generator is
// seeded before the layers exist), or with --defaults the Impressionism painting takes its reset settings
// with the seed in its "seed" setting; then --set overrides stored keys of the styled layer. One seed
// gives the same picture every time. Prints the settings, the seconds each stage took and the peak
// resident memory.

#include "PaintRoad.h"
#include "PaintToolOptions.h"

#include "layers/base/SaveOptions.h"
#include "imaging/storage/SxPropertySet.h"

#include <cstdio>

namespace
{
    void printSettings (const Layer& layer)
    {
        SxPropertySet set;
        layer.saveSettings (set, SaveOptions());
        const auto& all = set.getAllProperties();
        for (int i = 0; i < all.size(); ++i)
        {
            const auto value = all.getAllValues()[i];
            if (value.length() <= 120)
                std::printf ("  %s = %s\n", all.getAllKeys()[i].toRawUTF8(), value.toRawUTF8());
        }
    }

    void printStages (const PaintRoad::Stages& s)
    {
        const auto& p = s.scene.painting;
        std::printf ("%d x %d, %zu dabs\n", s.width, s.height, p.dabs);
        std::printf ("seconds: total %.3f = decode %.3f + preparation %.3f (analysis %.3f, pack %.3f, GL start-up %.3f "
                     "at once) + layer set-up %.3f + painting %.3f + composite %.3f + write %.3f\n",
                     s.total, s.decode, s.preparation, s.analysis, s.pack, s.glStartup, s.layerSetup, s.painting,
                     s.composite, s.write);
        std::printf ("painting: colour source %.3f, detail mask %.3f, dabs %.3f, drawing %.3f, relief %.3f; "
                     "composite: canvas %.3f\n",
                     p.colourSource, p.detailMask, p.generation, p.drawing, p.relief, s.scene.canvas);
        std::printf ("peak resident memory %.0f MB (after decode %.0f, preparation %.0f, layer set-up %.0f, "
                     "painting %.0f)\n",
                     s.peakMegabytes, s.peakAfterDecode, s.peakAfterPreparation, s.peakAfterSetup, s.peakAfterPainting);
    }
}

int main (int argc, char** argv)
{
    juce::StringArray words;
    for (int i = 1; i < argc; ++i)
        words.add (juce::String::fromUTF8 (argv[i]));
    juce::String error;
    const auto options = PaintToolOptions::parse (words, error);
    if (! options)
    {
        std::fprintf (stderr, "%s\nusage: %s %s\n", error.toRawUTF8(), argv[0], PaintToolOptions::synopsis());
        return 2;
    }

    PaintRoad::Request request;
    request.photo = options->photo;
    request.output = options->output;
    request.seed = options->seed;
    request.fullResolution = options->fullResolution;
    request.defaults = options->defaults;
    request.style.kind = options->style;
    request.style.under = options->under;
    request.style.keys = options->keys;
    request.layerReady = [&] (Layer& painting)
    {
        std::printf ("%s: painted at %s\n", options->photo.getFileName().toRawUTF8(),
                     options->fullResolution ? "full resolution" : "working size");
        std::printf ("seed %lld %s settings of %s:\n", (long long) options->seed,
                     options->defaults ? "reset" : "random", painting.getClassName().toRawUTF8());
        printSettings (painting);
    };

    PaintRoad::Stages stages;
    if (! PaintRoad::run (request, stages, error))
    {
        std::fprintf (stderr, "%s\n", error.toRawUTF8());
        return 1;
    }
    printStages (stages);
    return 0;
}
