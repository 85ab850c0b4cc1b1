// The painting-recipe catalogue as the build expanded it, and mixing its recipes on a small document.
#include "app/catalogue/LayerPrototypeTable.h"
#include "auto/AutoMaskLayerKinds.h"
#include "auto/recipes/RecipeCatalogue.h"
#include "auto/recipes/RecipeMixing.h"
#include "auto/recipes/StackRecipeMixHost.h"
#include "core/storage/OutsideXml.h"
#include "effects/family/GlazeEffect.h"
#include "effects/layers/masked/Tratto.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/surface/relief/AbrasionEffect.h"
#include "effects/surface/CanvasEffectV2.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/LayerCallback.h"
#include "layers/base/SaveOptions.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"

#include "support/InMemoryResourcePack.h"
#include "support/ScriptedRandom.h"
#include "support/TestLayerKinds.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    // Climbs two folders from a test output path and goes down to the folder the build expands the
    // recipes into. If that folder is empty the pack has no items, and the recipe loads below
    // fail.
    juce::File expandedRecipes()
    {
        return TestPaths::testOutput ("x").getParentDirectory().getParentDirectory().getChildFile ("generated/painting-recipes")
            .getChildFile (RecipeCatalogue::packGroup);
    }

    // The expanded recipes served as the application's pack; item texts may be replaced first.
    struct RecipePack : InMemoryResourcePack
    {
        // Keys of replaced are file names without their extension, such as "Overlay00", and the
        // text stands in for the whole file. A key that matches no file has no effect, so a
        // misspelt one leaves the recipes intact.
        explicit RecipePack (const juce::StringPairArray& replaced = {})
        {
            for (const auto& file : expandedRecipes().findChildFiles (juce::File::findFiles, false, "*.plist"))
            {
                const auto item = file.getFileNameWithoutExtension();
                addText (RecipeCatalogue::packGroup, file.getFileName(),
                         replaced.containsKey (item) ? replaced[item] : file.loadFileAsString());
            }
            // Installed after the loop, so the pack already holds all its items when it starts to
            // serve.
            install();
        }
    };

    // Draws of a mix given in order: integers for nextInt, floats for nextFloat; then a seeded generator.
    struct ScriptedDraws : RecipeDraws
    {
        // Scripted values are returned as they stand, without a look at the range asked for, so a
        // test has to script integers that the caller's n allows.
        std::vector<int> ints;
        std::vector<float> floats;
        size_t nextI = 0, nextF = 0;
        // The fixed seed makes draws beyond the script repeat from run to run, which the
        // comparison of two paintings further down relies on.
        juce::Random rest { 7 };
        int nextInt (int n) override { return nextI < ints.size() ? ints[nextI++] : rest.nextInt (n); }
        float nextFloat() override { return nextF < floats.size() ? floats[nextF++] : rest.nextFloat(); }
    };

    // A small photo under a plain stack, with the recipes' layer kinds registered.
    struct SmallDocument : LayerCallback
    {
        SxRef<SxImageRgbaBytes> photo;
        LayerManager stack;
        // Built from the stack and the photo, so it must stay declared after both: members are
        // constructed in the order of their declaration.
        StackRecipeMixHost host;

        explicit SmallDocument (int width = 200, int height = 150)
            : photo (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height))), host (stack, this, photo.get())
        {
            // Recipes name their layers by class, so the kinds have to be registered before a mix
            // or createLayerByClassName looks one up. Tests that create layers by name make a
            // SmallDocument first for this reason.
            LayerPrototypeTable::registerWithoutMainComponent();
            photo->fill (packColor (255, 120, 140, 90));
            // The photo takes index 0 of the stack, which is why the loops over painted layers
            // start at 1.
            stack.appendLayer (new TestLayerKinds::PhotoLayer (width, height, 0xff808080u));
        }
        SxImageRgbaBytes* getSourceImage() override { return photo.get(); }
        SxImageRgbaBytes* getWorkingImage() override { return photo.get(); }

        // A mix of one pair (numbers of the catalogue).
        bool mix (int base, int overlay, bool fresh, RecipeDraws& draws, RecipeMixMemory& memory, RecipeMixReport* report = nullptr)
        {
            // The last argument forces the combination instead of leaving it to a draw. Base 2
            // with overlay 4 and 24 overlays gives 2 x 24 + 4 = 52, the same number the memory
            // records. The system float source is passed beside the draws, so a script does not
            // control what is taken from it.
            return mixPaintingRecipes (host, fresh, draws, RandomFloatSource::system(), memory, report,
                                       base * RecipeCatalogue::numOverlayRecipes() + overlay);
        }
        juce::StringArray settingsTexts()
        {
            juce::StringArray texts;
            for (int i = 1; i < stack.getNumLayers(); ++i)
            {
                SxPropertySet set;
                stack.getLayer (i)->saveSettings (set, SaveOptions());
                texts.add (set.createXml()->toString());
            }
            return texts;
        }
    };

    // Text that does not parse gives an empty set rather than a failure. Callers notice it through
    // the default values they pass to the getters.
    SxPropertySet parsed (const juce::String& text)
    {
        SxPropertySet set;
        if (auto xml = OutsideXml::parse (text))
            set.restoreFromXml (*xml);
        return set;
    }
}

