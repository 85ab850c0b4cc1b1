#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Whether this press starts a value drag of a slider: it lands on an enabled slider itself (not on its
    value box), is not a pop-up-menu click nor a double-click-to-value click (alt with that option on),
    and the slider's range is not empty. Drag-scrolling containers ignore such presses, so dragging a
    slider never scrolls its column. */
bool pressStartsSliderDrag (const juce::MouseEvent& press);
