/*
 * Loads painting recipes from the resource pack and accepts one only if it agrees with a table
 * built into the code. A recipe number is both a row of a shape table and the number in the name
 * of its pack item, so table order and pack names must change together. The load functions settle
 * the item name and the expected shape and pass both to loadItem, which reads the text, parses it
 * into a name and a layer list and compares these with the shape. writeRecipeItem produces the
 * form that parseRecipeItem reads.
 */
#include "auto/recipes/RecipeCatalogue.h"

#include "core/storage/OutsideXml.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/storage/SxPropertySet.h"

namespace
{
    // Compares class names position by position, so the order of the layers counts as much as
    // their kinds: Macchia then GlazeEffect does not match GlazeEffect then Macchia. The flag and
    // the number in a shape row take no part, nor do a layer's settings, so a change to those
    // alone does not make a load fail here.
    bool matchesShape (const std::vector<RecipeLayer>& layers, const RecipeShape& shape)
    {
        // The sizes must agree before the loop, which indexes both lists with the same i and would
        // otherwise read past the end of a shorter shape.
        if (layers.size() != shape.layers.size())
            return false;
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i].className != shape.layers[i].className)
                return false;
        return true;
    }

    // Accepts an item in four steps: there is text, it parses, the name is the expected one, and
    // so are the classes. The order matters, since name and layers hold the item's values only
    // after the parse. Both belong to the caller and may already be filled when a later step
    // fails, so they are to be used only after true.
    bool loadItem (const juce::String& item, const RecipeShape& shape, juce::String& name, std::vector<RecipeLayer>& layers)
    {
        const auto text = loadResourceText (RecipeCatalogue::packGroup, item);
        // The name test catches an item stored under the wrong number even where the layers agree:
        // Soft Landscape 276 and Vivid 216 have the same class list, so the classes alone could
        // not tell them apart.
        return text.isNotEmpty() && RecipeCatalogue::parseRecipeItem (text, name, layers) && name == shape.name
               && matchesShape (layers, shape);
    }
}