TEST (RecipeCatalogue, TableHoldsTheNamesClassesAndMasksInOrder)
{
    const auto& base = RecipeCatalogue::baseShapes();
    const auto& overlay = RecipeCatalogue::overlayShapes();
    // These sizes fix the numbering of the combinations: 60 x 24 = 1440, the range the pick tests
    // below use. Adding a recipe changes those tests too.
    ASSERT_EQ (base.size(), 60u);
    ASSERT_EQ (overlay.size(), 24u);
    struct Named { size_t number; const char* name; int layers; };
    // The first and last rows are among the samples, so a row dropped or inserted in between shows
    // up as a shifted name.
    for (const auto& n : { Named { 0, "Ethereal Landscape 305", 5 }, { 2, "Soft 302", 5 }, { 21, "Golden Still Life 231", 7 },
                           { 46, "Rustic 146", 3 }, { 59, "Artistic 064", 3 } })
    {
        EXPECT_STREQ (base[n.number].name, n.name);
        EXPECT_EQ ((int) base[n.number].layers.size(), n.layers) << n.name;
    }
    EXPECT_STREQ (overlay[4].name, "Dramatic 286");
    EXPECT_STREQ (overlay[23].name, "Detailed 189");
    int layers = 0, masked = 0;
    std::set<juce::String> names;
    for (const auto* table : { &base, &overlay })
        for (const auto& recipe : *table)
        {
            names.insert (recipe.name);
            // A mix counts on this order: both recipes bring a canvas as their first layer, and
            // the mixed stack keeps a single one.
            EXPECT_STREQ (recipe.layers.front().className, "CanvasEffectV2") << recipe.name;
            const int count = (int) recipe.layers.size();
            EXPECT_TRUE (table == &base ? count >= 3 && count <= 7 : count >= 4 && count <= 7) << recipe.name;
            for (const auto& layer : recipe.layers)
            {
                ++layers;
                // The whole condition is evaluated before the addition, so a layer with both a
                // mask and bands counts once. The total of 197 is a number of layers, not of
                // masks.
                masked += layer.masked || layer.bands > 0 ? 1 : 0;
                EXPECT_TRUE (layer.bands == 0 || layer.bands == 3 || layer.bands == 5);
            }
        }
    // 60 + 24 = 84, so no name occurs twice, not even once as a base and once as an overlay. Mix
    // labels therefore tell the recipes apart.
    EXPECT_EQ (names.size(), 84u);
    EXPECT_EQ (layers, 410);
    EXPECT_EQ (masked, 197);
    // Spot checks of the markers: Soft 302's second Macchia (m, b5) and its Glaze (m, b3).
    EXPECT_TRUE (base[2].layers[2].masked);
    EXPECT_EQ (base[2].layers[2].bands, 5);
    EXPECT_EQ (base[2].layers[4].bands, 3);
    EXPECT_FALSE (base[2].layers[3].masked);
}

