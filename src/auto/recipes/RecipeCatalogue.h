#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The painting recipes: 60 base recipes that make a whole painting and 24 overlays laid over a base at
// reduced strength. The table below (names, layer classes and which layers carry masks) is constant
// data; the settings texts are made at build time from resources/recipes/ and read from the resource
// pack one recipe at a time, when a mix chooses it.

/** One layer of a recipe: its registered class name and its complete saved settings (property-list XML). */
struct RecipeLayer
{
    juce::String className;
    juce::String settings;
};

struct PaintingRecipe
{
    juce::String name;
    std::vector<RecipeLayer> layers;
    int layerCount = 0;
};

struct OverlayRecipe
{
    juce::String name;
    std::vector<RecipeLayer> layers;
    int layerCount = 0;
    float mixMin = 0.35f;
    float mixMax = 0.5f;
};

/** One layer of the table: class name, whether its selective mask holds strokes or curves (m), and how
    many density bands it holds (bN; 0 for none). */
struct RecipeLayerShape
{
    const char* className;
    bool masked;
    int bands;
};

struct RecipeShape
{
    const char* name;
    std::vector<RecipeLayerShape> layers;
};

namespace RecipeCatalogue
{
    // The resource-pack group of the expanded recipes and its item names.
    constexpr const char* packGroup = "PaintingRecipes";
    constexpr const char* defaultCanvasItem = "DefaultCanvas";
    // Keys of an expanded recipe item (a property set): the name, the count, and per layer i the class
    // ("class<i>") and the settings text ("settings<i>").
    constexpr const char* nameKey = "name";
    constexpr const char* countKey = "count";
    constexpr const char* classKey = "class";
    constexpr const char* settingsKey = "settings";
    // Every expanded settings text together stays below this many bytes.
    constexpr size_t maxExpandedBytes = 8u * 1024u * 1024u;

    /** The table, in recipe-number order (the numbers the random pick counts with). */
    const std::vector<RecipeShape>& baseShapes();
    const std::vector<RecipeShape>& overlayShapes();

    int numBaseRecipes();
    int numOverlayRecipes();

    /** "Base07", "Overlay12": the pack item of a recipe. */
    juce::String itemName (int number, bool overlay);

    /** Reads and parses one expanded recipe from the resource pack. False when the item is missing or does
        not parse as a recipe of the table's shape. */
    bool loadBaseRecipe (int number, PaintingRecipe& recipe);
    bool loadOverlayRecipe (int number, OverlayRecipe& recipe);
    /** The canvas applied when a base recipe has none ("CanvasEffectV2" and its settings text). */
    bool loadDefaultCanvas (RecipeLayer& canvas);

    /** An expanded recipe item's text read into name and layers; false when it does not parse. */
    bool parseRecipeItem (const juce::String& text, juce::String& name, std::vector<RecipeLayer>& layers);
    /** The text of an expanded recipe item. */
    juce::String writeRecipeItem (const juce::String& name, const std::vector<RecipeLayer>& layers);
}
