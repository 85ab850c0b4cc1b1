#pragma once

#include "widgets/controls/SegmentControllerCallback.h"
#include "widgets/core/SxComponent.h"
#include "widgets/core/SxControlChangedCallback.h"

class SegmentController;
class SxLabel;

/** A settings row for an integer choice: a caption with a segment control under it (layout mode 1:
    beside it). A click writes the bound field, then tells listener; update shows the field silently. */
class SxLabelSegmentController : public SxComponent,
                                 public SegmentControllerCallback
{
public:
    SxLabelSegmentController (const juce::String& name, const juce::String& labelText, int* boundIndex,
                              int layoutMode, bool compact);

    /** The tooltip every segment shows unless segment tooltips were added. */
    void setDefaultSegmentTooltip (const juce::String& text);
    void addSegmentTooltip (const juce::String& text);
    void addSegments (const juce::String& text, int count);
    void buildSegments();

    void update() override;
    void segmentChanged (int index) override;

    int getCurrentIndex() const noexcept { return currentIndex; }

    /** Owned children. */
    SegmentController* segmentController;
    SxLabel* label;

    /** Not owned; told of user choices. */
    SxControlChangedCallback* listener = nullptr;

private:
    int* boundIndex;
    int currentIndex = 0;
    int layoutMode;

    JUCE_DECLARE_NON_COPYABLE (SxLabelSegmentController)
};
