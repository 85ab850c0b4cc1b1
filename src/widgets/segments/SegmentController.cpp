#include "widgets/segments/SegmentController.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/segments/SxSegmentCenterButton.h"
#include "widgets/segments/SxSegmentLeftButton.h"
#include "widgets/segments/SxSegmentRightButton.h"

SegmentController::SegmentController (int s) : style (s) {}

SegmentController::~SegmentController()
{
    segmentButtons.clear();
}

void SegmentController::addSegments (const juce::String& text, int count)
{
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
    return style == 1 ? getWidth() / n : (getWidth() - 10) / n;
}

void SegmentController::buildSegments()
{
    segmentButtons.clear();
    selectedSegment = nullptr;
    background = std::make_unique<juce::Component>();
    addAndMakeVisible (*background);
    setBoundsExpression (*background, "0, 0, parent.width, parent.height");

    const int n = segmentTexts.size();
    const int w = segmentWidth();
    for (int i = 0; i < n; ++i)
    {
        const auto name = juce::String (i);
        SxSegmentButton* button = nullptr;
        if (i == 0)
            button = new SxSegmentLeftButton (name);
        else if (i == n - 1)
            button = new SxSegmentRightButton (name);
        else
            button = new SxSegmentCenterButton (name);
        segmentButtons.add (button);
        button->owner = this;
        button->setTooltip (segmentTooltips.isEmpty() ? defaultTooltip : segmentTooltips[i]);
        background->addAndMakeVisible (button);

        const int x = i * w;
        const int width = n >= 2 && i == n - 1 && x + w < getWidth() ? getWidth() - x : w;
        button->setBounds (x, 0, width, getHeight());
        button->addListener (this);
        button->toFront (false);

        auto* label = new juce::Label ("SxSegmentButtonsLabel", segmentTexts[i]);
        label->setFont (juce::Font ((float) labelFontHeight, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setSize (w - 5, 23);
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        button->addAndMakeVisible (label);
        label->setCentreRelative (0.5f, 0.5f);
    }
    setSelectedIndex (0);
}

void SegmentController::select (SxSegmentButton* target)
{
    if (target == selectedSegment)
        return;
    target->selected = true;
    target->repaint();
    if (selectedSegment != nullptr)
    {
        selectedSegment->selected = false;
        selectedSegment->repaint();
    }
    selectedSegment = target;
}

void SegmentController::setSelectedIndex (int index)
{
    if (segmentButtons.isEmpty())
        return;
    select (segmentButtons[juce::jlimit (0, segmentButtons.size() - 1, index)]);
}

int SegmentController::getSelectedIndex() const
{
    return segmentButtons.indexOf (selectedSegment);
}

void SegmentController::buttonClicked (juce::Button* button)
{
    if (! enabled || button == selectedSegment)
        return;
    const int index = button->getName().getIntValue();
    setSelectedIndex (index);
    if (callback != nullptr)
        callback->segmentChanged (index);
}
