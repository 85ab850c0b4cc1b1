/*
 * Keeps a Macchia layer at fine-detail values by running the same defaults after construction,
 * reset and randomising. Macchia's own values come first, then the detail draws, then the pins,
 * which have the last word.
 */
#include "effects/family/detail/MacchiaDetailEffect.h"

MacchiaDetailEffect::MacchiaDetailEffect()
{
    // Virtual calls made from here reach this class's overrides, so the wetness pin already
    // applies during construction.
    applyDetailDefaults();
}

juce::String MacchiaDetailEffect::getClassName() const { return className; }
std::unique_ptr<Layer> MacchiaDetailEffect::createInstance() const { return std::make_unique<MacchiaDetailEffect>(); }
juce::String MacchiaDetailEffect::getDisplayName() const { return displayName; }
juce::String MacchiaDetailEffect::getTypeName() const { return displayName; }

void MacchiaDetailEffect::applyDetailDefaults()
{
    // A draw of 0.5 gives 0.025 + 0.0175 = 0.0425, well inside the 0.08 maximum, so the pins leave
    // it alone.
    drawDetailDefaults (0.025f, 0.035f);
    macchia.wetness = 0.1f;
    enforceDetailSettings();
    refreshControls();
}

void MacchiaDetailEffect::resetSettings()
{
    Macchia::resetSettings();
    applyDetailDefaults();
}

void MacchiaDetailEffect::randomizeSettings()
{
    Macchia::randomizeSettings();
    applyDetailDefaults();
}

void MacchiaDetailEffect::enforceDetailSettings()
{
    FineDetailPaint<Macchia>::enforceDetailSettings();
    macchia.wetness = 0.1f;
}
