#pragma once

#include "widgets/controls/SegmentControllerCallback.h"
#include "widgets/layout/SxScrollerCallback.h"
#include "widgets/segments/SxSegmentButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A strip of fixed-width segments in a horizontally dragged scroller, with arrow buttons at both ends
    while the strip does not fit. Unlike SegmentController, a click on the selected segment is reported
    again. Set the segment width, add the texts, give the control its height, then buildSegments. */
class SxScrollingSegmentController : public juce::Component,
                                     public juce::Button::Listener,
                                     public SxScrollerCallback
{
public:
    /** A non-zero style centres the strip on the segments' total width. */
    explicit SxScrollingSegmentController (int style);
    ~SxScrollingSegmentController() override;

    void addSegment (const juce::String& text);
    /** Builds (or rebuilds) the strip and selects the first segment. */
    void buildSegments();
    /** Selects without telling the callback; an index outside the segments is ignored. */
    void setSelectedIndex (int index);
    int getSelectedIndex() const;

    /** Only gates clicks. Hides Component::setEnabled. */
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }

    void paint (juce::Graphics&) override {}
    /** Arrows and strip placement, once built. */
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void scrollerVisibleAreaChanged (SxScroller*, const juce::Rectangle<int>&) override {}

    const juce::Array<SxSegmentButton*>& getSegmentButtons() const noexcept { return segmentButtons; }
    SxScroller* getScroller() const noexcept { return scroller; }
    juce::Component* getInnerRow() const noexcept { return innerRow; }
    juce::ImageButton* getLeftArrow() const noexcept { return leftArrow; }
    juce::ImageButton* getRightArrow() const noexcept { return rightArrow; }

    int segmentWidth = 50;
    /** Not owned. */
    SegmentControllerCallback* callback = nullptr;

private:
    juce::ImageButton* makeArrow (const char* name, const char* image, const char* pressedImage);
    void addDecoration (const char* image, const juce::String& expression);

    int style;
    juce::StringArray segmentTexts;
    // The strip's parts are children of background (buttons of the inner row) and go with it.
    std::unique_ptr<juce::Component> background;
    SxScroller* scroller = nullptr;
    juce::Component* innerRow = nullptr;
    juce::ImageButton* leftArrow = nullptr;
    juce::ImageButton* rightArrow = nullptr;
    juce::Array<SxSegmentButton*> segmentButtons;
    SxSegmentButton* selectedSegment = nullptr;
    bool enabled = true;

    JUCE_DECLARE_NON_COPYABLE (SxScrollingSegmentController)
};
