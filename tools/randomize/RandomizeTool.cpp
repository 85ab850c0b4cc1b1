// velimora_randomize <photo> <seed> <out.png> [--painting-style N] [--photo-style N] [--check]
//                    [--differs-from <painting.png>] [--subject-box x0,y0,x1,y1]
// velimora_randomize <photo> <seed> <out.png> --recipe <base>,<overlay> [--fresh]
// velimora_randomize --contact-sheet <out.png> <picture>...   (the pictures side by side, four a row)
// Opens the photo as the application does, seeds the system generator, runs Randomize Painting and
// renders the painting at working size, headless. Prints the plan (family, kinds, roles, mask coverage,
// FX) and the seconds of each step. One seed gives the same picture every time. With --check the painting
// is compared with the photo and with the canvas alone, and the tool fails unless it is a finished
// painting: under 2 % of its pixels inside the canvas edge (6 % in from every side) match the canvas-only
// picture (among those where the photo does not have the canvas's colour), its luminance spread is at least half
// the photo's and it differs from the photo by at least 10 levels on average. --differs-from asks the
// same 10 levels of other paintings (other seeds'; the option may repeat); --subject-box (fractions of the picture) asks the
// masked detail layers to cover the box at least 1.5 times as densely as the rest. --recipe paints the mix
// of one base recipe and one overlay (numbers of the catalogue) instead, with their saved stroke seeds or,
// with --fresh, fresh ones drawn from the seed.

#include "PaintRoad.h"
#include "RandomizeScene.h"

#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/sampling/Resampling.h"

#include <cstdio>
#include <cstring>

namespace
{
    double now() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    const char* const familyNames[] = { "brush group", "Impressionism", "Pointillism", "Macchia", "impasto group" };
    const char* const fxNames[] = { "none", "texture relief", "aged paint", "glaze" };

    void printSpec (const char* what, const LayerSpec& s)
    {
        std::printf ("  %-10s kind %2d (%s), role %d, budget %.2f, stroke %.3f%s%s\n", what, s.kind, recipeEffectClassName (s.kind),
                     s.regionalRole, s.regionalBudget, s.strokeSize, s.masked ? ", masked" : "",
                     s.wholeImageOpacity > 0.0f ? ", whole image" : "");
    }

    void printReport (const RandomizeReport& r, int photoStyle)
    {
        const auto& p = r.plan;
        std::printf ("photo style %d, painting style %d: tier %d, family %d (%s), colour class %d, stroke strength %.2f, "
                     "detail budget %.2f, busyness %.2f, focus %s, faces %s, living subject %s\n",
                     photoStyle, p.style, p.tier, p.family, familyNames[p.family], p.colourClass, p.strokeStrength,
                     p.detailBudget, p.busyness, p.focusValid ? "valid" : "none", p.hasFaces ? "yes" : "no",
                     p.livingSubject ? "yes" : "no");
        std::printf ("FX %s%s\n", fxNames[p.fx], p.fxOnTopLayer ? " (on the top companion)" : "");
        printSpec ("primary", p.primary);
        for (const auto& s : p.companions) printSpec ("companion", s);
        for (const auto& s : p.details) printSpec ("detail", s);
        for (const auto& s : p.finishing) printSpec ("finishing", s);
        std::printf ("layers kept:\n");
        for (const auto& line : r.layers) std::printf ("  %s\n", line.toRawUTF8());
        for (const auto& line : r.dropped) std::printf ("  dropped %s\n", line.toRawUTF8());
        if (r.stylized) std::printf ("  stylized colour FX on every stroke layer\n");
    }