TEST (RecipeCatalogue, EveryTextParsesCreatesItsLayerAndCarriesItsMasks)
{
    RecipePack pack;
    SmallDocument document;
    size_t bytes = 0;
    for (int kind = 0; kind < 2; ++kind)
    {
        const auto& table = kind == 0 ? RecipeCatalogue::baseShapes() : RecipeCatalogue::overlayShapes();
        for (int n = 0; n < (int) table.size(); ++n)
        {
            std::vector<RecipeLayer> layers;
            PaintingRecipe base;
            OverlayRecipe overlay;
            // The condition loads from the table that kind selects and leaves the other recipe
            // empty. A failed load ends the whole test, as there would be no layers to compare.
            ASSERT_TRUE (kind == 0 ? RecipeCatalogue::loadBaseRecipe (n, base) : RecipeCatalogue::loadOverlayRecipe (n, overlay))
                << table[(size_t) n].name;
            layers = kind == 0 ? base.layers : overlay.layers;
            for (size_t i = 0; i < layers.size(); ++i)
            {
                // Loaded layers are matched to the table by position, so the item files must keep
                // the table's layer order.
                const auto& shape = table[(size_t) n].layers[i];
                const auto where = juce::String (table[(size_t) n].name) + " layer " + juce::String ((int) i);
                // Adds up the UTF-8 size of the settings texts over both tables, for the limit
                // checked at the end. Names and the wrapping of the item files are not counted.
                bytes += layers[i].settings.getNumBytesAsUTF8();
                const auto xml = OutsideXml::parse (layers[i].settings);
                ASSERT_NE (xml, nullptr) << where;
                auto layer = createLayerByClassName (layers[i].className);
                ASSERT_NE (layer, nullptr) << where;
                SxPropertySet set;
                set.restoreFromXml (*xml);
                // The callback comes before the settings because loading fits the masks to the
                // document's photo, as MasksFollowThePhotoSize shows.
                layer->setLayerCallback (&document);
                layer->loadSettings (set, SaveOptions());
                if (auto* effect = dynamic_cast<VelimoraEffect*> (layer.get()))
                {
                    EXPECT_EQ (! effect->getSelectiveMask().curves.empty(), shape.masked) << where;
                    EXPECT_EQ ((int) effect->getDensityBands().size(), shape.bands) << where;
                    // docSize.x is the width the masks were drawn for, needed to scale them, and
                    // seed is what a fresh mix replaces.
                    EXPECT_TRUE (set.containsKey ("docSize.x") && set.containsKey ("seed")) << where;
                    // Checked in one direction here: a layer without a mask of its own may still
                    // have a mode because of its bands, which the check further down takes into
                    // account.
                    if (shape.masked)
                    {
                        EXPECT_NE (getLayerMaskRecipe (effect).Mode, 0) << where;
                    }
                }
                // Every kind that keeps a recipe carries the one its marker asks for (Aged Paint too).
                if (findAutoMaskLayerKind (layer.get()) != nullptr)
                    EXPECT_EQ (getLayerMaskRecipe (layer.get()).Mode != 0, shape.masked || shape.bands > 0) << where;
            }
        }
    }
    EXPECT_LE (bytes, RecipeCatalogue::maxExpandedBytes);
}

