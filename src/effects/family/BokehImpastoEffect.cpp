/*
 * Narrows Macchia to a single atlas of round dabs. The constructor, the reset and the random draw
 * let Macchia set its values first and then overwrite a few, and loadBrushSheet takes the first
 * listed entry without looking at the brush style.
 */
#include "effects/family/BokehImpastoEffect.h"

#include "imaging/random/RandomFloatSource.h"
#include "imaging/resources/ResourcePack.h"

BokehImpastoEffect::BokehImpastoEffect()
{
    brushGroupName = "Velimora_2_Brushes";
    atlasName = "CircularDabs-1";
    normalAtlasName = atlasName + "_n";
    settings.bristleStrength = 0.35f;
    // While Macchia's constructor runs, virtual calls do not reach this class yet, so the tuning
    // is enforced from this body.
    enforceShadowTuning (macchia);
}

juce::String BokehImpastoEffect::getClassName() const { return className; }
std::unique_ptr<Layer> BokehImpastoEffect::createInstance() const { return std::make_unique<BokehImpastoEffect>(); }
juce::String BokehImpastoEffect::getDisplayName() const { return displayName; }
juce::String BokehImpastoEffect::getTypeName() const { return displayName; }

std::vector<BrushAtlasEntry> BokehImpastoEffect::listBrushAtlases() const
{
    return { { "Velimora_2_Brushes", "CircularDabs-1", "CircularDabs-1_Atlas", 1.5f, 1.25f, 0.5f } };
}

void BokehImpastoEffect::resetSettings()
{
    // Macchia's reset must come first, or it could overwrite the values below.
    Macchia::resetSettings();
    settings.bristleStrength = 0.35f;
    macchia.paintGloss = 0.3f;
    macchia.castShadowStrength = 0.5f;
}

void BokehImpastoEffect::randomizeSettings()
{
    Macchia::randomizeSettings();
    // A draw of 0.5 gives 0.3 x 0.5 + 0.2 = 0.35, the reset value.
    settings.bristleStrength = 0.3f * getRandomSource().nextFloat() + 0.2f;
    settings.spill = 0.0f;
}

SxRef<SxImageRgbaBytes> BokehImpastoEffect::loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                                            juce::String& indexText, const RenderContext&, int& heightSoften,
                                                            int& normalDampening)
{
    heightSoften = 0;
    normalDampening = 0;
    const auto entries = listBrushAtlases();
    // front() on an empty list is undefined; in that case the three factors keep the caller's
    // values.
    if (entries.empty())
        return {};
    const auto& entry = entries.front();
    densityFactor = entry.densityFactor;
    sizeFactor = entry.sizeFactor;
    bristleFactor = entry.bristleFactor;
    return loadAtlasEntry (entry, indexText);
}