namespace RecipeCatalogue
{
// Row order is the numbering: row 0, Ethereal Landscape 305, is checked against item Base00, and
// the last of the 60 rows, Artistic 064, against Base59. The number within a name is not used to
// find the item. Inserting, removing or moving a row pairs the rows behind it with other items,
// whose names no longer agree, so those loads return false until the pack items are renumbered
// too.
const std::vector<RecipeShape>& baseShapes()
{
    // Each row gives the recipe name and then its layers from the canvas up, each with class name,
    // flag and number. Each list starts with CanvasEffectV2 and has 3 to 7 layers, within the 1 to
    // 16 that parseRecipeItem accepts. Where the flag is false the number is 0. The table is built
    // at the first call, and only once even when several threads call together.
    static const std::vector<RecipeShape> table {
        { "Ethereal Landscape 305", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 }, { "MacchiaDetailEffect", true, 5 }, { "GlazeEffect", false, 0 } } },
        { "Dramatic 303", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "FlatImpastoEffect", true, 5 }, { "Macchia", true, 3 }, { "GlazeEffect", false, 0 } } },
        { "Soft 302", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 }, { "AgedPaint", false, 0 }, { "GlazeEffect", true, 3 } } },
        { "Painterly 301", { { "CanvasEffectV2", false, 0 }, { "MacchiaFusionEffect", false, 0 }, { "PaletteKnifeEffect", true, 3 }, { "FlatImpastoEffect", true, 5 } } },
        { "Vivid 294", { { "CanvasEffectV2", false, 0 }, { "OilFusionEffect", false, 0 }, { "PaletteKnifeEffect", true, 0 }, { "MacchiaFusionEffect", true, 0 } } },
        { "Textured Portrait 291", { { "CanvasEffectV2", false, 0 }, { "PaletteKnifeEffect", false, 0 }, { "FlatImpastoEffect", true, 3 }, { "MacchiaFusionEffect", true, 5 }, { "AgedPaint", false, 0 } } },
        { "Abstract 288", { { "CanvasEffectV2", false, 0 }, { "PaletteKnifeEffect", false, 0 }, { "MacchiaFusionEffect", true, 3 }, { "PaletteKnifeEffect", true, 5 }, { "GlazeEffect", true, 3 } } },
        { "Expression 287", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "PaletteKnifeEffect", true, 5 }, { "MacchiaDetailEffect", false, 0 } } },
        { "Soft Landscape 276", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 }, { "MacchiaDetailEffect", true, 5 } } },
        { "Painterly Landscape 275", { { "CanvasEffectV2", false, 0 }, { "PaletteKnifeEffect", false, 0 }, { "OilFusionEffect", true, 3 }, { "OilFusionEffect", true, 5 }, { "MacchiaFusionEffect", true, 3 }, { "GlazeEffect", false, 0 } } },
        { "Bold 273", { { "CanvasEffectV2", false, 0 }, { "PetalStrokeEffect", false, 0 }, { "GardenVelimoraEffect", true, 3 }, { "MacchiaFusionEffect", true, 5 }, { "OilDetailEffect", false, 0 } } },
        { "Radiant 265", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "PaletteKnifeEffect", true, 5 }, { "Macchia", true, 3 }, { "GlazeEffect", false, 0 } } },
        { "Moody 264", { { "CanvasEffectV2", false, 0 }, { "PaletteKnifeEffect", false, 0 }, { "PaletteKnifeEffect", true, 3 }, { "OilFusionEffect", true, 5 } } },
        { "Textured 247", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 } } },
        { "Dreamy 246", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 }, { "GlazeEffect", false, 0 } } },
        { "Soft Still Life 243", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 }, { "AbrasionEffect", true, 3 }, { "GlazeEffect", false, 0 } } },
        { "Rustic Still Life 240", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 3 }, { "Macchia", true, 5 }, { "GlazeEffect", true, 3 } } },
        { "Pointillism 237", { { "CanvasEffectV2", false, 0 }, { "OilFusionEffect", false, 0 }, { "PaletteKnifeEffect", true, 3 }, { "FlatImpastoEffect", true, 5 }, { "OilDetailEffect", true, 5 }, { "GlazeEffect", false, 0 } } },
        { "Abstract 234", { { "CanvasEffectV2", false, 0 }, { "MacchiaFusionEffect", false, 0 }, { "PaletteKnifeEffect", true, 3 }, { "ImpressionEffect", true, 5 }, { "OilDetailEffect", true, 5 }, { "GlazeEffect", true, 3 } } },
        { "Vivid Still Life 233", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 }, { "GlazeEffect", true, 3 } } },
        { "Vibrant Still Life 232", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 } } },
        { "Golden Still Life 231", { { "CanvasEffectV2", false, 0 }, { "PaletteKnifeEffect", false, 0 }, { "MacchiaFusionEffect", true, 3 }, { "FlatImpastoEffect", true, 5 }, { "OilFusionEffect", true, 3 }, { "OriginalLayer", false, 0 }, { "OilDetailEffect", true, 5 } } },
        { "Rustic 225", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 }, { "GlazeEffect", false, 0 } } },
        { "Vivid 216", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 }, { "MacchiaDetailEffect", true, 5 } } },
        { "Soft 215", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 3 }, { "OilFusionEffect", true, 5 }, { "MacchiaDetailEffect", true, 5 }, { "GlazeEffect", true, 3 } } },
        { "Bold 214", { { "CanvasEffectV2", false, 0 }, { "MacchiaFusionEffect", false, 0 }, { "VelimoraEffect", true, 5 }, { "OilDetailEffect", true, 5 } } },
        { "Painterly 212", { { "CanvasEffectV2", false, 0 }, { "BokehImpastoEffect", false, 0 }, { "MacchiaFusionEffect", true, 5 } } },
        { "Expressive 211", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 }, { "GlazeEffect", false, 0 } } },
        { "Artistic 208", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "PetalStrokeEffect", true, 0 }, { "GlazeEffect", false, 0 } } },
        { "Serene 207", { { "CanvasEffectV2", false, 0 }, { "OilFusionEffect", false, 0 }, { "OilFusionEffect", true, 0 }, { "GlazeEffect", true, 0 } } },
        { "Dreamy 205", { { "CanvasEffectV2", false, 0 }, { "FlatImpastoEffect", false, 0 }, { "PaletteKnifeEffect", true, 0 }, { "AbrasionEffect", true, 0 }, { "GlazeEffect", true, 0 } } },
        { "Bold 204", { { "CanvasEffectV2", false, 0 }, { "OilFusionEffect", false, 0 }, { "PaletteKnifeEffect", true, 0 }, { "FlatImpastoEffect", true, 0 }, { "GlazeEffect", true, 0 } } },
        { "Moody 198", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 0 }, { "AbrasionEffect", true, 0 }, { "GlazeEffect", true, 0 } } },
        { "Soft 193", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "PaletteKnifeEffect", true, 3 }, { "Macchia", true, 5 }, { "MacchiaDetailEffect", true, 5 } } },
        { "Soft 190", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 }, { "AgedPaint", false, 0 }, { "OilDetailEffect", false, 0 }, { "MacchiaDetailEffect", true, 5 }, { "GlazeEffect", true, 3 } } },
        { "Pointillism 188", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 0 }, { "Macchia", true, 0 }, { "AgedPaint", false, 0 }, { "GlazeEffect", false, 0 } } },
        { "Abstract 187", { { "CanvasEffectV2", false, 0 }, { "Impressionism", false, 0 }, { "PetalStrokeEffect", true, 0 }, { "GlazeEffect", false, 0 } } },
        { "Vibrant 186", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 0 }, { "Macchia", true, 0 }, { "MacchiaDetailEffect", false, 0 }, { "GlazeEffect", true, 0 } } },
        { "Rustic 183", { { "CanvasEffectV2", false, 0 }, { "PetalStrokeEffect", false, 0 }, { "PaletteKnifeEffect", true, 5 }, { "FlatImpastoEffect", true, 3 } } },
        { "Golden 180", { { "CanvasEffectV2", false, 0 }, { "PaletteKnifeEffect", false, 0 }, { "FlatImpastoEffect", true, 3 }, { "PaletteKnifeEffect", true, 5 }, { "AgedPaint", false, 0 } } },
        { "Bold Landscape 176", { { "CanvasEffectV2", false, 0 }, { "Impressionism", false, 0 }, { "PaletteKnifeEffect", true, 5 }, { "AbrasionEffect", false, 0 }, { "OilDetailEffect", true, 5 } } },
        { "Luminous Landscape 170", { { "CanvasEffectV2", false, 0 }, { "PetalStrokeEffect", false, 0 }, { "Impressionism", true, 0 }, { "FlatImpastoEffect", true, 0 }, { "OilDetailEffect", false, 0 } } },
        { "Detailed 165", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 } } },
        { "Vibrant 156", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 }, { "GlazeEffect", false, 0 } } },
        { "Pointillism 154", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 3 }, { "Macchia", true, 5 }, { "AbrasionEffect", true, 3 }, { "OilDetailEffect", true, 5 }, { "GlazeEffect", true, 3 } } },
        { "Serene 147", { { "CanvasEffectV2", false, 0 }, { "PetalStrokeEffect", false, 0 }, { "PaletteKnifeEffect", true, 0 }, { "PetalStrokeEffect", true, 0 } } },
        { "Rustic 146", { { "CanvasEffectV2", false, 0 }, { "MacchiaFusionEffect", false, 0 }, { "PetalStrokeEffect", true, 0 } } },
        { "Bright Landscape 136", { { "CanvasEffectV2", false, 0 }, { "PaletteKnifeEffect", false, 0 }, { "FlatImpastoEffect", true, 5 } } },
        { "Vivid 132", { { "CanvasEffectV2", false, 0 }, { "FlatImpastoEffect", false, 0 }, { "Impressionism", true, 3 }, { "MacchiaFusionEffect", true, 5 }, { "AbrasionEffect", true, 3 }, { "OilDetailEffect", true, 5 }, { "GlazeEffect", true, 3 } } },
        { "Luminous 130", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 }, { "MacchiaDetailEffect", true, 5 }, { "GlazeEffect", true, 3 } } },
        { "Detailed Portrait 127", { { "CanvasEffectV2", false, 0 }, { "PaletteKnifeEffect", false, 0 }, { "FlatImpastoEffect", true, 5 }, { "OilDetailEffect", false, 0 }, { "GlazeEffect", false, 0 } } },
        { "Textured 122", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "PaletteKnifeEffect", true, 3 }, { "Macchia", true, 5 } } },
        { "Expressive 120", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 3 }, { "Macchia", true, 5 }, { "OilDetailEffect", true, 5 } } },
        { "Bold 095", { { "CanvasEffectV2", false, 0 }, { "MacchiaFusionEffect", false, 0 }, { "FlatImpastoEffect", true, 0 }, { "PetalStrokeEffect", true, 0 }, { "PaletteKnifeEffect", true, 0 } } },
        { "Soft 094", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 0 }, { "Macchia", true, 0 }, { "AbrasionEffect", false, 0 } } },
        { "Painterly 083", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 }, { "Macchia", true, 3 }, { "GlazeEffect", false, 0 } } },
        { "Bright 082", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 3 }, { "Macchia", true, 5 }, { "OilDetailEffect", false, 0 }, { "GlazeEffect", false, 0 } } },
        { "Pointillism Portrait 071", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "MacchiaFusionEffect", true, 5 }, { "MacchiaDetailEffect", true, 5 } } },
        { "Expression 068", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 5 }, { "GlazeEffect", true, 3 } } },
        { "Artistic 064", { { "CanvasEffectV2", false, 0 }, { "Impressionism", false, 0 }, { "PaletteKnifeEffect", true, 5 } } },
    };
    // The table is static, so the reference stays valid between calls and callers need no copy.
    return table;
}

