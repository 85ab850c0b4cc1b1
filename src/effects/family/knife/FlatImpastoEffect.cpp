/*
 * Narrows the palette knife layer to a single flat atlas, with slightly more gloss and a weaker
 * cast shadow after a reset.
 */
#include "effects/family/knife/FlatImpastoEffect.h"

juce::String FlatImpastoEffect::getClassName() const { return className; }
std::unique_ptr<Layer> FlatImpastoEffect::createInstance() const { return std::make_unique<FlatImpastoEffect>(); }
juce::String FlatImpastoEffect::getDisplayName() const { return displayName; }
juce::String FlatImpastoEffect::getTypeName() const { return displayName; }

std::vector<BrushAtlasEntry> FlatImpastoEffect::listBrushAtlases() const
{
    return { { brushGroup, "Flat-1", "Flat-1_Atlas", 1.0f, 0.54f, 0.45f } };
}

void FlatImpastoEffect::resetSettings()
{
    // Must run first: it sets gloss 0.3 and shadow 0.45, which the next lines replace.
    PaletteKnifeEffect::resetSettings();
    macchia.paintGloss = 0.35f;
    macchia.castShadowStrength = 0.3f;
}
