/*
 * Narrows Oil Fusion to small strokes by replacing its defaults, pins and stroke chain.
 * Construction, reset and randomize all end in applyDetailDefaults, which draws a detail size,
 * sets the fixed values and enforces the pins before the controls are refreshed. The range limits
 * are virtual, so a derived layer can shift the range and reuse these methods.
 */
#include "effects/family/detail/OilDetailEffect.h"

#include <algorithm>

OilDetailEffect::OilDetailEffect()
{
    // Virtual calls made from here reach this class's versions even while a derived layer is being
    // built, so a derived constructor has to apply its own range.
    applyDetailDefaults (0.06f);
}

juce::String OilDetailEffect::getClassName() const { return className; }
std::unique_ptr<Layer> OilDetailEffect::createInstance() const { return std::make_unique<OilDetailEffect>(); }
juce::String OilDetailEffect::getDisplayName() const { return displayName; }
juce::String OilDetailEffect::getTypeName() const { return displayName; }

void OilDetailEffect::applyDetailDefaults (float sizeLow)
{
    drawDetailDefaults (sizeLow, getMaxDetailSize() - getMinDetailSize());
    settings.spill = 0.0f;
    macchia.followContours = 0.0f;
    blendAcross = 0.0f;
    reliefFusion = 0.2f;
    enforceDetailSettings();
    refreshControls();
}

void OilDetailEffect::resetSettings()
{
    OilFusionEffect::resetSettings();
    applyDetailDefaults (getMinDetailSize());
}

void OilDetailEffect::randomizeSettings()
{
    OilFusionEffect::randomizeSettings();
    applyDetailDefaults (getMinDetailSize());
}

float OilDetailEffect::getDetailSizeFactor() const
{
    const float t = (settings.mBrushSize - getMinDetailSize()) / (getMaxDetailSize() - getMinDetailSize());
    // A size of 0.13 over 0.06..0.2 gives t = 0.5 and so 0.3 x 1.14 = 0.342.
    return t < 0.0f ? 0.354f : 0.3f * (1.18f - 0.08f * std::min (t, 1.0f));
}

void OilDetailEffect::enforceDetailSettings()
{
    FineDetailPaint<OilFusionEffect>::enforceDetailSettings();
    macchia.followContours = std::clamp (macchia.followContours, 0.0f, 0.5f);
    blendAcross = 0.0f;
    reliefFusion = 0.2f;
}

ChainParameters OilDetailEffect::getChainParameters() const
{
    // Macchia's chain, shorter and narrower, without taper.
    auto p = Macchia::getChainParameters();
    p.lengthScale = 0.45f;
    p.lengthGrowth = 0.1625f;
    p.widthGrowth = 0.1225f;
    p.taper = 0.0f;
    const float amount = getFollowContoursAmount();
    p.thinning = amount > 0.0f ? std::min (amount, 1.0f) : 0.0f;
    return p;
}
