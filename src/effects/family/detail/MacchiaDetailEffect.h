#pragma once

#include "effects/family/Macchia.h"
#include "effects/family/detail/FineDetailPaint.h"

/**
    The layer shown as "Macchia Detail": small dabs of Macchia's multi-colour atlas with its wet
    paint, gloss and shadow, confined to detail sizes 0..0.08, wetness pinned to 0.1 and bristle
    strength to 0.35 (no bristle texture rows). The first automatic pass paints 1.8 times the amount.

    Stored under the class name "MacchiaDetailEffect".
*/
class MacchiaDetailEffect : public FineDetailPaint<Macchia>
{
public:
    static constexpr const char* className = "MacchiaDetailEffect";
    static constexpr const char* displayName = "Macchia Detail";

    /** Macchia's constructor, then the detail defaults and the pins. */
    MacchiaDetailEffect();

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    void resetSettings() override;
    void randomizeSettings() override;

    float getDepthStrengthFactor() const override { return 0.375f; }
    float getStrokeSizeFactor() const override { return 1.0f; }
    float getFoundationDensity() const override { return 1.8f; }

    bool showsBristleTexture() const override { return false; }
    float getMinDetailSize() const override { return 0.0f; }
    float getMaxDetailSize() const override { return 0.08f; }
    float getDetailSizeFactor() const override { return 0.25f; }
    float getDetailAmountFactor() const override { return 1.0f; }
    /** The template's pins, then wetness 0.1. */
    void enforceDetailSettings() override;

private:
    /** Detail size 0.025..0.06, the shared detail defaults, wetness 0.1, then the pins. */
    void applyDetailDefaults();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacchiaDetailEffect)
};