// The numbering starts again at 0 under its own item prefix: row 0, Expression 300, goes with
// Overlay00 and row 23, Detailed 189, with Overlay23. The rows cannot be sorted by the number in
// their names without renumbering the items: Ethereal 192 is row 21 and stands before Expressive
// 195 in row 22, and swapping them would make both loads fail on the name.
const std::vector<RecipeShape>& overlayShapes()
{
    // Laid out like the base table, with 4 to 7 layers in a row. Repeated classes are separate
    // layers: Abstract Portrait 289 lists PointillismD four times, and its pack item must repeat
    // it as often to match.
    static const std::vector<RecipeShape> table {
        { "Expression 300", { { "CanvasEffectV2", false, 0 }, { "Impressionism", false, 0 }, { "Impressionism", true, 3 }, { "Impressionism", true, 5 } } },
        { "Rustic 296", { { "CanvasEffectV2", false, 0 }, { "VelimoraEffect", false, 0 }, { "GardenVelimoraEffect", true, 0 }, { "GlazeEffect", true, 0 } } },
        { "Dramatic Portrait 290", { { "CanvasEffectV2", false, 0 }, { "VelimoraEffect", false, 0 }, { "Impressionism", true, 5 }, { "VelimoraEffect", true, 3 }, { "MacchiaDetailEffect", true, 5 } } },
        { "Abstract Portrait 289", { { "CanvasEffectV2", false, 0 }, { "PointillismD", false, 0 }, { "PointillismD", true, 3 }, { "PointillismD", true, 5 }, { "PointillismD", true, 3 }, { "GlazeEffect", false, 0 } } },
        { "Dramatic 286", { { "CanvasEffectV2", false, 0 }, { "Impressionism", false, 0 }, { "Impressionism", true, 3 }, { "Impressionism", true, 5 }, { "GlazeEffect", false, 0 }, { "Tratto", false, 0 } } },
        { "Dramatic Landscape 282", { { "CanvasEffectV2", false, 0 }, { "Impressionism", false, 0 }, { "OilFusionEffect", true, 3 }, { "Impressionism", true, 5 } } },
        { "Ethereal Landscape 277", { { "CanvasEffectV2", false, 0 }, { "Impressionism", false, 0 }, { "Impressionism", true, 3 }, { "Impressionism", true, 5 }, { "MacchiaDetailEffect", true, 5 } } },
        { "Serene 266", { { "CanvasEffectV2", false, 0 }, { "Impressionism", false, 0 }, { "Impressionism", true, 3 }, { "Impressionism", true, 5 }, { "OilDetailEffect", true, 5 } } },
        { "Dreamy 262", { { "CanvasEffectV2", false, 0 }, { "Impressionism", false, 0 }, { "Impressionism", true, 0 }, { "Impressionism", true, 0 }, { "AbrasionEffect", true, 0 }, { "MacchiaDetailEffect", false, 0 } } },
        { "Expressive Pet 253", { { "CanvasEffectV2", false, 0 }, { "Impressionism", false, 0 }, { "Impressionism", true, 3 }, { "Impressionism", true, 5 }, { "MacchiaDetailEffect", true, 5 }, { "GlazeEffect", false, 0 } } },
        { "Classic 248", { { "CanvasEffectV2", false, 0 }, { "ImpressionEffect", false, 0 }, { "ImpressionEffect", true, 3 }, { "VelimoraEffect", true, 5 }, { "Impressionism", true, 3 } } },
        { "Golden 244", { { "CanvasEffectV2", false, 0 }, { "Impressionism", false, 0 }, { "GardenVelimoraEffect", true, 3 }, { "ImpressionEffect", true, 5 }, { "GlazeEffect", false, 0 } } },
        { "Ethereal Still Life 230", { { "CanvasEffectV2", false, 0 }, { "VelimoraEffect", false, 0 }, { "Impressionism", true, 3 }, { "Impressionism", true, 5 }, { "AbrasionEffect", false, 0 }, { "MacchiaDetailEffect", true, 5 } } },
        { "Dreamy Still Life 229", { { "CanvasEffectV2", false, 0 }, { "PointillismD", false, 0 }, { "FlatImpastoEffect", true, 3 }, { "PointillismD", true, 5 }, { "OilDetailEffect", false, 0 }, { "MacchiaDetailEffect", true, 5 }, { "GlazeEffect", false, 0 } } },
        { "Rustic 228", { { "CanvasEffectV2", false, 0 }, { "VelimoraEffect", false, 0 }, { "Impressionism", true, 3 }, { "ImpressionEffect", true, 5 }, { "Impressionism", true, 3 }, { "AbrasionEffect", true, 3 } } },
        { "Vibrant 218", { { "CanvasEffectV2", false, 0 }, { "Impressionism", false, 0 }, { "Impressionism", true, 3 }, { "Impressionism", true, 5 }, { "OilDetailEffect", false, 0 }, { "OilDetailEffect", true, 5 }, { "GlazeEffect", true, 3 } } },
        { "Expression 213", { { "CanvasEffectV2", false, 0 }, { "PointillismD", false, 0 }, { "PointillismD", true, 3 }, { "PointillismD", true, 5 }, { "MacchiaDetailEffect", false, 0 } } },
        { "Vivid 210", { { "CanvasEffectV2", false, 0 }, { "VelimoraEffect", false, 0 }, { "MacchiaFusionEffect", true, 3 }, { "ImpressionEffect", true, 5 }, { "OilDetailEffect", true, 5 }, { "Tratto", false, 0 }, { "GlazeEffect", true, 3 } } },
        { "Artistic 209", { { "CanvasEffectV2", false, 0 }, { "Impressionism", false, 0 }, { "Impressionism", true, 5 }, { "GlazeEffect", false, 0 } } },
        { "Detailed 206", { { "CanvasEffectV2", false, 0 }, { "MacchiaFusionEffect", false, 0 }, { "PaletteKnifeEffect", true, 0 }, { "ImpressionEffect", true, 0 }, { "Tratto", false, 0 } } },
        { "Vibrant 196", { { "CanvasEffectV2", false, 0 }, { "Impressionism", false, 0 }, { "PaletteKnifeEffect", true, 0 }, { "Impressionism", true, 0 }, { "AgedPaint", true, 0 } } },
        { "Ethereal 192", { { "CanvasEffectV2", false, 0 }, { "Impressionism", false, 0 }, { "Impressionism", true, 3 }, { "Impressionism", true, 5 }, { "Impressionism", true, 3 }, { "AgedPaint", true, 3 }, { "GlazeEffect", true, 3 } } },
        { "Expressive 195", { { "CanvasEffectV2", false, 0 }, { "Macchia", false, 0 }, { "Macchia", true, 0 }, { "OilFusionEffect", true, 0 } } },
        { "Detailed 189", { { "CanvasEffectV2", false, 0 }, { "PointillismD", false, 0 }, { "PointillismD", true, 3 }, { "PointillismD", true, 5 }, { "PointillismD", true, 3 } } },
    };
    return table;
}

