#pragma once

#include "widgets/colour/SxLabelColorPickerWithColorHistory.h"

#include <functional>

/** The colour-history picker of the stylized colour page: its reset button runs the owner's action
    (when set) instead of asking to clear the history; every other button acts as in the base. */
class VelimoraPaletteComponent : public SxLabelColorPickerWithColorHistory
{
public:
    using SxLabelColorPickerWithColorHistory::SxLabelColorPickerWithColorHistory;
    ~VelimoraPaletteComponent() override;

    void buttonClicked (juce::Button* button) override;

    std::function<void()> resetAction;
};
