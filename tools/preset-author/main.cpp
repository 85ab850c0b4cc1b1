// velimora_preset_author <folder> <contact-sheet.png>
// Writes the built-in presets into <folder>/<style category>/<name>.pre, one folder per resource-pack group:
// each preset a stack of the registered layer kinds (a canvas under one painting layer, settings drawn
// from a fixed seed, then the preset's own keys) rendered on a generated landscape for its preview.
// The same bytes every run.
// The contact sheet shows every preview, category by category, for review.
#include "PresetScene.h"

#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/output/ImageWriteSource.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/output/PngImageWriter.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/storage/PropertySetFile.h"
#include "layers/base/SaveOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
    // One row of the preset table. category and name become the folder and file name, and each
    // keys pair is a stored setting with its value as text.
    struct BuiltInPreset
    {
        const char* category;
        const char* name;
        const char* paintingKind;
        juce::int64 seed;
        std::vector<std::pair<juce::String, juce::String>> keys;
    };

    using Keys = std::vector<std::pair<juce::String, juce::String>>;

    // The keys that make each category read as its name, over the kind's seeded settings.
    const Keys realism { { "mBrushSize", "0.08" }, { "brushThickness", "0.95" }, { "mVariation", "0.1" },
                         { "saturation", "0.1" }, { "strokeColorShift", "0" }, { "spill", "0" },
                         { "overlayStrength", "0" }, { "bristleDepth", "0.25" }, { "canvasDepth", "0.15" },
                         { "detailBrushSize", "0.08" } };
    // Settings missing from a list are not reset: PresetScene leaves them at what the preset's
    // seed drew. Here that goes for bristleDepth and canvasDepth, which the realism list fixes.
    const Keys impression { { "mBrushSize", "0.35" }, { "brushThickness", "0.9" }, { "strokeColorShift", "0.35" },
                            { "saturation", "0.35" }, { "mVariation", "0.35" }, { "overlayStrength", "0" } };
    const Keys allaPrima { { "mBrushSize", "0.5" }, { "brushThickness", "0.95" }, { "saturation", "0.3" },
                           { "overlayStrength", "0" } };
    // The two relief keys pull one way: reliefFusion is high while both bristle values are the
    // lowest in these lists. brushThickness and saturation are left to the seed.
    const Keys wetOnWet { { "mBrushSize", "0.45" }, { "spill", "0.6" }, { "blendAcross", "0.9" },
                          { "reliefFusion", "0.8" }, { "bristleDepth", "0.15" }, { "bristleStrength", "0.25" },
                          { "strokeColorShift", "0" }, { "overlayStrength", "0" } };
    // Has the largest strokeColorShift and mVariation of the lists, with spill held at 0 so that
    // setting does not work against them.
    const Keys brokenColor { { "mBrushSize", "0.3" }, { "brushThickness", "0.95" }, { "strokeColorShift", "0.75" },
                             { "saturation", "0.45" }, { "mVariation", "0.5" }, { "spill", "0" },
                             { "overlayStrength", "0" } };
    // The opposite of the wet-on-wet list in its bristle values, which are the highest here, with
    // canvasDepth at the lowest.
    const Keys impasto { { "mBrushSize", "0.45" }, { "spill", "0.3" }, { "brushThickness", "1" },
                         { "paintDetail", "0.3" }, { "extraPaintDetail", "0.3" }, { "bristleDepth", "0.85" },
                         { "bristleStrength", "0.8" }, { "canvasDepth", "0.1" }, { "castShadowStrength", "0.5" },
                         { "paintGloss", "0.3" }, { "overlayStrength", "0" } };
    const Keys pointillism { { "mBrushSize", "0.12" }, { "strokeColorShift", "0.55" }, { "saturation", "0.45" },
                             { "spill", "0" }, { "mVariation", "0.3" }, { "overlayStrength", "0" } };

    // Two presets a category, each painted by a kind of that category's own manner. The detail kinds
    // (Oil Detail, Macchia Detail) are left out: alone on a canvas they paint a faint veil.
    const std::vector<BuiltInPreset>& presets()
    {
        // Built on the first call, which comes from main, when the key lists above already exist
        // to be copied. Row order matters: main takes the sheet's columns from the first
        // appearance of each category and the rows from the order within it. Changing a seed
        // changes every setting that the keys do not fix.
        static const std::vector<BuiltInPreset> table {
            { "Impression",   "Morning Light",  "ImpressionEffect",     1103, impression },
            { "Impression",   "Soft Harbour",   "Impressionism",        1102, impression },
            { "Realism",      "Quiet Study",    "VelimoraEffect",       2101, realism },
            { "Realism",      "Fine Study",     "VelimoraEffect",       2102, realism },
            // Its seeded settings already paint broad, loaded strokes (size 0.44, volume 0.94).
            { "Alla Prima",   "Direct Strokes", "VelimoraEffect",       3101, {} },
            { "Alla Prima",   "Loaded Brush",   "Macchia",              3102, allaPrima },
            { "Wet-on-Wet",   "Wet Blend",      "OilFusionEffect",      4101, wetOnWet },
            { "Wet-on-Wet",   "Soft Fusion",    "MacchiaFusionEffect",  4102, wetOnWet },
            { "Broken Color", "Garden Patches", "GardenVelimoraEffect", 5101, brokenColor },
            { "Broken Color", "Broken Touches", "Macchia",              5102, brokenColor },
            { "Impasto",      "Thick Paint",    "FlatImpastoEffect",    6101, impasto },
            { "Impasto",      "Knife Work",     "PaletteKnifeEffect",   6102, impasto },
            { "Pointillism",  "Dotted Field",   "PointillismD",         7101, pointillism },
            { "Pointillism",  "Round Dabs",     "BokehImpastoEffect",   7102, pointillism },
        };
        return table;
    }

    // Spread of the preview's green levels: a bare canvas (nothing painted) is nearly flat, any painting of
    // the landscape spans sky, trees and field.
    double greenSpread (const SxImageRgbaBytes& preview)
    {
        // Standard deviation as the root of the mean square less the squared mean. Half the pixels
        // at 60 and half at 120 give a mean of 90 and a mean square of 9000, so sqrt (9000 - 8100)
        // = 30. The max keeps a rounding error on a flat image from putting a negative number
        // under the root.
        double sum = 0.0, squares = 0.0;
        const auto count = (double) preview.getPixelCount();
        for (int y = 0; y < preview.getHeight(); ++y)
            for (int x = 0; x < preview.getWidth(); ++x)
            {
                const double green = (double) ((preview.getPixel (x, y) >> (8 * PixelOffset::green)) & 0xff);
                sum += green;
                squares += green * green;
            }
        const double mean = sum / count;
        return std::sqrt (std::max (0.0, squares / count - mean * mean));
    }

    bool writePng (const SxImageRgbaBytes& image, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        ImageWriteSource source (image, {}, false);
        PngImageWriter writer;
        // A FileOutputStream opens an existing file at its end, so without the deletion a second
        // run would add its PNG after the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && writer.write (source, out);
    }
}

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <folder> <contact-sheet.png>\n", argv[0]);
        return 2;
    }
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto folder = cwd.getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto sheetFile = cwd.getChildFile (juce::String::fromUTF8 (argv[2]));
    // The texture limit and the resource index are set up once, before any layer is made or
    // rendered.
    maxTextureSize = getMaxTextureSize();
    loadResourcePackIndex();

    // One photo serves every preset, so differences between the previews come from the layers
    // alone.
    const auto photo = PresetScene::makeLandscape (900, 600);
    // The sheet: a column per category, its presets downwards.
    juce::StringArray categories;
    std::vector<int> rowOf;
    int rows = 1;
    for (const auto& preset : presets())
    {
        categories.addIfNotAlreadyThere (preset.category);
        int row = 0;
        // rowOf holds one entry per earlier preset, so this counts those of the same category:
        // "Soft Harbour" finds "Morning Light" before it and gets row 1. The juce::String makes it
        // a comparison of text; two const char* would compare addresses.
        for (size_t i = 0; i < rowOf.size(); ++i)
            row += juce::String (presets()[i].category) == preset.category ? 1 : 0;
        rowOf.push_back (row);
        rows = std::max (rows, row + 1);
    }
    const int side = PropertySetFile::previewSide;
    // Seven categories of two presets make a sheet 7 sides wide and 2 high. The grey would show in
    // the empty cells if categories had unequal counts.
    SxImageRgbaBytes sheet (categories.size() * side, rows * side);
    sheet.fill (packColor (255, 40, 40, 40));

    size_t index = 0;
    for (const auto& preset : presets())
    {
        // Must come before the scene, whose layers draw their settings while they are made.
        // Seeding afresh for each preset also means that adding or moving a row leaves the other
        // presets' draws alone.
        seedSystemRandom (preset.seed);
        PresetScene scene (photo, preset.paintingKind, preset.keys);
        if (scene.getError().isNotEmpty())
        {
            std::fprintf (stderr, "%s: %s\n", preset.name, scene.getError().toRawUTF8());
            return 1;
        }
        // The image belongs to the scene's stack, so it is used up within this pass of the loop,
        // before the scene goes.
        auto* render = scene.render();
        const auto jpeg = PropertySetFile::makePreviewJpeg (render);
        SxPropertySet set;
        SaveOptions options;
        options.forPreset = true;
        scene.getStack().saveLayerStack (set, options);
        juce::String error;
        // The category is the folder, giving for example "Impasto/Knife Work.pre" under the output
        // folder.
        const auto target = folder.getChildFile (preset.category).getChildFile (juce::String (preset.name) + ".pre");
        if (jpeg.isEmpty() || ! PropertySetFile::writeFile (target, set, jpeg, false, error))
        {
            std::fprintf (stderr, "%s: %s\n", preset.name, error.toRawUTF8());
            return 1;
        }
        // The stored JPEG is decoded again, so both the check and the sheet use the preview as the
        // preset file holds it, compression included.
        auto preview = SxRef<SxImageRgbaBytes>::adopt (decodeImageData (jpeg.getData(), jpeg.getSize()));
        const double spread = preview ? greenSpread (*preview) : 0.0;
        // A preview that could not be decoded has spread 0 and ends the run here too, so the copy
        // below can rely on an image. The check follows the writing, so the rejected preset's file
        // stays on disk.
        if (spread < 15.0)
        {
            std::fprintf (stderr, "%s: the preview shows no painting\n", preset.name);
            return 1;
        }
        {
            // Column from the category, row from its order there: "Loaded Brush" is the second
            // preset of the third category and lands at (2 * side, side).
            SxVertex at;
            at.x = (float) (categories.indexOf (preset.category) * side);
            at.y = (float) (rowOf[index] * side);
            copyRect (sheet, *preview, SxBox (0.0f, 0.0f, (float) side - 1.0f, (float) side - 1.0f), at);
        }
        std::printf ("%s/%s: %s, green spread %.1f\n", preset.category, preset.name, preset.paintingKind, spread);
        // Keeps index in step with the loop, since rowOf is read by the preset's position in the
        // table.
        ++index;
    }
    if (! writePng (sheet, sheetFile))
        std::fprintf (stderr, "cannot write %s\n", sheetFile.getFullPathName().toRawUTF8());
    return 0;
}
