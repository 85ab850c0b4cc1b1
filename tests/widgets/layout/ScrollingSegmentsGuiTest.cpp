/*
 * Checks a row of equally wide segments inside a scroller: centred when it fits, otherwise flanked
 * by arrows that show only where there is more to see. A shared builder sizes the control, adds
 * the segments and lays them out. The tests then read bounds and arrow visibility, or click
 * through a window and compare what the callback logged.
 */
#include "widgets/layout/SxScroller.h"
#include "widgets/segments/SxScrollingSegmentController.h"

#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"

namespace
{
    struct IndexLog : SegmentControllerCallback
    {
        juce::Array<int> indexes;
        void segmentChanged (int index) override { indexes.add (index); }
    };

    // Built as the crop panel builds its aspect choice.
    void build (SxScrollingSegmentController& control, int width, int count)
    {
        control.segmentWidth = 100;
        control.setSize (width, 27);
        for (int i = 0; i < count; ++i)
            control.addSegment (i == 0 ? "Custom" : (i == 1 ? "Square" : "Wide " + juce::String (i)));
        control.buildSegments();
        // The size was set before there were any segments, so the layout is run again by hand now
        // that they exist.
        control.resized();
    }
}

TEST (SxScrollingSegmentController, ShortStripIsCentredWithoutArrows)
{
    SxScrollingSegmentController control (1);
    build (control, 400, 2);
    auto* scroller = control.getScroller();
    EXPECT_EQ (scroller->getName(), "SxScrollingSegementControllerScroller");
    EXPECT_EQ (scroller->getComponentID(), "PresetScrollerComponent");
    EXPECT_EQ (control.getInnerRow()->getWidth(), 200);
    // Two segments of 100 make 200, and (400 - 200) / 2 gives x 100.
    EXPECT_EQ (scroller->getBounds(), juce::Rectangle<int> (100, 0, 200, 27));
    EXPECT_FALSE (control.getLeftArrow()->isVisible());
    EXPECT_FALSE (control.getRightArrow()->isVisible());
    EXPECT_EQ (control.getSegmentButtons()[1]->getBounds(), juce::Rectangle<int> (100, 0, 100, 27));
}

TEST (SxScrollingSegmentController, LongStripShowsTheArrowsThatLeadSomewhere)
{
    SxScrollingSegmentController control (0);
    build (control, 400, 10);
    auto* scroller = control.getScroller();
    // Ten segments need 1000 pixels and do not fit, so 30 is kept free on each side: 400 - 2 * 30
    // = 340.
    EXPECT_EQ (scroller->getBounds(), juce::Rectangle<int> (30, 0, 340, 27));
    EXPECT_FALSE (control.getLeftArrow()->isVisible());
    EXPECT_TRUE (control.getRightArrow()->isVisible());

    // Content width less view width is the furthest position, so nothing is left to the right and
    // the arrows swap.
    scroller->setViewPosition (scroller->getViewedComponent()->getWidth() - scroller->getViewWidth(), 0);
    control.resized();
    EXPECT_TRUE (control.getLeftArrow()->isVisible());
    EXPECT_FALSE (control.getRightArrow()->isVisible());
}

TEST (SxScrollingSegmentController, ClicksReportEvenTheSelectedSegment)
{
    GuiTestSupport::TestWindow window (500, 100);
    SxScrollingSegmentController control (1);
    window.addAndMakeVisible (control);
    control.setTopLeftPosition (0, 0);
    build (control, 400, 2);
    IndexLog log;
    control.callback = &log;
    auto* first = control.getSegmentButtons()[0];
    // Worked out after build, since the button has no place in the window before that.
    const auto at = window.getLocalPoint (first, first->getLocalBounds().getCentre());
    window.click (at);
    window.click (at);
    EXPECT_EQ (log.indexes, juce::Array<int> ({ 0, 0 }));

    control.setSelectedIndex (5); // ignored
    EXPECT_EQ (control.getSelectedIndex(), 0);
    // Selecting from code is silent, so the log keeps its two entries.
    control.setSelectedIndex (1);
    EXPECT_EQ (control.getSelectedIndex(), 1);
    EXPECT_EQ (log.indexes.size(), 2);

    control.setEnabled (false);
    window.click (at);
    EXPECT_EQ (log.indexes.size(), 2);
    window.removeChildComponent (&control);
}

TEST (SxScrollingSegmentController, ReviewPicture)
{
    struct Page : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (39, 39, 39)); }
    } page;
    page.setSize (300, 80);
    SxScrollingSegmentController centred (1), long_ (0);
    page.addAndMakeVisible (centred);
    page.addAndMakeVisible (long_);
    centred.setTopLeftPosition (0, 8);
    long_.setTopLeftPosition (0, 44);
    // Two segments take 200 of the 300 pixels and fit, while six take 600 and need an arrow, so
    // one picture shows both layouts.
    build (centred, 300, 2);
    build (long_, 300, 6);
    long_.setSelectedIndex (1);
    EXPECT_TRUE (long_.getRightArrow()->isVisible());
    EXPECT_TRUE (writeReviewPng (page.createComponentSnapshot (page.getLocalBounds(), true, 2.0f),
                                 "kit-scrolling-segments.png"));
}
