#pragma once

#include <juce_core/juce_core.h>

// A canvas tool. A layer owns the tools of its tool list; the main component makes one of them the
// active tool, which alone receives the document view's mouse events.
class SxTool
{
public:
    SxTool();
    virtual ~SxTool();

    /** Whether this is the selected (active) tool. */
    bool isSelected() const noexcept { return selected; }
    /** Set by the main component when it activates or deactivates the tool. */
    virtual void setSelected (bool shouldBeSelected);

private:
    bool selected = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTool)
};
