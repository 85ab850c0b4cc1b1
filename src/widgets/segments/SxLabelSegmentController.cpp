/*
 * Binds a caption and a segment control to an int it does not own. Setup calls are passed on to
 * the segment control, which reports a user's choice back through segmentChanged; that writes the
 * int and then informs the listener. The other direction is update, which copies the int into the
 * control and raises no notification.
 */
#include "widgets/segments/SxLabelSegmentController.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/simple/KitCaption.h"
#include "widgets/simple/SxLabel.h"

SxLabelSegmentController::SxLabelSegmentController (const juce::String& name, const juce::String& labelText,
                                                    int* bound, int mode, bool compact)
    : SxComponent (name),
      segmentController (new SegmentController (1)),
      label (new SxLabel ("SxLabelSegmentControllerLabel", labelText)),
      boundIndex (bound),
      layoutMode (mode)
{
    styleKitCaption (*label, 20);
    addAndMakeVisible (label);

    addAndMakeVisible (segmentController);
    segmentController->setName ("presetSegmentController");
    setBoundsExpression (*segmentController, compact ? "8, 20, left + parent.width - 8, top + 22"
                                                     : "8, 20, left + parent.width - 8, top + 27");
    segmentController->callback = this;

    if (layoutMode == 1)
    {
        label->setTopLeftPosition (0, 3);
        const int w = label->getTextWidth();
        const auto layout = compact ? "%d + 5, 0, left + parent.width - %d - 5, top + 22"
                                    : "%d + 5, 0, left + parent.width - %d - 5, top + 27";
        // With w = 60 and a 300-pixel row the control starts at 65 and is 300 - 60 - 5 = 235 wide,
        // ending at the right edge. This replaces the expression set above.
        setBoundsExpression (*segmentController, juce::String::formatted (layout, w, w));
    }
}

void SxLabelSegmentController::setDefaultSegmentTooltip (const juce::String& text)
{
    segmentController->defaultTooltip = text;
}

void SxLabelSegmentController::addSegmentTooltip (const juce::String& text)
{
    segmentController->addSegmentTooltip (text);
}

void SxLabelSegmentController::addSegments (const juce::String& text, int count)
{
    segmentController->addSegments (text, count);
}

void SxLabelSegmentController::buildSegments()
{
    segmentController->buildSegments();
}

void SxLabelSegmentController::update()
{
    if (boundIndex == nullptr)
    {
        // Without a bound int the index falls back to 0 and the segment control keeps its
        // selection.
        currentIndex = 0;
        return;
    }
    currentIndex = *boundIndex;
    segmentController->setSelectedIndex (currentIndex);
}

void SxLabelSegmentController::segmentChanged (int index)
{
    currentIndex = index;
    // The field is written before the listener runs, so the listener already reads the new choice.
    if (boundIndex != nullptr)
        *boundIndex = index;
    if (listener != nullptr)
        listener->controlChanged (this);
}
