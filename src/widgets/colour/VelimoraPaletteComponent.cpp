#include "widgets/colour/VelimoraPaletteComponent.h"

VelimoraPaletteComponent::~VelimoraPaletteComponent()
{
    // The action may hold what the base's children still refer to: release it first.
    resetAction = nullptr;
}

void VelimoraPaletteComponent::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button->getName() == "resetToolButton")
    {
        if (resetAction)
            resetAction();
        return;
    }
    SxLabelColorPickerWithColorHistory::buttonClicked (button);
}