TEST (RecipeCatalogue, CanvasEntriesHoldTheirValues)
{
    RecipePack pack;
    PaintingRecipe ethereal;
    ASSERT_TRUE (RecipeCatalogue::loadBaseRecipe (0, ethereal));
    RecipeLayer fallback;
    ASSERT_TRUE (RecipeCatalogue::loadDefaultCanvas (fallback));
    EXPECT_EQ (fallback.className, "CanvasEffectV2");
    struct Key { const char* key; double ethereal, fallback; };
    // Most keys differ between the two canvases, so loading one in place of the other fails. Keys
    // with equal values still prove that the entry is present.
    const Key keys[] = {
        { "canvasDepth", 0.428623, 0.385734 }, { "velimoraCanvasScale", 0.581389, 0.436927 }, { "canvasStyle", 0, 1 },
        { "artisticEdge", 0.349475, 0.262588 }, { "strokeSizeStrength", 0.36935, 0.83229 },
        { "canvasBlendStrength", 0.380232, 0.423112 }, { "edgeStyleMode", 0, 0 }, { "oilStudyGroundStyle", 2, 5 },
        { "oilStudyGroundColor.red", 7, 164 }, { "oilStudyGroundColor.green", 219, 234 }, { "oilStudyGroundColor.blue", 35, 20 },
        { "edgeVariation", 0.37778, 0.265121 }, { "canvasColor.red", 255, 255 }, { "canvasColorStrength", 1, 1 },
        { "paintedEdgeStrength", 1, 1 }, { "layerOpacity", 1, 1 }, { "visible", 1, 1 },
    };
    const auto a = parsed (ethereal.layers.front().settings), b = parsed (fallback.settings);
    for (const auto& k : keys)
    {
        // The default of -1 is not among the expected values, so a missing key cannot pass for one
        // that holds 0.
        EXPECT_NEAR (a.getDoubleValue (k.key, -1), k.ethereal, 1e-5) << k.key;
        EXPECT_NEAR (b.getDoubleValue (k.key, -1), k.fallback, 1e-5) << k.key;
    }
    // The placement is a nested XML value with keys of its own, so it is restored into a separate
    // set before its numbers can be read.
    const auto placement = a.getXmlValue ("edgePlacement");
    ASSERT_NE (placement, nullptr);
    SxPropertySet edge;
    edge.restoreFromXml (*placement);
    EXPECT_NEAR (edge.getDoubleValue ("origImageSize.x"), 2501, 1e-3);
    EXPECT_NEAR (edge.getDoubleValue ("transform.scale.y"), 1024.88, 1e-3);
}

TEST (RecipeCatalogue, MasksFollowThePhotoSize)
{
    RecipePack pack;
    PaintingRecipe soft;
    ASSERT_TRUE (RecipeCatalogue::loadBaseRecipe (2, soft));
    // Layer 2 is the Macchia whose marker asks for five density bands, so front() below has a band
    // to measure.
    const auto set = parsed (soft.layers[2].settings);
    const float referenceWidth = set.getFloatValue ("docSize.x");
    ASSERT_GT (referenceWidth, 0.0f);
    const auto widthOfMask = [&] (int photoWidth)
    {
        // Both photos keep the 4:3 shape, so the width is the one thing that changes the scale
        // between the two measurements.
        SmallDocument document (photoWidth, photoWidth * 3 / 4);
        auto layer = createLayerByClassName ("Macchia");
        layer->setLayerCallback (&document);
        layer->loadSettings (set, SaveOptions());
        // The bounds start inverted, so the first anchor sets both. With no anchors at all the
        // result is hugely negative, and the check for more than one pixel catches it.
        float lo = 1e9f, hi = -1e9f;
        for (const auto& curve : dynamic_cast<VelimoraEffect&> (*layer).getDensityBands().front().curves)
            for (const auto& segment : curve.segments)
            {
                lo = std::min (lo, segment.mAnchor.x);
                hi = std::max (hi, segment.mAnchor.x);
            }
        return hi - lo;
    };
    // One photo has the recorded width and the other twice that, so a mask spanning 500 pixels on
    // the first should span about 1000 on the second. Masks left at their recorded size would give
    // a ratio of 1.
    const float small = widthOfMask ((int) referenceWidth), large = widthOfMask (2 * (int) referenceWidth);
    ASSERT_GT (small, 1.0f);
    EXPECT_NEAR (large / small, 2.0f, 0.05f);
}

