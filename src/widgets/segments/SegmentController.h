#pragma once

#include "widgets/controls/SegmentControllerCallback.h"
#include "widgets/segments/SxSegmentButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A row of mutually exclusive text segments drawn as one rounded bar; exactly one is selected and the
    callback hears which one the user picked. Style 1 divides the whole width among the segments, any
    other style 10 pixels less; the last segment reaches the right edge.

    Add the texts, give the control its final size, then buildSegments once. */
class SegmentController : public juce::Component,
                          public juce::Button::Listener
{
public:
    explicit SegmentController (int style);
    ~SegmentController() override;

    /** Appends count segment texts; an empty text gives each segment its 1-based number. */
    void addSegments (const juce::String& text, int count);
    /** The tooltip of the next segment (in order of adding). */
    void addSegmentTooltip (const juce::String& text);
    /** Creates the segment buttons from the present size and texts and selects the first. */
    void buildSegments();
    /** Selects without telling the callback; an index past the end selects the last segment. */
    void setSelectedIndex (int index);
    /** The selected segment's index, or -1 before any selection. */
    int getSelectedIndex() const;

    /** Only gates clicks; drawing follows the framework's enablement. Hides Component::setEnabled. */
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    bool isSegmentsEnabled() const noexcept { return enabled; }

    /** The built segments follow the control's width. */
    void resized() override;
    void buttonClicked (juce::Button*) override;

    const juce::OwnedArray<SxSegmentButton>& getSegmentButtons() const noexcept { return segmentButtons; }

    /** Not owned. */
    SegmentControllerCallback* callback = nullptr;
    /** Used when no segment tooltips were added. */
    juce::String defaultTooltip;
    int labelFontHeight = 12;

private:
    int segmentWidth() const;
    /** Lays the built segment buttons side by side over the width. */
    void placeSegments();

    std::unique_ptr<juce::Component> background;
    int style;
    juce::OwnedArray<SxSegmentButton> segmentButtons;
    juce::StringArray segmentTexts, segmentTooltips;
    SxSegmentButton* selectedSegment = nullptr;
    bool enabled = true;

    JUCE_DECLARE_NON_COPYABLE (SegmentController)
};
