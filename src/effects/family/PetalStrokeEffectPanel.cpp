#include "effects/family/PetalStrokeEffectPanel.h"

#include "core/services/AppServices.h"
#include "effects/family/PetalStrokeEffect.h"
#include "framework-adaptations/BoundsExpression.h"
#include "widgets/controls/SxOffsetControl.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/simple/SxLabel.h"
#include "widgets/tabs/SxMainTabComponent.h"

PetalStrokeEffectPanel::PetalStrokeEffectPanel (PetalStrokeEffect& owner) : ImpressionismPanel (owner), petal (owner) {}

void PetalStrokeEffectPanel::build (SxMainTabComponent& firstPage)
{
    MacchiaSettingsTable::pinShadowTuning (petal.getMacchiaSettings());
    ImpressionismPanel::build (firstPage);

    directionSegment = makeSegment ("strokeDirectionSegment", "Stroke Direction", petal.strokeDirectionStyle,
                                    { "Dynamic", "Directional" });
    page->addControl (directionSegment, false);
    page->setSpaceBefore (directionSegment, 0);
    page->setSpaceAfter (directionSegment, 6);

    directionRow = new SxComponent ("directionComponent");
    setBoundsExpression (*directionRow, "0, 0, left + parent.width, top + 54");
    auto* label = new SxLabel ("directionLabel", "Direction");
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredLeft);
    directionRow->addAndMakeVisible (label);
    label->setBounds (0, 15, 100, 23);

    directionControl = new SxOffsetControl();
    directionControl->setName ("directionSlider");
    directionControl->setComponentID ("directionSlider");
    directionControl->angleOnly = true;
    directionControl->changeCallback = &petal;
    directionControl->setAnglePointer (&petal.direction);
    directionControl->setDistancePointer (&petal.puckDistance);
    directionRow->addAndMakeVisible (directionControl);
    setBoundsExpression (*directionControl, "100, 0, left + 54, top + 54");
    directionControl->showsValueBubble = true;
    directionControl->bubbleParent = AppServices::get().getMainComponent();
    directionControl->update();
    directionControl->setTooltip ("Sets the angle for all strokes in degrees");
    page->addControl (directionRow, false);

    page->refreshLayout();
    updateControlVisibility (true);
    directionControl->update();
}

void PetalStrokeEffectPanel::refreshControls()
{
    ImpressionismPanel::refreshControls();
    if (directionControl != nullptr)
        directionControl->update();
}

void PetalStrokeEffectPanel::addVisibilityRules (SxLayoutController& layout)
{
    if (directionRow != nullptr)
        layout.setControlVisible (directionRow, petal.strokeDirectionStyle == PetalStrokeEffect::directional);
}
