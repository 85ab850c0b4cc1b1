#pragma once

#include "effects/stroke/panel/VelimoraEffectPanel.h"

class Impressionism;

/** The "Adjust" page of an Impressionism layer: the brush-stroke page's fill style ("Full", "Blank",
    "Selective Mask") and mask rows, stroke size and volume, paint and extra detail, the stroke
    variation (beside the conform slider only when the style conforms), one brush-style segment per
    atlas, colour and bristle pairs, the style's extra rows and the bristle texture style, shown only
    while bristle strength is above 0.001. */
class ImpressionismPanel : public VelimoraEffectPanel
{
public:
    explicit ImpressionismPanel (Impressionism& effect);

    void build (SxMainTabComponent& page) override;
    /** The base rules (the detail sliders hide in the Blank style too), and the bristle texture style. */
    void updateControlVisibility (bool immediate) override;

protected:
    /** A derived page's own rules, queued with the others; nothing here. */
    virtual void addVisibilityRules (SxLayoutController& layout) { (void) layout; }

private:
    Impressionism& impressionism;
    SxLabelSegmentController* canvasStyle = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ImpressionismPanel)
};
