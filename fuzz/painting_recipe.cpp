// An expanded painting recipe read from the resource pack (property-list XML whose values are the
// layers' settings texts, themselves property-list XML).

#include "FuzzSupport.h"

#include "auto/recipes/RecipeCatalogue.h"
#include "core/storage/OutsideText.h"
#include "core/storage/OutsideXml.h"
#include "imaging/storage/SxPropertySet.h"

// Parses the input as a recipe and, when that succeeds, reads the settings text of its layers as
// XML into a fresh property set. A refused recipe ends the run with nothing to check.
VELIMORA_FUZZ_SEEDS (painting_recipe)
{
    const std::vector<RecipeLayer> layers { { "CanvasEffectV2", "<plist><dict><key>canvasDepth</key><string>0.4</string></dict></plist>" },
                                            { "Macchia", "<plist><dict><key>seed</key><string>12</string></dict></plist>" } };
    // The hand-written seeds lie about their size: one counts 99999 layers and has none, the other
    // counts two but names only class0.
    return { RecipeCatalogue::writeRecipeItem ("Soft 302", layers).toStdString(),
             "<plist><dict><key>count</key><string>99999</string></dict></plist>",
             "<plist><dict><key>count</key><string>2</string><key>class0</key><string>Macchia</string></dict></plist>" };
}

VELIMORA_FUZZ_TARGET (painting_recipe)
{
    juce::String name;
    std::vector<RecipeLayer> layers;
    if (RecipeCatalogue::parseRecipeItem (OutsideText::fromBytes (reinterpret_cast<const char*> (data), size), name, layers))
    {
        FuzzSupport::require (! layers.empty() && layers.size() <= 16, "a recipe reads a bounded number of layers");
        // Settings are free text at this point, so a layer whose text does not parse is skipped.
        for (const auto& layer : layers)
            if (auto xml = OutsideXml::parse (layer.settings))
            {
                SxPropertySet set;
                set.restoreFromXml (*xml);
            }
    }
    return 0;
}