// Counted from the table, so a new row widens the range of valid numbers without another edit.
int numBaseRecipes() { return (int) baseShapes().size(); }
// The two counts are not interchangeable: 30 is a valid base number but lies past the 24 overlays.
int numOverlayRecipes() { return (int) overlayShapes().size(); }

// The number is padded to at least two digits: 3 gives Base03, or Overlay03 with overlay set, and
// 100 would give Base100 uncut. The range is not checked here; the load functions do that before
// they ask for a name.
juce::String itemName (int number, bool overlay)
{
    return juce::String (overlay ? "Overlay" : "Base") + juce::String (number).paddedLeft ('0', 2);
}

// Reads the layer count, the name and then a class name and a settings text per layer from a
// property set restored from the XML. Returns false for text that does not parse, a count outside
// 1 to 16 or a layer without a class name. In the first two cases name and layers are untouched;
// in the last, name is set and layers holds the ones read so far.
bool parseRecipeItem (const juce::String& text, juce::String& name, std::vector<RecipeLayer>& layers)
{
    const auto xml = OutsideXml::parse (text);
    if (xml == nullptr)
        return false;
    SxPropertySet set;
    set.restoreFromXml (*xml);
    // A missing count reads as -1 and so fails the range test just as a count of 0 does.
    const int count = set.getIntValue (countKey, -1);
    // The upper limit keeps the loop and the list short whatever number the text claims, and the
    // test comes before either output is written.
    if (count < 1 || count > 16)
        return false;
    name = set.getValue (nameKey, {});
    // The loop only appends, so layers left in the caller's list from an earlier recipe would
    // otherwise stay in front of the new ones.
    layers.clear();
    for (int i = 0; i < count; ++i)
    {
        // The key suffixes count from 0, so an item with two layers uses 0 and 1. A missing key
        // reads as an empty text.
        RecipeLayer layer { set.getValue (classKey + juce::String (i), {}), set.getValue (settingsKey + juce::String (i), {}) };
        // Only the class name is required, since it tells the layer's kind; empty settings are
        // accepted and passed on as they are.
        if (layer.className.isEmpty())
            return false;
        layers.push_back (std::move (layer));
    }
    return true;
}

