/*
 * Lays out the two amount sliders on the page and ties each to a float inside the layer, so a drag
 * writes the setting directly and the layer hears of it as listener. build has to run before
 * refreshControls has a slider to work on.
 */
#include "effects/layers/masked/panel/OriginalLayerPanel.h"

#include "effects/layers/masked/OriginalLayer.h"
#include "effects/layers/masked/panel/MaskedPageSliders.h"
#include "framework-adaptations/BoundsExpression.h"
#include "widgets/core/SxComponent.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

OriginalLayerPanel::OriginalLayerPanel (OriginalLayer& owner) : layer (owner) {}

void OriginalLayerPanel::build (SxMainTabComponent& page)
{
    colorEnhanceHolder = new SxComponent ("colorEnhanceHolder");
    setBoundsExpression (*colorEnhanceHolder, "0, 0, parent.width, 48");
    colorEnhance = MaskedPageSliders::make ("colorEnhanceSlider", "Color Enhance", "Increase to make the painting bright and colorful",
                                            layer.colorEnhance, layer);
    colorEnhanceHolder->addAndMakeVisible (colorEnhance);
    setBoundsExpression (*colorEnhance, "0, 0, parent.width - 32, top + 40");
    page.addControl (colorEnhanceHolder, false);

    // Goes straight onto the page with no holder row, unlike Color Enhance, which sits 32 narrower
    // than its holder.
    softPaint = MaskedPageSliders::make ("softPaintSlider", "Soft Paint", {}, layer.softPaintAmount, layer);
    page.addFullWidthControl (softPaint, false);
    page.refreshLayout();
}

void OriginalLayerPanel::refreshControls()
{
    // Null until build has run, so an earlier refresh does nothing.
    if (colorEnhance != nullptr)
        colorEnhance->setValuePointer (&layer.colorEnhance);
}