TEST (RecipeMixing, PickAvoidsThePreviousCombination)
{
    // Scripted: with 1440 combinations and 100 before, a draw below 100 stays and one at or above it moves up.
    for (const auto& [draw, previous, expected] : { std::tuple { 99, 100, 99 }, { 100, 100, 101 }, { 1438, 100, 1439 }, { 0, 0, 1 } })
    {
        // One value is excluded, so the draw has 1439 outcomes, 0 to 1438. Moving those from the
        // previous number upwards by one leaves a gap at it and still reaches the last
        // combination: 1438 becomes 1439.
        ScriptedDraws draws;
        draws.ints = { draw };
        EXPECT_EQ (pickRecipeCombination (draws, 60, 24, previous), expected);
    }
    // With -1 there is nothing to avoid, so the draw is taken unchanged and 1439 is itself a valid
    // result.
    ScriptedDraws first;
    first.ints = { 1439 };
    EXPECT_EQ (pickRecipeCombination (first, 60, 24, -1), 1439);
    // A thousand picks in a row, each avoiding the one before, and each within the table.
    juce::Random random (11);
    FrameworkRecipeDraws draws (random);
    int previous = -1;
    for (int i = 0; i < 1000; ++i)
    {
        const int g = pickRecipeCombination (draws, 60, 24, previous);
        ASSERT_NE (g, previous);
        ASSERT_TRUE (g >= 0 && g < 1440);
        previous = g;
    }
}

TEST (RecipeMixing, FreshSeedsAndLabels)
{
    // The samples lie on both sides of the rounding and at the ends of the range: 0.4 counts as 0,
    // 0.5 as 1 and 99.6 as 100.
    for (double seed : { 0.0, 0.4, 0.5, 17.0, 99.6, 100.0 })
        for (int k = 0; k < 100; ++k)
        {
            const int fresh = freshRecipeSeed (seed, k);
            ASSERT_TRUE (fresh >= 0 && fresh <= 100);
            // The old seed is rounded to the nearest whole number and wrapped to 0..100 before the
            // comparison. A new seed equal to it would repaint the same strokes.
            ASSERT_NE (fresh, (int) (seed + 0.5) % 101);
        }
    EXPECT_EQ (recipeMixLabel ("Soft 302", "Dramatic 286", 0.43f), "Soft 302 + Dramatic 286 (43%)");
    // Without an overlay name the label drops both the plus sign and the percentage, whatever the
    // strength.
    EXPECT_EQ (recipeMixLabel ("Soft 302", {}, 1.0f), "Soft 302");
    EXPECT_EQ (recipeMixLabel ("A", "B", 0.35f), "A + B (35%)");
    // Percentages are rounded, not cut off: 49.99 gives 50.
    EXPECT_EQ (recipeMixLabel ("A", "B", 0.4999f), "A + B (50%)");
}

