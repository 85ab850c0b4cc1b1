/*
 * Builds a strip of segment buttons inside a scroller and tracks which one is selected.
 * buildSegments creates the parts under background, and resized decides from the row's width
 * whether the strip is centred or scrolls between two arrows. Clicks from arrows and segments meet
 * in buttonClicked, which either scrolls or moves the selection and tells the callback. The part
 * pointers are raw, so callers must fetch them again after a rebuild.
 */
#include "widgets/segments/SxScrollingSegmentController.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/layout/SxScroller.h"

namespace
{
    constexpr int arrowWidth = 30;
}

SxScrollingSegmentController::SxScrollingSegmentController (int s) : style (s) {}

SxScrollingSegmentController::~SxScrollingSegmentController()
{
    // A juce::Component does not delete its children when destroyed, so they are deleted here
    // before background goes.
    if (background != nullptr)
        background->deleteAllChildren();
}

void SxScrollingSegmentController::addSegment (const juce::String& text)
{
    segmentTexts.add (text);
}

juce::ImageButton* SxScrollingSegmentController::makeArrow (const char* name, const char* image, const char* pressedImage)
{
    auto* arrow = new juce::ImageButton (name);
    const auto normal = KitArtwork::load (image);
    const auto pressed = KitArtwork::load (pressedImage);
    arrow->setImages (true, true, true, normal, 1.0f, juce::Colours::transparentBlack, pressed, 1.0f,
                      juce::Colours::transparentBlack, pressed, 1.0f, juce::Colours::transparentBlack);
    // Added hidden: resized is what shows an arrow.
    background->addChildComponent (arrow);
    arrow->addListener (this);
    return arrow;
}

void SxScrollingSegmentController::addDecoration (const char* image, const juce::String& expression)
{
    auto* decoration = new juce::ImageComponent();
    decoration->setImage (KitArtwork::load (image), juce::RectanglePlacement::stretchToFit);
    decoration->setInterceptsMouseClicks (false, false);
    background->addAndMakeVisible (decoration);
    setBoundsExpression (*decoration, expression);
}

void SxScrollingSegmentController::buildSegments()
{
    if (background != nullptr)
        background->deleteAllChildren();
    // These pointers refer to the buttons of the previous build; clearing selectedSegment as well
    // keeps moveSelection from touching an old one.
    segmentButtons.clear();
    selectedSegment = nullptr;

    // The height goes into the expressions below as a plain number, so the decorations and arrows
    // keep the height of the build while the decorations' widths follow the parent.
    const int h = getHeight();
    const int n = segmentTexts.size();
    const auto heightText = juce::String (h);

    background = std::make_unique<juce::Component>();
    addAndMakeVisible (*background);
    setBoundsExpression (*background, "0, 0, left + parent.width, top + parent.height");

    scroller = new SxScroller ("SxScrollingSegementControllerScroller");
    scroller->setComponentID ("PresetScrollerComponent");
    background->addAndMakeVisible (scroller);
    scroller->setInterceptsMouseClicks (true, true);
    setBoundsExpression (*scroller, "40, 0, left + parent.width-80, top + parent.height");
    scroller->setScrollBarsShown (false, true);
    scroller->setScrollBarThickness (0);
    scroller->horizontal = true;
    scroller->callback = this;
    // Keeps the strip in front of the decorations and arrows, which are added to background after
    // it.
    scroller->setAlwaysOnTop (true);

    innerRow = new juce::Component();
    scroller->setViewedComponent (innerRow, true);
    // Sized once, not by an expression: a positioner would put the row back at 0 on every scroll.
    innerRow->setSize (segmentWidth * n, scroller->getHeight());
    innerRow->addMouseListener (scroller, true); // a drag on a segment scrolls the strip
    innerRow->setVisible (true);

    addDecoration ("scrollsegment_topline_png", "1, 0, left + parent.width - 2, top + 2");
    addDecoration ("scrollsegment_background_png", "1, 0, left + parent.width - 2, top + " + heightText);
    addDecoration ("scrollsegment_underline_png", "1, 0 + " + heightText + ", left + parent.width - 2, top + 2");

    leftArrow = makeArrow ("leftArrowButton", "chevron_left_png", "chevron_left_pressed_png");
    setBoundsExpression (*leftArrow, "0, 0, left + 30, top + " + heightText);
    rightArrow = makeArrow ("rightArrowButton", "chevron_right_png", "chevron_right_pressed_png");
    setBoundsExpression (*rightArrow, "parent.width-30, 0, left + 30, top + " + heightText);

    for (int i = 0; i < n; ++i)
    {
        auto* button = SxSegmentButton::forSegment (i, n);
        segmentButtons.add (button);
        button->owner = this;
        innerRow->addAndMakeVisible (button);
        // Bounds come before the label, which centres itself on the button's size. At 50 pixels
        // per segment, index 2 starts at 100.
        button->setBounds (i * segmentWidth, 0, segmentWidth, h);
        button->addListener (this);
        button->toFront (false);
        button->addCentredLabel (segmentTexts[i], segmentWidth, 12.0f);
    }

    if (style != 0)
    {
        // Four segments of 50 give a total of 200: in a 300-pixel control the scroller runs from
        // 150 - 100 = 50 to 250. The next resized replaces this expression.
        const double total = (double) (n * segmentWidth);
        setBoundsExpression (*scroller, juce::String::formatted ("(parent.width / 2) - %f, 0, left + %f, top + parent.height",
                                                                 total / 2.0, total));
    }
    setSelectedIndex (0);
}

