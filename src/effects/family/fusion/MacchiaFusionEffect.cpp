/*
 * Specialises the oil fusion layer for multi-colour dabs, with its own brush atlas, doubled tip
 * boxes and the extra setting mixKnifeStrokes. The settings methods run the oil fusion version
 * first and then put brushStyle back to 0, so a value drawn or loaded by the base does not last.
 */
#include "effects/family/fusion/MacchiaFusionEffect.h"

#include "imaging/storage/SxPropertySet.h"

MacchiaFusionEffect::MacchiaFusionEffect()
{
    mixKnifeStrokes = 1;
    settings.brushStyle = 0;
}

juce::String MacchiaFusionEffect::getClassName() const { return className; }
std::unique_ptr<Layer> MacchiaFusionEffect::createInstance() const { return std::make_unique<MacchiaFusionEffect>(); }
juce::String MacchiaFusionEffect::getDisplayName() const { return displayName; }
juce::String MacchiaFusionEffect::getTypeName() const { return displayName; }

std::vector<BrushAtlasEntry> MacchiaFusionEffect::listBrushAtlases() const
{
    return { { brushGroup, "MultiColor-1", "MultiColor-1_Atlas", 0.7866066f, 0.375f, 1.0f } };
}

void MacchiaFusionEffect::resetSettings()
{
    OilFusionEffect::resetSettings();
    settings.brushStyle = 0;
    mixKnifeStrokes = 1;
}

void MacchiaFusionEffect::randomizeSettings()
{
    OilFusionEffect::randomizeSettings();
    settings.brushStyle = 0;
}

void MacchiaFusionEffect::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    OilFusionEffect::saveSettings (set, options);
    set.setInt ("brushStyle", 0);
    set.setInt ("mixKnifeStrokes", mixKnifeStrokes != 0 ? 1 : 0);
}

void MacchiaFusionEffect::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    OilFusionEffect::loadSettings (set, options);
    settings.brushStyle = 0;
    // A missing key loads as 0, unlike the constructor and reset, which give 1; a stored 5 becomes
    // 1.
    mixKnifeStrokes = set.containsKey ("mixKnifeStrokes") && set.getIntValue ("mixKnifeStrokes", 0) != 0 ? 1 : 0;
}

ChainParameters MacchiaFusionEffect::getChainParameters() const
{
    // Calls Macchia's version directly, skipping the oil fusion override that would put the Follow
    // Contours amount into thinning.
    auto p = Macchia::getChainParameters();
    p.thinning = 1.0f;
    p.thinningReference = getFollowContoursAmount();
    return p;
}

SpriteTip MacchiaFusionEffect::scaleTipForBrushStyle (const SpriteTip& tip) const
{
    SpriteTip scaled = tip;
    // Grows away from the min corner, which stays put: 10..30 becomes 10..50.
    scaled.box.maxX = tip.box.minX + (tip.box.maxX - tip.box.minX) * 2.0f;
    scaled.box.maxY = tip.box.minY + (tip.box.maxY - tip.box.minY) * 2.0f;
    return scaled;
}
