// velimora_recipe_expander <sources folder> <output folder>
// velimora_recipe_expander --keys <ClassName>       (the keys a class saves, for writing sources)
// Expands the painting-recipe sources (resources/recipes/base, resources/recipes/overlay and
// default-canvas.recipe) into complete settings texts: each layer is created by class name, reset from a
// fixed seed, given the source's keys, and its automatic mask is drawn on a generated reference photo and
// stamped with it (so the application makes it again for each photo). Writes one item per recipe into
// <output>/PaintingRecipes/ for the resource pack. Fails when a source's name, classes or masks differ
// from the catalogue table, a key is not one the class saves, or the texts pass 8 MB. The same bytes
// every run.
#include "RandomizeScene.h"
#include "RecipeSource.h"

#include "auto/AutomaticMasks.h"
#include "auto/SubjectFocusMap.h"
#include "auto/recipes/RecipeCatalogue.h"
#include "core/storage/OutsideXml.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"
#include "layers/stack/LayerRegistry.h"

#include <cmath>
#include <cstdio>

namespace
{
    // The photo and the subject map share this size, so a pixel of one is the same place in the
    // other.
    constexpr int referenceWidth = 400, referenceHeight = 300;

    // The reference photo: a warm, lit subject (a rounded figure on a low table) left of centre before a
    // cool graded background with a horizon and a few crisp stripes, so edges, detail and the subject map
    // all have something to find.
    SxRef<SxImageRgbaBytes> makeReferencePhoto()
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (referenceWidth, referenceHeight));
        for (int y = 0; y < referenceHeight; ++y)
            for (int x = 0; x < referenceWidth; ++x)
            {
                const float u = (float) x / referenceWidth, v = (float) y / referenceHeight;
                float r = 90 + 60 * v, g = 130 + 40 * v, b = 190 - 70 * v;
                // Later shapes overwrite earlier ones: background, table, figure, stripes. The
                // figure reaches down to v = 0.73, so it must come after the table, which starts
                // at 0.62.
                if (v > 0.62f)
                {
                    r = 120 + 30 * std::sin (u * 40.0f); g = 100; b = 70;
                }
                // Distances in units of the ellipse's half axes: 0.2 of 400 is 80 pixels across
                // and 0.28 of 300 is 84 down, so the figure is nearly round. d is the squared
                // distance, 1 on the outline.
                const float dx = (u - 0.42f) / 0.2f, dy = (v - 0.45f) / 0.28f;
                const float d = dx * dx + dy * dy;
                if (d < 1.0f)
                {
                    // Light falls from left to right: 1.125 at dx = -1, 0.625 at dx = 1. The
                    // brightest red is 225 * 1.125 = 253, still below 255.
                    const float light = 1.0f - 0.5f * (dx + 0.5f) * 0.5f;
                    r = 225 * light; g = 150 * light; b = 95 * light;
                    // d is squared, so 0.82 is about 0.91 of the radius: a dark rim roughly 8
                    // pixels wide that gives the edge tracing a closed contour.
                    if (d > 0.82f)
                        r = g = b = 60;
                }
                // One stripe period is 2 / 60 of the width, about 13 pixels, half of it darkened.
                // The figure ends at u = 0.62, so the stripes never touch it.
                if (u > 0.78f && std::fmod (u * 60.0f, 2.0f) < 1.0f && v < 0.62f)
                {
                    r *= 0.6f; g *= 0.6f; b *= 0.6f;
                }
                image->setPixel (packColor (255, (uint8_t) juce::jlimit (0.0f, 255.0f, r), (uint8_t) juce::jlimit (0.0f, 255.0f, g),
                                            (uint8_t) juce::jlimit (0.0f, 255.0f, b)),
                                 x, y);
            }
        return image;
    }

    // The subject of the reference photo as a soft map (what the subject network would find).
    SxRef<SxImageAlphaByte> makeSubjectMap()
    {
        auto map = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (referenceWidth, referenceHeight));
        for (int y = 0; y < referenceHeight; ++y)
            for (int x = 0; x < referenceWidth; ++x)
            {
                const float dx = ((float) x / referenceWidth - 0.42f) / 0.2f, dy = ((float) y / referenceHeight - 0.45f) / 0.28f;
                // The same ellipse as in makeReferencePhoto, and the two must move together. Here
                // d is the distance itself, not its square: the map is 255 up to d = 0.8, 170 on
                // the outline (255 * 0.4 / 0.6) and 0 from d = 1.4, which gives the band masks a
                // slope to cut.
                const float d = std::sqrt (dx * dx + dy * dy);
                map->getData()[(size_t) y * referenceWidth + (size_t) x] = (uint8_t) juce::jlimit (0.0f, 255.0f, 255.0f * (1.4f - d) / 0.6f);
            }
        return map;
    }

    // Stands in for the application while layers are set up: it answers their callbacks with the
    // reference photo and holds the stack they join. One scene serves every recipe of a run, so
    // expandRecipe has to empty the stack after each. The stack is declared last and therefore
    // destroyed first, while the photo its layers may refer to still exists.
    class ExpanderScene : public LayerManagerCallback, public LayerCallback
    {
    public:
        ExpanderScene() : photo (makeReferencePhoto()), subject (makeSubjectMap())
        {
            stack.setCallback (this);
            analysePhotoFields (*photo);
            focus = prepareSubjectFocusMap (photo.get(), subject.get(), {});
            stamp = computeSourceStamp (photo.get());
        }
        ~ExpanderScene() override
        {
            // The photo fields are set through free functions, not held by the scene, so they are
            // cleared here before the photo goes away.
            setPhotoOrientationField (nullptr);
            setPhotoCoherenceField (nullptr);
            setPhotoEdgeField (nullptr);
        }

        // The reference width against 1024 pixels: 400 / 1024 = 0.39.
        float getRenderScale() override { return (float) referenceWidth / 1024.0f; }
        SxImageRgbaBytes* getSourceImage() override { return photo.get(); }
        SxImageRgbaBytes* getWorkingImage() override { return photo.get(); }

        bool expandLayer (const RecipeSourceLayer& source, const RecipeLayerShape& shape, juce::int64 seed,
                          RecipeLayer& result, juce::String& error);

        SxRef<SxImageRgbaBytes> photo;
        SxRef<SxImageAlphaByte> subject;
        SubjectFocusMap focus;
        int32_t stamp = 0;
        LayerManager stack;
    };

    // A key of the nested "edgePlacement" record ("edgePlacement.transform.center.x") set inside it.
    bool setNestedKey (SxPropertySet& set, const juce::String& key, const juce::String& value)
    {
        // Only the first dot splits: "edgePlacement.transform.center.x" gives the record
        // "edgePlacement" and the key "transform.center.x" within it.
        const auto outer = key.upToFirstOccurrenceOf (".", false, false);
        const auto inner = key.fromFirstOccurrenceOf (".", false, false);
        auto xml = set.getXmlValue (outer);
        if (xml == nullptr)
            return false;
        SxPropertySet nested;
        nested.restoreFromXml (*xml);
        // Only a key the record already has may be set, so a misspelt inner key is reported like a
        // misspelt outer one.
        if (! nested.containsKey (inner))
            return false;
        nested.setValue (inner, value);
        const auto text = nested.createXml();
        // nested was filled from the parsed XML, so the change reaches the set only when the whole
        // record is written back.
        set.setValue (outer, text.get());
        return true;
    }

    // The source's keys set over a saved set; false (with error) for a key the class does not save.
    bool applySourceKeys (const RecipeSourceLayer& source, SxPropertySet& set, juce::String& error)
    {
        for (const auto& key : source.keys.getAllKeys())
        {
            const auto value = source.keys[key];
            // The full key is tried first, so a dotted key that the class saves directly is not
            // taken for a nested one.
            if (set.containsKey (key))
                set.setValue (key, value);
            else if (! key.contains (".") || ! setNestedKey (set, key, value))
            {
                error = source.className + " has no key " + key;
                return false;
            }
        }
        return true;
    }

    // The mask marker of the table a source mask gives: (m) for traced edges or detail, (m, b3) for
    // subject bands, (m, b5) for density bands.
    bool maskRecipeOf (const juce::String& text, SelectMaskRecipe& recipe, int& bands)
    {
        recipe.reset();
        auto mask = text;
        recipe.Invert = mask.endsWith ("!");
        // The mark has to go before the split, or it would stay on the last part: "subject:120!"
        // sets Invert and leaves "subject:120", threshold 120.
        mask = mask.trimCharactersAtEnd ("!");
        juce::StringArray parts;
        parts.addTokens (mask, ":", "");
        if (parts[0] == "edges" || parts[0] == "detail")
        {
            recipe.Mode = 1;
            recipe.UseCanny = parts[0] == "edges";
            bands = 0;
            // Traced masks take no parameters, so "edges:3" is refused.
            return parts.size() == 1;
        }
        if (parts[0] == "subject" && parts.size() == 2)
        {
            recipe.Mode = 2;
            // Out-of-range numbers are pulled in, not refused: "subject:250" gives threshold 200.
            // Text that is no number reads as 0 and gives 60.
            recipe.BaseThreshold = juce::jlimit (60, 200, parts[1].getIntValue());
            recipe.BandCount = 3;
            recipe.BandSpread = 25;
            bands = 3;
            return true;
        }
        if (parts[0] == "role" && parts.size() == 3)
        {
            recipe.Mode = 5;
            // Clamped in the same way: "role:9:0.4" becomes role 7 with budget 0.4.
            recipe.RegionalRole = juce::jlimit (1, 7, parts[1].getIntValue());
            recipe.RegionalBudget = juce::jlimit (0.0f, 1.0f, parts[2].getFloatValue());
            bands = 5;
            return true;
        }
        return false;
    }

    // Puts one layer on top of the stack, resets it, lays the source's keys over its saved
    // settings, loads them back, draws the mask and saves the result as text. A finished layer
    // stays in the stack, so the recipe's later layers are made above it. On false, result is
    // unchanged and error names the source line.
    bool ExpanderScene::expandLayer (const RecipeSourceLayer& source, const RecipeLayerShape& shape, juce::int64 seed,
                                     RecipeLayer& result, juce::String& error)
    {
        const auto where = "line " + juce::String (source.line) + ": ";
        if (source.className != shape.className)
        {
            error = where + source.className + " where the table has " + shape.className;
            return false;
        }
        auto made = createLayerByClassName (source.className);
        if (made == nullptr)
        {
            error = where + "no layer kind " + source.className;
            return false;
        }
        // From here nothing in this method deletes the layer: it is handed to the stack, and the
        // early returns below simply leave it there.
        auto* layer = made.release();
        layer->setLayerCallback (this);
        layer->setLayerManager (&stack);
        stack.appendLayer (layer);
        layer->documentImageChanged (photo.get(), false);
        // Seeded directly before the reset, so whatever the reset draws depends on this layer's
        // seed alone and not on the layers made earlier.
        seedSystemRandom (seed);
        layer->resetSettings();

        SxPropertySet set;
        // Saved after the reset, the set doubles as the list of keys the class knows, which
        // applySourceKeys checks against.
        layer->saveSettings (set, SaveOptions());
        // A class that saves a seed gets one from 0 to 100, unless the source names its own. The
        // second layer of base recipe 2 has seed 1000 + 200 + 17 = 1217, and 1217 % 101 = 5.
        if (set.containsKey ("seed") && ! source.keys.containsKey ("seed"))
            set.setInt ("seed", (int) (seed % 101));
        if (! applySourceKeys (source, set, error))
        {
            error = where + error;
            return false;
        }
        // Loaded before the mask is made, so the mask is applied to the layer as the source
        // describes it.
        layer->loadSettings (set, SaveOptions());

        int bands = 0;
        SelectMaskRecipe recipe;
        if (source.mask.isNotEmpty() && ! maskRecipeOf (source.mask, recipe, bands))
        {
            error = where + "unreadable mask " + source.mask;
            return false;
        }
        // The table can ask for a mask in two ways: the masked flag alone, as for traced edges, or
        // a band count.
        const bool wantsMask = shape.masked || shape.bands > 0;
        const bool takesMask = findAutoMaskLayerKind (layer) != nullptr;
        // Mode 0 stands for no mask. The source and the table have to agree in both directions,
        // but only for layer kinds that take an automatic mask.
        if (takesMask && (recipe.Mode != 0) != wantsMask)
        {
            error = where + (wantsMask ? "the table marks a mask here" : "the table marks no mask here");
            return false;
        }
        // Traced masks give 0 bands, subject masks 3 and role masks 5, so a table entry with 5
        // bands refuses "subject:120".
        if (takesMask && wantsMask && bands != shape.bands)
        {
            error = where + "the table marks " + juce::String (shape.bands) + " bands, the mask gives " + juce::String (bands);
            return false;
        }
        if (takesMask && recipe.Mode != 0)
        {
            AutoMaskSource photoSource;
            photoSource.photo = photo.get();
            photoSource.layers = &stack;
            // Each mode draws on a different input: the photo for traced masks, the soft subject
            // map for threshold bands, the prepared focus map for density bands.
            if (recipe.Mode == 1)
                applyEdgeMask (photoSource, *layer, recipe.UseCanny, recipe.Invert);
            else if (recipe.Mode == 2)
                applyBandMasks (photoSource, *layer, subject.get(), recipe.Invert, recipe.BaseThreshold, recipe.BandCount,
                                recipe.BandSpread, recipe.Intersect);
            else
                applyDensityBandMasks (*layer, focus, photo.get(), recipe);
            // Stamp and recipe are put on the layer before the save below, since that save makes
            // the text that is kept.
            recipe.SourceStamp = stamp;
            setLayerMaskRecipe (layer, recipe);
        }
        // The source's keys once more over the saved text, so it holds them exactly as written (a canvas
        // fits its stored edge placement to the reference photo as it loads).
        SxPropertySet saved;
        layer->saveSettings (saved, SaveOptions());
        applySourceKeys (source, saved, error);
        result.className = source.className;
        result.settings = saved.createXml()->toString();
        return true;
    }

    juce::Array<juce::File> sourcesIn (const juce::File& folder)
    {
        auto files = folder.findChildFiles (juce::File::findFiles, false, "*.recipe");
        // Files are matched to the catalogue by position, and a folder search promises no order,
        // so the sort on the file names decides which table entry each one meets.
        files.sort();
        return files;
    }

    // Expands one source file into one item file, using the shared scene. It prints its own error,
    // so callers only need to stop on false. bytes is a running total over all recipes, added to
    // and never reset here.
    bool expandRecipe (ExpanderScene& scene, const juce::File& file, const RecipeShape& shape, juce::int64 seedBase,
                       const juce::File& output, size_t& bytes)
    {
        RecipeSource source;
        juce::String error;
        if (! parseRecipeSource (file.loadFileAsString(), source, error))
        {
            std::fprintf (stderr, "%s: %s\n", file.getFullPathName().toRawUTF8(), error.toRawUTF8());
            return false;
        }
        // Equal counts are what make shape.layers[i] valid in the loop below.
        if (source.name != shape.name || source.layers.size() != shape.layers.size())
        {
            std::fprintf (stderr, "%s: \"%s\" with %d layers where the table has \"%s\" with %d\n", file.getFullPathName().toRawUTF8(),
                          source.name.toRawUTF8(), (int) source.layers.size(), shape.name, (int) shape.layers.size());
            return false;
        }
        std::vector<RecipeLayer> layers;
        for (size_t i = 0; i < source.layers.size(); ++i)
        {
            RecipeLayer layer;
            // Layers are 17 seeds apart and main puts recipes 100 apart, so within a group two
            // seeds could only meet in recipes of over 100 layers.
            if (! scene.expandLayer (source.layers[i], shape.layers[i], seedBase + (juce::int64) i * 17, layer, error))
            {
                std::fprintf (stderr, "%s: %s\n", file.getFullPathName().toRawUTF8(), error.toRawUTF8());
                return false;
            }
            // Counts the settings texts alone, without what writeRecipeItem adds around them.
            bytes += (size_t) layer.settings.getNumBytesAsUTF8();
            layers.push_back (std::move (layer));
        }
        // The next recipe has to start without these layers. The failure returns above skip this,
        // which works because main ends the run on any failure.
        scene.stack.removeEffectLayers (true, true);
        // Written as UTF-8 without a byte order mark and with "\n" line ends, so the bytes do not
        // depend on the platform.
        return output.replaceWithText (RecipeCatalogue::writeRecipeItem (source.name, layers), false, false, "\n");
    }

    int printKeys (const juce::String& className)
    {
        // Registration has to come before the lookup by class name below.
        RandomizeScene::registerLayerKinds();
        ExpanderScene scene;
        // Declared after the scene, so the layer is destroyed first and its callback stays valid
        // throughout. It never joins the stack.
        auto layer = createLayerByClassName (className);
        if (layer == nullptr)
            return 1;
        layer->setLayerCallback (&scene);
        layer->resetSettings();
        SxPropertySet set;
        layer->saveSettings (set, SaveOptions());
        // Values are cut to 80 characters, which keeps long nested records to one short line each.
        for (const auto& key : set.getAllProperties().getAllKeys())
            std::printf ("%s=%s\n", key.toRawUTF8(), set.getAllProperties()[key].substring (0, 80).toRawUTF8());
        return 0;
    }
}