void SxScrollingSegmentController::resized()
{
    if (background == nullptr)
        return;
    background->setBounds (getLocalBounds());
    const int rowWidth = innerRow->getWidth();
    const auto heightText = juce::String (scroller->getHeight());
    // The 60 pixels are the two 30-pixel arrow areas. In a 300-pixel control a 200-pixel row is
    // below 240 and gets centred; a row of 240 or more gets the space from 30 to 270.
    if (rowWidth < getWidth() - 60)
    {
        leftArrow->setVisible (false);
        rightArrow->setVisible (false);
        // Centred on the row's width (the expression language has no "own width").
        setBoundsExpression (*scroller, "(parent.width / 2) - (" + juce::String (rowWidth) + " / 2), 0, left + "
                                            + juce::String (rowWidth) + ", top + " + heightText);
        return;
    }
    const auto visible = scroller->getViewArea();
    // An arrow shows when the row continues past that side of the view: 0 to 240 of a 400-pixel
    // row shows the right one alone.
    rightArrow->setVisible (visible.getRight() < rowWidth);
    leftArrow->setVisible (visible.getX() != 0);
    setBoundsExpression (*scroller, "30, 0, left + parent.width-60, top + " + heightText);
}

void SxScrollingSegmentController::setSelectedIndex (int index)
{
    if (juce::isPositiveAndBelow (index, segmentButtons.size()))
        SxSegmentButton::moveSelection (selectedSegment, segmentButtons.getUnchecked (index));
}

int SxScrollingSegmentController::getSelectedIndex() const
{
    // Gives -1 when the strip is unbuilt or empty, since the list then holds no button to match.
    return segmentButtons.indexOf (selectedSegment);
}

void SxScrollingSegmentController::buttonClicked (juce::Button* button)
{
    // Also stops the arrows, so a gated strip does not page.
    if (! enabled)
        return;
    if (button == leftArrow || button == rightArrow)
    {
        // A page of the strip in the arrow's direction.
        const auto view = scroller->getViewArea();
        const int step = button == leftArrow ? -view.getWidth() : view.getWidth();
        scroller->animateScrollTo ({ view.getX() + step, 0 }, false, true);
        return;
    }
    // forSegment named the button with its index, so the name leads back to it. The selection
    // moves before the callback, which can then read it from getSelectedIndex.
    const int index = button->getName().getIntValue();
    setSelectedIndex (index);
    if (callback != nullptr)
        callback->segmentChanged (index);
}