    // The pictures reduced to 360 pixels wide, four a row on a dark ground.
    int writeContactSheet (int argc, char** argv)
    {
        constexpr int cell = 360, gap = 8, columns = 4;
        std::vector<SxRef<SxImageRgbaBytes>> thumbnails;
        int rowHeight = 0;
        for (int i = 3; i < argc; ++i)
        {
            auto picture = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (juce::String::fromUTF8 (argv[i])));
            if (picture.get() == nullptr || picture->isEmpty())
            {
                std::fprintf (stderr, "cannot read %s\n", argv[i]);
                return 1;
            }
            const int w = picture->getWidth(), h = picture->getHeight();
            const int th = std::max (1, h * cell / w);
            auto small = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (cell, th));
            resampleBox (*small, *picture, SxBox (0, 0, (float) w - 1, (float) h - 1), SxBox (0, 0, (float) cell - 1, (float) th - 1),
                         resampleBoxAverage);
            rowHeight = std::max (rowHeight, th);
            thumbnails.push_back (small);
        }
        if (thumbnails.empty())
            return 2;
        const int rows = ((int) thumbnails.size() + columns - 1) / columns;
        SxImageRgbaBytes sheet (columns * (cell + gap) + gap, rows * (rowHeight + gap) + gap);
        sheet.fill (packColor (255, 40, 40, 40));
        for (size_t k = 0; k < thumbnails.size(); ++k)
        {
            const auto& t = *thumbnails[k];
            const int x0 = gap + (int) (k % columns) * (cell + gap), y0 = gap + (int) (k / columns) * (rowHeight + gap);
            for (int y = 0; y < t.getHeight(); ++y)
                std::memcpy (sheet.getData() + ((size_t) (y0 + y) * (size_t) sheet.getWidth() + (size_t) x0) * 4,
                             t.getData() + (size_t) y * (size_t) t.getWidth() * 4, (size_t) t.getWidth() * 4);
        }
        juce::String error;
        if (! PaintRoad::write (sheet, juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2])), error))
        {
            std::fprintf (stderr, "%s\n", error.toRawUTF8());
            return 1;
        }
        return 0;
    }

    int parseInt (const juce::String& text, int lo, int hi, bool& ok)
    {
        ok = text.containsOnly ("-0123456789") && text.isNotEmpty();
        const int v = text.getIntValue();
        ok = ok && v >= lo && v <= hi;
        return v;
    }

    // Four fractions "x0,y0,x1,y1" with x0 < x1 and y0 < y1, all within 0..1.
    bool parseBox (const juce::String& text, SxBox& box)
    {
        juce::StringArray parts;
        parts.addTokens (text, ",", "");
        if (parts.size() != 4)
            return false;
        float v[4];
        for (int i = 0; i < 4; ++i)
        {
            if (! parts[i].containsOnly ("0123456789.") || parts[i].isEmpty())
                return false;
            v[i] = parts[i].getFloatValue();
            if (v[i] < 0.0f || v[i] > 1.0f)
                return false;
        }
        box = SxBox (v[0], v[1], v[2], v[3]);
        return v[0] < v[2] && v[1] < v[3];
    }
}