// Uses the same keys and the same suffixes from 0 as parseRecipeItem, so a change to the layout
// must be made in both. The list is not checked here: an empty one, or one with 17 layers, is
// written too, but the parser turns it down. To load by number, the name and the classes must also
// equal the table row of that item.
juce::String writeRecipeItem (const juce::String& name, const std::vector<RecipeLayer>& layers)
{
    SxPropertySet set;
    set.setString (nameKey, name);
    // The parser goes by this count alone: with a smaller one it would ignore the last layers,
    // with a larger one it would fail on an empty class name.
    set.setInt (countKey, (int) layers.size());
    for (size_t i = 0; i < layers.size(); ++i)
    {
        set.setString (classKey + juce::String ((int) i), layers[i].className);
        set.setString (settingsKey + juce::String ((int) i), layers[i].settings);
    }
    return set.createXml()->toString();
}

// Takes numbers from 0 to numBaseRecipes() - 1. The item is parsed straight into recipe.name and
// recipe.layers, so after a failed load these may hold parts of the rejected item while layerCount
// still has its old value. A caller should therefore go on with the recipe only after true.
bool loadBaseRecipe (int number, PaintingRecipe& recipe)
{
    // Tested before the table is indexed: the vector's [] makes no range check, and a negative
    // number cast to size_t would become a huge index.
    if (number < 0 || number >= numBaseRecipes())
        return false;
    if (! loadItem (itemName (number, false), baseShapes()[(size_t) number], recipe.name, recipe.layers))
        return false;
    // Set only once the list has passed its checks, so that count and list agree; Textured 247
    // gives 3.
    recipe.layerCount = (int) recipe.layers.size();
    return true;
}

