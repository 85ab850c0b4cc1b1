/*
 * Shows a row of buttons of which one is selected at a time. Texts and tooltips are collected
 * first; buildSegments then turns them into buttons, and calling it again rebuilds them all.
 * Clicks move the selection and report the index to the callback, while setSelectedIndex moves it
 * without a report.
 */
#include "widgets/segments/SegmentController.h"

#include "framework-adaptations/BoundsExpression.h"

SegmentController::SegmentController (int s) : style (s) {}

SegmentController::~SegmentController()
{
    segmentButtons.clear();
}

void SegmentController::addSegments (const juce::String& text, int count)
{
    // Empty texts are numbered from the current size: three of them added to an empty list become
    // "1", "2" and "3".
    for (int i = 0; i < count; ++i)
        segmentTexts.add (text.isEmpty() ? juce::String (segmentTexts.size() + 1) : text);
}

void SegmentController::addSegmentTooltip (const juce::String& text)
{
    segmentTooltips.add (text);
}

int SegmentController::segmentWidth() const
{
    const int n = segmentTexts.size();
    if (n == 0)
        return 0;
    // Styles other than 1 hold back 10 units: at width 310 with three segments they give 300 / 3 =
    // 100 each, while style 1 gives 103.
    return style == 1 ? getWidth() / n : (getWidth() - 10) / n;
}

void SegmentController::placeSegments()
{
    const int n = segmentButtons.size();
    const int w = segmentWidth();
    for (int i = 0; i < n; ++i)
    {
        auto* button = segmentButtons[i];
        const int x = i * w;
        // The last of several buttons takes up what is left: at width 310 with w = 100 it starts
        // at 200 and becomes 110 wide. A single button keeps w.
        const int width = n >= 2 && i == n - 1 && x + w < getWidth() ? getWidth() - x : w;
        button->setBounds (x, 0, width, getHeight());
        for (auto* label : button->getChildren())
        {
            // The lower limit of 0 prevents a negative width when a segment is narrower than 5.
            label->setSize (juce::jmax (0, w - 5), label->getHeight());
            label->setCentreRelative (0.5f, 0.5f);
        }
    }
}

void SegmentController::resized()
{
    placeSegments();
}

void SegmentController::buildSegments()
{
    segmentButtons.clear();
    // The old selection pointed at one of the buttons just cleared, so it must be reset before
    // setSelectedIndex passes it on.
    selectedSegment = nullptr;
    background = std::make_unique<juce::Component>();
    addAndMakeVisible (*background);
    setBoundsExpression (*background, "0, 0, parent.width, parent.height");

    const int n = segmentTexts.size();
    const int w = segmentWidth();
    for (int i = 0; i < n; ++i)
    {
        auto* button = SxSegmentButton::forSegment (i, n);
        segmentButtons.add (button);
        button->owner = this;
        // The default applies only when no tooltips were added; with fewer tooltips than segments,
        // the later ones get an empty text.
        button->setTooltip (segmentTooltips.isEmpty() ? defaultTooltip : segmentTooltips[i]);
        background->addAndMakeVisible (button);

        button->addListener (this);
        button->toFront (false);
        button->addCentredLabel (segmentTexts[i], w, (float) labelFontHeight);
    }
    placeSegments();
    setSelectedIndex (0);
}

void SegmentController::setSelectedIndex (int index)
{
    if (segmentButtons.isEmpty())
        return;
    // An index out of range goes to the nearest end: with three segments, 7 selects 2 and -1
    // selects 0.
    SxSegmentButton::moveSelection (selectedSegment, segmentButtons[juce::jlimit (0, segmentButtons.size() - 1, index)]);
}

int SegmentController::getSelectedIndex() const
{
    // Gives -1 while nothing is selected.
    return segmentButtons.indexOf (selectedSegment);
}

void SegmentController::buttonClicked (juce::Button* button)
{
    if (! enabled || button == selectedSegment)
        return;
    // Relies on each button's name being its index.
    const int index = button->getName().getIntValue();
    setSelectedIndex (index);
    if (callback != nullptr)
        callback->segmentChanged (index);
}
