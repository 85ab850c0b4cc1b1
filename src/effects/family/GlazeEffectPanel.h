#pragma once

#include "effects/stroke/panel/VelimoraEffectPanel.h"

class GlazeEffect;

/** The "Adjust" page of a Glaze layer: the selective-mask row (always shown), "Stroke Size" beside
    "Stroke Volume", "Stroke Variation", "Bristle Depth" and the "Glaze Style" segment "1" to "5". */
class GlazeEffectPanel : public VelimoraEffectPanel
{
public:
    explicit GlazeEffectPanel (GlazeEffect& effect);

    void build (SxMainTabComponent& page) override;
    /** Nothing on the page is ever hidden: the queued changes dropped, the mask row shown. */
    void updateControlVisibility (bool immediate) override;

    SxLabelSegmentController* getStyleSegment() const noexcept { return styleSegment; }

private:
    GlazeEffect& glaze;
    SxLabelSegmentController* styleSegment = nullptr;

    JUCE_DECLARE_NON_COPYABLE (GlazeEffectPanel)
};
