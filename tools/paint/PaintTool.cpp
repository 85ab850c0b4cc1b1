// velimora_paint <photo> <seed> <out.png> [--full] [--style <kind>] [--under <kind>] [--set <key>=<value>]...
// Paints the photo with one painting layer over the photo and canvas layers, at working size (the photo
// fitted into 2500 x 2500) or, with --full, at the photo's own size. The layer is an Impressionism
// layer unless --style names another registered kind; --under paints a layer of that kind below it (an
// FX kind attaches to the --under painting, Impressionism by default; "CanvasEffectV2" styles the canvas
// under an Impressionism painting). The layers' settings are randomised from the seed (the system
// generator is seeded before the layers exist), then --set overrides stored keys of the styled layer,
// so one seed gives the same PNG every time. Prints the settings and the seconds each step took.

#include "PaintScene.h"

#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"
#include "layers/base/SaveOptions.h"
#include "imaging/storage/SxPropertySet.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>

namespace
{
    int usage (const char* program)
    {
        std::fprintf (stderr, "usage: %s <photo> <seed> <out.png> [--full] [--style <kind>] [--under <kind>] "
                              "[--set <key>=<value>]...\n", program);
        return 2;
    }

    // The options after the three positional words; false on a word it does not know.
    bool parseOptions (int argc, char** argv, bool& full, PaintScene::Style& style)
    {
        for (int i = 4; i < argc; ++i)
        {
            const juce::String word (juce::CharPointer_UTF8 (argv[i]));
            const bool hasValue = i + 1 < argc;
            if (word == "--full")
                full = true;
            else if (word == "--style" && hasValue)
                style.kind = juce::String::fromUTF8 (argv[++i]);
            else if (word == "--under" && hasValue)
                style.under = juce::String::fromUTF8 (argv[++i]);
            else if (word == "--set" && hasValue)
            {
                const auto pair = juce::String::fromUTF8 (argv[++i]);
                const int equals = pair.indexOfChar ('=');
                if (equals <= 0)
                    return false;
                style.keys.emplace_back (pair.substring (0, equals), pair.substring (equals + 1));
            }
            else
                return false;
        }
        return true;
    }

    bool writePng (const SxImageRgbaBytes& image, const juce::File& file)
    {
        juce::Image picture (juce::Image::ARGB, image.getWidth(), image.getHeight(), false, juce::SoftwareImageType());
        {
            juce::Image::BitmapData data (picture, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < image.getHeight(); ++y)
            {
                const uint8_t* in = image.getRow (y);
                for (int x = 0; x < image.getWidth(); ++x, in += 4)
                {
                    juce::PixelARGB pixel (in[0], in[1], in[2], in[3]);
                    pixel.premultiply();
                    *reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y)) = pixel;
                }
            }
        }
        file.deleteFile();
        juce::FileOutputStream stream (file);
        return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, stream);
    }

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
}

int main (int argc, char** argv)
{
    if (argc < 4)
        return usage (argv[0]);
    bool full = false;
    PaintScene::Style style;
    if (! parseOptions (argc, argv, full, style))
        return usage (argv[0]);
    const juce::String seedText (argv[2]);
    if (! seedText.trim().containsOnly ("-0123456789") || seedText.trim().isEmpty())
        return usage (argv[0]);
    const juce::int64 seed = seedText.getLargeIntValue();

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto input = cwd.getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto output = cwd.getChildFile (juce::String::fromUTF8 (argv[3]));
    auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (input.getFullPathName()));
    if (photo.get() == nullptr || photo->isEmpty())
    {
        std::fprintf (stderr, "cannot read %s\n", input.getFullPathName().toRawUTF8());
        return 1;
    }

    maxTextureSize = getMaxTextureSize();
    seedSystemRandom (seed);
    PaintScene scene (photo, style);
    if (scene.getError().isNotEmpty())
    {
        std::fprintf (stderr, "%s\n", scene.getError().toRawUTF8());
        return 2;
    }
    auto& painting = scene.getStyledLayer();
    std::printf ("%s: %d x %d, painted at %s\n", input.getFileName().toRawUTF8(), photo->getWidth(), photo->getHeight(),
                 full ? "full resolution" : "working size");
    std::printf ("seed %lld settings of %s:\n", (long long) seed, painting.getClassName().toRawUTF8());
    printSettings (painting);

    PaintScene::Timings t;
    const auto* result = scene.paint (full, t);
    if (result == nullptr || result->isEmpty())
    {
        std::fprintf (stderr, "nothing was painted\n");
        return 1;
    }
    const auto& p = t.painting;
    std::printf ("%d x %d, %zu dabs\n", result->getWidth(), result->getHeight(), p.dabs);
    std::printf ("seconds: total %.3f = painting %.3f (colour source %.3f, detail mask %.3f, dabs %.3f, drawing %.3f, "
                 "relief %.3f) + composite %.3f + canvas %.3f\n",
                 t.total, p.total, p.colourSource, p.detailMask, p.generation, p.drawing, p.relief, t.composite, t.canvas);
    if (! writePng (*result, output))
    {
        std::fprintf (stderr, "cannot write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}
