// velimora_preset_author <folder> <contact-sheet.png>
// Writes the built-in presets into <folder>/<style category>/<name>.pre, one folder per resource-pack group:
// each preset a stack of the registered layer kinds (a canvas under one painting layer, settings drawn
// from a fixed seed, then the preset's own keys) rendered on a generated landscape for its preview.
// The same bytes every run. A category whose own kind is not built yet holds the nearest built kind.
// The contact sheet shows every preview, category by category, for review.
#include "PresetScene.h"

#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/output/ImageWriteSource.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/output/PngImageWriter.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/PropertySetFile.h"
#include "layers/base/SaveOptions.h"

#include <cstdio>

namespace
{
    struct BuiltInPreset
    {
        const char* category;
        const char* name;
        const char* paintingKind;
        juce::int64 seed;
        std::vector<std::pair<juce::String, juce::String>> keys;
    };

    // Categories whose own layer kinds come later hold the nearest kinds built so far.
    const std::vector<BuiltInPreset>& presets()
    {
        static const std::vector<BuiltInPreset> table {
            { "Impression",   "Morning Light",  "ImpressionEffect",     1101, {} },
            { "Impression",   "Soft Harbour",   "Impressionism",        1102, {} },
            { "Realism",      "Quiet Study",    "VelimoraEffect",       2101, {} },
            { "Alla Prima",   "Direct Strokes", "VelimoraEffect",       3101, {} },
            { "Wet-on-Wet",   "Wet Blend",      "Macchia",              4101, {} },
            { "Broken Color", "Garden Patches", "GardenVelimoraEffect", 5101, {} },
            { "Impasto",      "Thick Paint",    "Macchia",              6101, {} },
            { "Pointillism",  "Dotted Field",   "Impressionism",        7101, {} },
        };
        return table;
    }

    bool writePng (const SxImageRgbaBytes& image, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        ImageWriteSource source (image, {}, false);
        PngImageWriter writer;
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
    maxTextureSize = getMaxTextureSize();

    const auto photo = PresetScene::makeLandscape (900, 600);
    const int columns = 4, side = PropertySetFile::previewSide;
    const int rows = ((int) presets().size() + columns - 1) / columns;
    SxImageRgbaBytes sheet (columns * side, rows * side);
    sheet.fill (packColor (255, 40, 40, 40));

    int index = 0;
    for (const auto& preset : presets())
    {
        seedSystemRandom (preset.seed);
        PresetScene scene (photo, preset.paintingKind, preset.keys);
        if (scene.getError().isNotEmpty())
        {
            std::fprintf (stderr, "%s: %s\n", preset.name, scene.getError().toRawUTF8());
            return 1;
        }
        auto* render = scene.render();
        const auto jpeg = PropertySetFile::makePreviewJpeg (render);
        SxPropertySet set;
        SaveOptions options;
        options.forPreset = true;
        scene.getStack().saveLayerStack (set, options);
        juce::String error;
        const auto target = folder.getChildFile (preset.category).getChildFile (juce::String (preset.name) + ".pre");
        if (jpeg.isEmpty() || ! PropertySetFile::writeFile (target, set, jpeg, false, error))
        {
            std::fprintf (stderr, "%s: %s\n", preset.name, error.toRawUTF8());
            return 1;
        }
        auto preview = SxRef<SxImageRgbaBytes>::adopt (decodeImageData (jpeg.getData(), jpeg.getSize()));
        if (preview)
        {
            SxVertex at;
            at.x = (float) ((index % columns) * side);
            at.y = (float) ((index / columns) * side);
            copyRect (sheet, *preview, SxBox (0.0f, 0.0f, (float) side - 1.0f, (float) side - 1.0f), at);
        }
        std::printf ("%s/%s: %s\n", preset.category, preset.name, preset.paintingKind);
        ++index;
    }
    if (! writePng (sheet, sheetFile))
        std::fprintf (stderr, "cannot write %s\n", sheetFile.getFullPathName().toRawUTF8());
    return 0;
}