TEST (RecipeMixing, FreshMixReplacesTheStackFoldsAndTells)
{
    RecipePack pack;
    SmallDocument document;
    RecipeMixMemory memory;
    ScriptedDraws draws;
    draws.floats = { 0.53f, 0.9f };   // the mix strength 0.35 + 0.15 x 0.53 = 43 %; no added texture relief
    RecipeMixReport report;
    ASSERT_TRUE (document.mix (2, 4, true, draws, memory, &report));

    EXPECT_EQ (report.label, "Soft 302 + Dramatic 286 (43%)");
    EXPECT_EQ (report.base, 2);
    EXPECT_EQ (report.overlay, 4);
    // A fresh mix records its number, 52, as the last variation and leaves the last combination
    // untouched. A mix with saved seeds sets the last combination, as a later test checks.
    EXPECT_EQ (memory.lastVariationIndex, 2 * 24 + 4);
    EXPECT_EQ (memory.lastCombinationIndex, -1);
    EXPECT_TRUE (document.host.statusTexts.contains ("New painting: Soft 302 + Dramatic 286 (43%)"));
    EXPECT_EQ (document.host.tooltips["newRecipeButton"],
               "Last variation: Soft 302 + Dramatic 286 (43%). Click to mix another base and overlay with fresh stroke seeds.");
    EXPECT_EQ (document.host.painting.undoSteps, 1);
    EXPECT_EQ (document.host.regenerations, 1);

    // Canvas, Soft 302's two Macchia (the second with Aged Paint and Glaze as FX), the overlay's three
    // Impressionism, then its Glaze and Tratto above the last stroke layer as layers of their own.
    auto& stack = document.stack;
    juce::StringArray classes;
    for (int i = 1; i < stack.getNumLayers(); ++i)
        classes.add (stack.getLayer (i)->getClassName());
    EXPECT_EQ (classes.joinIntoString (","),
               "CanvasEffectV2,Macchia,Macchia,Impressionism,Impressionism,Impressionism,GlazeEffect,Tratto");
    // First and last position agree, so the name occurs once: the overlay's own canvas was left
    // out.
    EXPECT_EQ (classes.joinIntoString (",").indexOf ("CanvasEffectV2"), classes.joinIntoString (",").lastIndexOf ("CanvasEffectV2"));
    // Index 3 is the second Macchia, after the photo, the canvas and the first Macchia. Its two
    // effects are folded in as sub-layers, in the recipe's order.
    auto* second = stack.getLayer (3);
    ASSERT_EQ (second->getNumSubLayers(), 2);
    EXPECT_EQ (second->getSubLayer (0)->getClassName(), "AgedPaintSubLayer");
    EXPECT_EQ (second->getSubLayer (1)->getClassName(), "GlazeSubLayer");
    EXPECT_EQ (stack.getLayer (1)->getLayerName(), "Canvas");
    EXPECT_EQ (stack.getLayer (2)->getLayerName(), "Soft 302 / Macchia");
    // Overlay strokes at the mix strength; its glaze at full strength.
    auto* overlayStroke = dynamic_cast<VelimoraEffect*> (stack.getLayer (4));
    ASSERT_NE (overlayStroke, nullptr);
    // The blend keeps the exact 0.4295; the 43 % in the label is rounded for display.
    EXPECT_NEAR (overlayStroke->getSettings().specialRecipeBlend, 0.35f + 0.15f * 0.53f, 1e-5f);
    EXPECT_LE (overlayStroke->getOpacity(), 0.5f);
    EXPECT_FLOAT_EQ (stack.getLayer (7)->getOpacity(), 1.0f);
    // The canvas edge: Oil Study, placed 5 % of the shorter side in.
    auto* canvas = dynamic_cast<CanvasEffectV2*> (stack.getLayer (1));
    ASSERT_NE (canvas, nullptr);
    EXPECT_EQ (canvas->edgeStyleMode, 3);
    // The shorter side is 150, so the expected width is 200 - 7.5 = 192.5.
    EXPECT_NEAR (canvas->edgePlacement.size.x, 200.0f - 0.05f * 150.0f, 0.01f);
}

TEST (RecipeMixing, AddedTextureReliefStaysALayer)
{
    RecipePack pack;
    SmallDocument document;
    RecipeMixMemory memory;
    ScriptedDraws draws;
    draws.floats = { 0.0f, 0.1f };   // 35 %, then a texture relief (0.1 < 0.2)
    RecipeMixReport report;
    ASSERT_TRUE (document.mix (13, 0, true, draws, memory, &report));   // Textured 247 + Expression 300
    EXPECT_TRUE (report.textureReliefAdded);
    EXPECT_TRUE (report.label.endsWith (" (35%) + Texture Relief"));
    // The relief has to be the topmost layer, not folded into the stroke layer below it as other
    // effects are.
    auto* top = dynamic_cast<AbrasionEffect*> (document.stack.getLayer (document.stack.getNumLayers() - 1));
    ASSERT_NE (top, nullptr);
    EXPECT_EQ (top->styleMode, 1);
    // The depth is drawn after the two scripted floats, so the test checks its range and not one
    // value.
    EXPECT_GE (top->textureDepth, 0.2f);
    EXPECT_LE (top->textureDepth, 0.55f);
    EXPECT_EQ (top->getLayerName(), "Texture Relief");
}

