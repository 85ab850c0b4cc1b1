#pragma once

#include "widgets/popover/SxPopoverComboBox.h"

#include <memory>

class ColorComponent;
class SxScroller;

// The news popover: the item pictures in full-width rows without gaps or dividers, the list no higher
// than the maximum height (it scrolls beyond). Choosing and dismissing are the kit popover's own.
class SxNewsPopoverComboBox : public SxPopoverComboBox
{
public:
    SxNewsPopoverComboBox (const juce::String& name, int width, int maxHeight, int restrictPlacement);
    ~SxNewsPopoverComboBox() override;

    void setItemHeight (int height) override;
    void showPopover (juce::Component* anchor) override;

    juce::Component* getFrame() const noexcept;

private:
    int width, maxHeight, rowHeight = 32;
    std::unique_ptr<ColorComponent> frame, background;
    std::unique_ptr<SxScroller> newsScroller;
    std::unique_ptr<SxComponent> inner;
};