int main (int argc, char** argv)
{
    // Tested before the folder form, because both have three arguments.
    if (argc == 3 && juce::String (argv[1]) == "--keys")
        return printKeys (argv[2]);
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: velimora_recipe_expander <sources folder> <output folder>\n"
                              "       velimora_recipe_expander --keys <ClassName>\n");
        return 2;
    }
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto sources = cwd.getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto output = cwd.getChildFile (juce::String::fromUTF8 (argv[2])).getChildFile (RecipeCatalogue::packGroup);
    // Clears only the recipe group's own folder below the output, so items of renamed or removed
    // recipes do not linger. This happens before any check of the sources, so a failed run leaves
    // the folder empty or partly filled.
    output.deleteRecursively();
    output.createDirectory();
    RandomizeScene::registerLayerKinds();
    ExpanderScene scene;
    size_t bytes = 0;

    const auto base = sourcesIn (sources.getChildFile ("base"));
    const auto overlay = sourcesIn (sources.getChildFile ("overlay"));
    // The loops below index the shape tables by file number, so the counts must match exactly.
    if (base.size() != RecipeCatalogue::numBaseRecipes() || overlay.size() != RecipeCatalogue::numOverlayRecipes())
    {
        std::fprintf (stderr, "%d base and %d overlay sources where the table has %d and %d\n", base.size(), overlay.size(),
                      RecipeCatalogue::numBaseRecipes(), RecipeCatalogue::numOverlayRecipes());
        return 1;
    }
    // A recipe's number fixes both its shape and its seeds: base recipe 3 starts at seed 1300,
    // overlay 3 at 9300. Inserting a source in the middle therefore changes the seeds of all that
    // follow it.
    for (int i = 0; i < base.size(); ++i)
        if (! expandRecipe (scene, base[i], RecipeCatalogue::baseShapes()[(size_t) i], 1000 + 100 * i,
                            output.getChildFile (RecipeCatalogue::itemName (i, false) + ".plist"), bytes))
            return 1;
    for (int i = 0; i < overlay.size(); ++i)
        if (! expandRecipe (scene, overlay[i], RecipeCatalogue::overlayShapes()[(size_t) i], 9000 + 100 * i,
                            output.getChildFile (RecipeCatalogue::itemName (i, true) + ".plist"), bytes))
            return 1;
    // The default canvas belongs to neither shape table, so its shape is given here: a single
    // canvas layer with no mask and no bands.
    const RecipeShape canvasShape { "Default Canvas", { { "CanvasEffectV2", false, 0 } } };
    if (! expandRecipe (scene, sources.getChildFile ("default-canvas.recipe"), canvasShape, 500,
                        output.getChildFile (juce::String (RecipeCatalogue::defaultCanvasItem) + ".plist"), bytes))
        return 1;
    std::printf ("%d recipes, %.2f MB of settings texts\n", base.size() + overlay.size(), (double) bytes / (1024.0 * 1024.0));
    // The limit covers all recipes and the default canvas together, so it can only be tested at
    // the end. The items are already written by then, and the exit code alone marks the run as
    // failed.
    if (bytes > RecipeCatalogue::maxExpandedBytes)
    {
        std::fprintf (stderr, "the settings texts pass %d bytes\n", (int) RecipeCatalogue::maxExpandedBytes);
        return 1;
    }
    return 0;
}