TEST (RecipeMixing, SavedSeedsRepeatTheSamePainting)
{
    RecipePack pack;
    const auto paint = [] (float strength)
    {
        SmallDocument document;
        RecipeMixMemory memory;
        ScriptedDraws draws;
        draws.floats = { strength, 0.9f };
        // With fresh set to false the recipes' saved seeds are kept. The two calls below mix at
        // 0.35 + 0.15 x 0.1 = 36.5 % and at 47 %, so strength is their one difference.
        EXPECT_TRUE (document.mix (7, 9, false, draws, memory));
        EXPECT_EQ (memory.lastCombinationIndex, 7 * 24 + 9);
        juce::StringArray seeds, texts;
        for (int i = 1; i < document.stack.getNumLayers(); ++i)
        {
            SxPropertySet set;
            document.stack.getLayer (i)->saveSettings (set, SaveOptions());
            // A layer without a seed contributes "-", which keeps the entries of two lists aligned
            // layer by layer.
            seeds.add (set.getValue ("seed", "-"));
            // These two values carry the mix strength and differ between the calls by design. All
            // the other settings must match.
            set.removeValue ("specialRecipeBlend");
            set.removeValue ("layerOpacity");
            texts.add (set.createXml()->toString());
        }
        return std::pair { seeds, texts };
    };
    const auto a = paint (0.1f), b = paint (0.8f);
    EXPECT_EQ (a.first, b.first);
    EXPECT_EQ (a.second, b.second);
    // Fresh seeds change them.
    SmallDocument fresh;
    RecipeMixMemory memory;
    juce::Random random (5);
    FrameworkRecipeDraws draws (random);
    ASSERT_TRUE (fresh.mix (7, 9, true, draws, memory));
    juce::StringArray freshSeeds;
    for (int i = 1; i < fresh.stack.getNumLayers(); ++i)
    {
        SxPropertySet set;
        fresh.stack.getLayer (i)->saveSettings (set, SaveOptions());
        freshSeeds.add (set.getValue ("seed", "-"));
    }
    // Compares the lists as a whole, so one changed seed is enough to pass.
    EXPECT_NE (freshSeeds, a.first);
}

TEST (RecipeMixing, AnUnloadableRecipeLeavesEverythingAsItWas)
{
    const auto failsOn = [] (const juce::String& brokenItem, const juce::String& text)
    {
        juce::StringPairArray replaced;
        replaced.set (brokenItem, text);
        RecipePack pack (replaced);
        SmallDocument document;
        // The photo and this Tratto make two layers. A fresh mix would replace the Tratto, so the
        // count and the memory's 5 and 6 show whether anything was touched before the failure.
        document.stack.appendLayer (new Tratto());
        RecipeMixMemory memory { 5, 6 };
        ScriptedDraws draws;
        EXPECT_FALSE (document.mix (0, 0, true, draws, memory));
        EXPECT_EQ (document.host.statusTexts.joinIntoString ("|").contains ("Unable to load the painting recipe"), true);
        EXPECT_EQ (document.stack.getNumLayers(), 2);
        EXPECT_EQ (memory.lastVariationIndex, 5);
        EXPECT_EQ (memory.lastCombinationIndex, 6);
        EXPECT_EQ (document.host.painting.undoSteps, 0);
    };
    // A settings text that is no XML, and a class that creates no layer.
    const auto original = expandedRecipes().getChildFile ("Overlay00.plist").loadFileAsString();
    juce::String name;
    std::vector<RecipeLayer> layers;
    ASSERT_TRUE (RecipeCatalogue::parseRecipeItem (original, name, layers));
    auto damaged = layers;
    // The second layer is the damaged one, so the first is still good when the failure is met. The
    // text breaks off inside an element and cannot parse.
    damaged[1].settings = "<plist><dict><key>seed";
    failsOn ("Overlay00", RecipeCatalogue::writeRecipeItem (name, damaged));
    damaged = layers;
    RecipeApplyState state;
    damaged[1].className = "NoSuchLayer";
    // Parsing accepts the unknown class name, so the error first appears when the layers are
    // created. The result goes back into layers, which now holds the damaged list.
    ASSERT_TRUE (RecipeCatalogue::parseRecipeItem (RecipeCatalogue::writeRecipeItem (name, damaged), name, layers));
    EXPECT_FALSE (applyRecipeLayers (state, layers.data(), (int) layers.size(), true));
    // The layer before the bad one could be created, yet nothing may remain in the state: a failed
    // recipe leaves no partial result.
    EXPECT_TRUE (state.created.empty());
    // Here the whole item is unreadable, and on the base side, so both halves of the pair are
    // covered.
    failsOn ("Base00", "not a recipe");
}
