#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxComponent;
class SxControlChangedCallback;
class SxOffsetControl;

/** A page row 54 high that sets a direction: the caption (12 pt, (250, 250, 250), 100 x 23 at 0, 15)
    and the kit's direction pad in angle mode at 100, 0 (54 x 54), bound to an angle in radians and a
    puck distance, telling the callback on release, its value bubble on the main component. The row
    owns both; the caller adds the row to its page. */
struct DirectionRow
{
    SxComponent* row = nullptr;
    SxOffsetControl* pad = nullptr;

    static DirectionRow make (const char* rowName, const juce::String& caption, float& angle, float& distance,
                              SxControlChangedCallback& callback, const juce::String& tooltip);
};
