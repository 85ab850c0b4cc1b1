#pragma once

#include "effects/family/fusion/OilFusionEffect.h"
// After its base, whose types the template uses.
#include "effects/family/detail/FineDetailPaint.h"

/**
    The layer shown as "Oil Detail": small strokes of Oil Fusion (knife atlas, wet-oil renderer, relief
    fusion), confined to detail sizes 0.06..0.2, with Blend Across pinned to 0 and Relief Fusion to 0.2.
    The atlas stroke size shrinks from 0.354 to 0.33 over the detail range, and the dab amount returns to
    the palette knife's.

    Stored under the class name "OilDetailEffect".
*/
class OilDetailEffect : public FineDetailPaint<OilFusionEffect>
{
public:
    static constexpr const char* className = "OilDetailEffect";
    static constexpr const char* displayName = "Oil Detail";

    /** Oil Fusion's constructor, then the detail defaults and the pins. */
    OilDetailEffect();

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    void resetSettings() override;
    void randomizeSettings() override;

    /** Fixed short chains; element 11 the Follow Contours amount (pinned to 0). */
    ChainParameters getChainParameters() const override;
    float getDepthStrengthFactor() const override { return 1.5f; }

    float getMinDetailSize() const override { return 0.06f; }
    float getMaxDetailSize() const override { return 0.2f; }
    /** 0.3 x (1.18 - 0.08 x min(t, 1)) over t, the detail size's place in its range; 0.354 below it. */
    float getDetailSizeFactor() const override;
    /** The reciprocal of Oil Fusion's amount factor. */
    float getDetailAmountFactor() const override { return 0.8944272f; }
    /** The template's pins, then Follow Contours at most 0.5, Blend Across 0 and Relief Fusion 0.2. */
    void enforceDetailSettings() override;

protected:
    /** Detail size drawn over the detail range, the shared detail defaults, spill 0, then the pins. */
    void applyDetailDefaults (float sizeLow);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OilDetailEffect)
};