int main (int argc, char** argv)
{
    const char* usage = "usage: velimora_randomize <photo> <seed> <out.png> [--painting-style 0..6] [--photo-style 0..5] [--check]\n"
                        "       [--differs-from <painting.png>] [--subject-box x0,y0,x1,y1] [--recipe <base>,<overlay> [--fresh]]\n";
    if (argc >= 4 && juce::String (argv[1]) == "--contact-sheet")
        return writeContactSheet (argc, argv);
    if (argc < 4)
    {
        std::fprintf (stderr, "%s", usage);
        return 2;
    }
    const juce::File photoFile (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[3])));
    bool ok = true;
    const juce::String seedText = juce::String::fromUTF8 (argv[2]);
    const juce::int64 seed = seedText.getLargeIntValue();
    ok = seedText.containsOnly ("-0123456789") && seedText.isNotEmpty();
    int paintingStyle = 0, photoStyle = -1;
    bool check = false;
    juce::Array<juce::File> otherPaintings;   // --differs-from, any number of times
    SxBox subjectBox;
    bool hasSubjectBox = false;
    int recipeBase = -1, recipeOverlay = -1;
    bool freshSeeds = false;
    for (int i = 4; ok && i < argc; i += 2)
    {
        const juce::String option = juce::String::fromUTF8 (argv[i]);
        const juce::String value = i + 1 < argc ? juce::String::fromUTF8 (argv[i + 1]) : juce::String();
        if (option == "--check")
        {
            check = true;
            --i;
        }
        else if (option == "--painting-style")
            paintingStyle = parseInt (value, 0, 6, ok);
        else if (option == "--photo-style")
            photoStyle = parseInt (value, 0, 5, ok);
        else if (option == "--differs-from")
            otherPaintings.add (juce::File::getCurrentWorkingDirectory().getChildFile (value));
        else if (option == "--fresh")
        {
            freshSeeds = true;
            --i;
        }
        else if (option == "--recipe")
        {
            bool second = false;
            recipeBase = parseInt (value.upToFirstOccurrenceOf (",", false, false), 0, RecipeCatalogue::numBaseRecipes() - 1, ok);
            recipeOverlay = parseInt (value.fromFirstOccurrenceOf (",", false, false), 0, RecipeCatalogue::numOverlayRecipes() - 1, second);
            ok = ok && second;
        }
        else if (option == "--subject-box")
            ok = hasSubjectBox = parseBox (value, subjectBox);
        else
            ok = false;
    }
    if (! ok)
    {
        std::fprintf (stderr, "%s", usage);
        return 2;
    }

    double t0 = now();
    auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (photoFile.getFullPathName()));
    if (photo.get() == nullptr || photo->isEmpty())
    {
        std::fprintf (stderr, "cannot read %s\n", photoFile.getFullPathName().toRawUTF8());
        return 1;
    }
    const double decode = now() - t0;
    t0 = now();
    maxTextureSize = getMaxTextureSize();
    loadResourcePackIndex();
    RandomizeScene scene (photo, photoStyle, paintingStyle);
    const double open = now() - t0;

    if (recipeBase >= 0)
        seedSystemRandom (seed);
    else
        RandomizeScene::seedRun (seed);
    RandomizeReport report;
    if (recipeBase >= 0)
    {
        RecipeMixReport mix;
        if (! scene.mixRecipes (recipeBase, recipeOverlay, freshSeeds, seed, mix))
        {
            std::fprintf (stderr, "the recipes did not load\n");
            return 1;
        }
        std::printf ("%s\n", mix.label.toRawUTF8());
        for (int i = 1; i < scene.getStack().getNumLayers(); ++i)
        {
            const auto* layer = scene.getStack().getLayer (i);
            std::printf ("  %s (%s), opacity %.2f, %d FX\n", layer->getLayerName().toRawUTF8(), layer->getClassName().toRawUTF8(),
                         layer->getOpacity(), layer->getNumSubLayers());
        }
    }
    else if (! scene.randomize (report))
    {
        std::fprintf (stderr, "nothing was painted\n");
        return 1;
    }
    t0 = now();
    auto* painting = scene.render();
    const double render = now() - t0;
    if (painting == nullptr || painting->isEmpty())
    {
        std::fprintf (stderr, "nothing was rendered\n");
        return 1;
    }
    std::printf ("%s, seed %lld, %d x %d\n", photoFile.getFileName().toRawUTF8(), (long long) seed, painting->getWidth(),
                 painting->getHeight());
    if (recipeBase < 0)
        printReport (report, scene.getPhotoStyle());
    juce::String error;
    t0 = now();
    if (! PaintRoad::write (*painting, output, error))
    {
        std::fprintf (stderr, "%s\n", error.toRawUTF8());
        return 1;
    }
    std::printf ("seconds: decode %.3f, open (working copy, fields, verdict, GL, pack) %.3f, analysis %.3f, plan %.3f, "
                 "assembly %.3f, render %.3f, write %.3f\n",
                 decode, open, report.analysisSeconds, report.planSeconds, report.assemblySeconds, render, now() - t0);
    bool distinct = true, focused = true;
    for (const auto& otherPainting : otherPaintings)
    {
        const auto other = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (otherPainting.getFullPathName()));
        const auto between = other.get() != nullptr ? comparePictures (*painting, *other) : PictureComparison();
        const bool differs = between.meanDifference >= 10.0;
        distinct = distinct && differs;
        std::printf ("mean difference to %s %.1f levels%s\n", otherPainting.getFileName().toRawUTF8(), between.meanDifference,
                     differs ? "" : " (10 at least)");
    }
    if (hasSubjectBox)
    {
        int masked = 0;
        const double ratio = scene.detailDensityInside (subjectBox, masked);
        focused = masked == 0 || ratio >= 1.5;
        if (masked == 0)
            std::printf ("no masked detail layer\n");
        else
            std::printf ("detail masks cover the subject box %.2f times as densely as the rest%s\n", ratio,
                         focused ? "" : " (1.5 at least)");
    }
    if (! check)
        return distinct && focused ? 0 : 3;

    const auto kept = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*painting));
    const auto toPhoto = comparePictures (*kept, scene.getWorkingPhoto());
    const auto canvasOnly = scene.renderCanvasOnly();
    const auto toCanvas = canvasOnly.get() != nullptr ? comparePictures (*kept, *canvasOnly, &scene.getWorkingPhoto()) : PictureComparison();
    // The painted canvas edge leaves the border bare by design: coverage is judged inside it.
    const bool covered = toCanvas.innerMatchingShare >= 0.0 && toCanvas.innerMatchingShare < 0.02;
    const bool spread = toPhoto.spread >= 0.5 * toPhoto.referenceSpread;
    const bool painted = toPhoto.meanDifference >= 10.0;
    std::printf ("check: %.2f %% of pixels match the canvas alone (%.2f %% inside the edge)%s; luminance spread %.1f, photo's %.1f%s; mean difference "
                 "to the photo %.1f levels%s\n",
                 100.0 * toCanvas.matchingShare, 100.0 * toCanvas.innerMatchingShare, covered ? "" : " (2 % at most)", toPhoto.spread, toPhoto.referenceSpread,
                 spread ? "" : " (half the photo's at least)", toPhoto.meanDifference, painted ? "" : " (10 at least)");
    return covered && spread && painted && distinct && focused ? 0 : 3;
}