// Works like loadBaseRecipe but on the overlay table and the Overlay items, and adds a mix range.
// The same caution holds for a failed load: name and layers may have changed, while layerCount and
// the mix range have not.
bool loadOverlayRecipe (int number, OverlayRecipe& recipe)
{
    if (number < 0 || number >= numOverlayRecipes())
        return false;
    if (! loadItem (itemName (number, true), overlayShapes()[(size_t) number], recipe.name, recipe.layers))
        return false;
    recipe.layerCount = (int) recipe.layers.size();
    // Each overlay gets the same range, 0.35 to 0.5. It is set here and not read from the item, so
    // editing the pack does not change it.
    recipe.mixMin = 0.35f;
    recipe.mixMax = 0.5f;
    return true;
}

// Fetches the single canvas layer that belongs to no numbered recipe. Unlike the numbered loads it
// leaves its output untouched on each failure, so a caller may preset canvas and keep that value
// after false.
bool loadDefaultCanvas (RecipeLayer& canvas)
{
    // This item has no table row, so a shape with one layer is made here to send it through the
    // same checks: the item must be named Default Canvas and hold exactly one layer, a
    // CanvasEffectV2.
    const RecipeShape shape { "Default Canvas", { { "CanvasEffectV2", false, 0 } } };
    juce::String name;
    // The parser writes into these locals, which keeps a rejected item away from canvas.
    std::vector<RecipeLayer> layers;
    if (! loadItem (defaultCanvasItem, shape, name, layers))
        return false;
    // The shape check has already made sure that there is exactly one layer, so front() has an
    // element to return.
    canvas = layers.front();
    return true;
}
}
