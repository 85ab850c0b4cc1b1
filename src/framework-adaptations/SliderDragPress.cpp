/*
 * Tests the component that was hit, which stays the same when a parent's listener hears the event,
 * then the modifiers and the range.
 */
#include "framework-adaptations/SliderDragPress.h"

bool pressStartsSliderDrag (const juce::MouseEvent& press)
{
    auto* slider = dynamic_cast<juce::Slider*> (press.originalComponent);
    if (slider == nullptr || ! slider->isEnabled())
        return false;
    if (press.mods.isPopupMenu())
        return false;
    if (slider->isDoubleClickReturnEnabled() && press.mods.isAltDown())
        return false;
    return slider->getMaximum() > slider->getMinimum();
}
