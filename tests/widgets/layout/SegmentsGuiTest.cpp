/*
 * Checks the segment row by itself, then the captioned row that ties it to an int field, and last
 * a column that mixes such a row with sliders. A click goes from the button to the segment
 * controller and its callback; the captioned row writes the field first and then tells its
 * listener. The other way, update reads the field and moves the selection without a report.
 * Segments have to be added and then built before there are buttons to click or measure.
 */
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/segments/SxSegmentCenterButton.h"
#include "widgets/segments/SxSegmentLeftButton.h"
#include "widgets/segments/SxSegmentRightButton.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/simple/SxLabel.h"
#include "widgets/sliders/SxLabelSlider.h"

#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"

namespace
{
    struct IndexLog : SegmentControllerCallback
    {
        juce::Array<int> indexes;
        void segmentChanged (int index) override { indexes.add (index); }
    };

    // Remembers what the bound field held when the owner was told.
    struct Owner : SxControlChangedCallback
    {
        // Keeps a reference, not a copy, so each report records the field as it is at that moment.
        // The field must outlive the owner.
        explicit Owner (const int& f) : field (f) {}
        void controlChanged (juce::Component* source) override
        {
            sources.add (source);
            seen.add (field);
        }
        const int& field;
        juce::Array<juce::Component*> sources;
        juce::Array<int> seen;
    };

    juce::Point<int> centreIn (juce::Component& window, juce::Component& c)
    {
        // Uses the component's current bounds, so call it only after the layout is done.
        return window.getLocalPoint (&c, c.getLocalBounds().getCentre());
    }
}

TEST (SegmentController, SegmentWidthTable)
{
    struct Case
    {
        int style, width, count;
        juce::Array<int> widths;
    };
    // Style 0 fits a width of 10 less, style 1 the whole width, divided and cut to whole pixels:
    // 290 / 3 = 96, 200 / 3 = 66. The last of several takes what is left, 300 - 2 * 96 = 108 or
    // 200 - 2 * 66 = 68. A lone segment gets no remainder: 200 - 10 = 190.
    const Case cases[] = {
        { 0, 300, 3, { 96, 96, 108 } },
        { 1, 300, 3, { 100, 100, 100 } },
        { 1, 200, 3, { 66, 66, 68 } },
        { 0, 200, 1, { 190 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.style) + " " + juce::String (c.width));
        SegmentController control (c.style);
        control.setSize (c.width, 27);
        control.addSegments ({}, c.count);
        control.buildSegments();
        juce::Array<int> widths;
        int x = 0;
        for (auto* b : control.getSegmentButtons())
        {
            // Each button must start where the one before it ended, with no gap or overlap.
            EXPECT_EQ (b->getX(), x);
            widths.add (b->getWidth());
            x += b->getWidth();
        }
        EXPECT_EQ (widths, c.widths);
        EXPECT_EQ (control.getSelectedIndex(), 0);
        // This holds for a count of 1 too: a lone segment is a left button, not a right one.
        EXPECT_NE (dynamic_cast<SxSegmentLeftButton*> (control.getSegmentButtons().getFirst()), nullptr);
    }
}

TEST (SegmentController, TextsKindsAndTooltips)
{
    SegmentController control (1);
    control.setSize (300, 27);
    // Segments added with an empty text show their number counted from 1. The two calls add up, so
    // the row ends with four buttons.
    control.addSegments ({}, 3);
    control.addSegments ("Full", 1);
    control.addSegmentTooltip ("first");
    control.buildSegments();
    const auto& buttons = control.getSegmentButtons();
    juce::StringArray texts;
    for (auto* b : buttons)
    {
        auto* label = dynamic_cast<juce::Label*> (b->getChildComponent (0));
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getName(), "SxSegmentButtonsLabel");
        // Starts as true, so the false below can only come from the call. A label that took clicks
        // would keep them from its button.
        bool self = true, children = true;
        label->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        texts.add (label->getText());
    }
    EXPECT_EQ (texts, juce::StringArray ({ "1", "2", "3", "Full" }));
    EXPECT_NE (dynamic_cast<SxSegmentCenterButton*> (buttons[1]), nullptr);
    EXPECT_NE (dynamic_cast<SxSegmentRightButton*> (buttons[3]), nullptr);
    // The name is the index counted from 0, while the text on this same button is 3.
    EXPECT_EQ (buttons[2]->getName(), "2");
    EXPECT_EQ (buttons[0]->getTooltip(), "first");
    EXPECT_EQ (buttons[1]->getTooltip(), "");
}

TEST (SegmentController, ClicksAndSilentSelection)
{
    GuiTestSupport::TestWindow window (400, 100);
    SegmentController control (1);
    control.setBounds (0, 0, 300, 27);
    window.addAndMakeVisible (control);
    control.addSegments ("x", 3);
    control.buildSegments();
    IndexLog log;
    control.callback = &log;
    const auto& buttons = control.getSegmentButtons();

    window.click (centreIn (window, *buttons[0])); // already selected
    EXPECT_TRUE (log.indexes.isEmpty());
    window.click (centreIn (window, *buttons[2]));
    EXPECT_EQ (log.indexes, juce::Array<int> ({ 2 }));
    EXPECT_TRUE (buttons[2]->selected);
    EXPECT_FALSE (buttons[0]->selected);

    // An index past the end selects the last segment. Going to 0 in between proves it: if 7 were
    // ignored, the selection would stay at 0 and not end at 2. The log does not grow, because
    // selecting from code is silent.
    control.setSelectedIndex (7);
    control.setSelectedIndex (0);
    control.setSelectedIndex (7);
    EXPECT_EQ (control.getSelectedIndex(), 2);
    EXPECT_EQ (log.indexes.size(), 1);

    control.setEnabled (false); // gates clicks only
    window.click (centreIn (window, *buttons[1]));
    EXPECT_EQ (log.indexes.size(), 1);
    // The controller's setEnabled leaves JUCE's own enabled flag alone, so the row is not disabled
    // as a component.
    EXPECT_TRUE (control.juce::Component::isEnabled());
    window.removeChildComponent (&control);
}

TEST (SegmentController, DisabledAncestorDimsAllButASelectedRightSegment)
{
    juce::Component holder;
    holder.setSize (300, 27);
    SegmentController control (1);
    control.setBounds (0, 0, 300, 27);
    holder.addAndMakeVisible (control);
    control.addSegments ("", 2);
    control.buildSegments();
    // The parent is disabled, not the control, so the buttons have to notice it through their
    // ancestors.
    holder.setEnabled (false);

    const auto fillAlpha = [] (juce::Component& button)
    {
        // The button is drawn alone on a transparent image, so the alpha read is what the button
        // itself painted.
        const auto image = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
        return (int) image.getPixelAt (button.getWidth() / 2, 4).getAlpha();
    };
    auto& left = *control.getSegmentButtons()[0];
    auto& right = *control.getSegmentButtons()[1];
    // 0.4 * 255 = 102.
    EXPECT_NEAR (fillAlpha (left), 102, 8); // selected, at 0.4
    control.setSelectedIndex (1);
    EXPECT_NEAR (fillAlpha (right), 255, 2); // selected right segment: opaque
    holder.setEnabled (true);
    EXPECT_NEAR (fillAlpha (right), 255, 2);
}

TEST (SxLabelSegmentController, BindingAndReporting)
{
    GuiTestSupport::TestWindow window (400, 100);
    int field = 2;
    SxLabelSegmentController row ("fillStyle", "Fill Style", &field, 0, false);
    row.setBounds (0, 0, 300, 53);
    window.addAndMakeVisible (row);
    row.addSegments ("Full", 1);
    row.addSegments ("Blank", 1);
    row.addSegments ("Selective Mask", 1);
    row.buildSegments();
    Owner owner (field);
    row.listener = &owner;

    // 8 pixels are kept free on the left, 300 - 8 = 292, and the caption has the 20 above.
    EXPECT_EQ (row.segmentController->getBounds(), juce::Rectangle<int> (8, 20, 292, 27));
    EXPECT_EQ (row.segmentController->getName(), "presetSegmentController");
    // Reads 2 from the field and selects it. The owner hears nothing, or loading values would look
    // like edits by the user.
    row.update();
    EXPECT_EQ (row.segmentController->getSelectedIndex(), 2);
    EXPECT_TRUE (owner.sources.isEmpty());

    window.click (centreIn (window, *row.segmentController->getSegmentButtons()[0]));
    EXPECT_EQ (field, 0);
    EXPECT_EQ (owner.seen, juce::Array<int> ({ 0 })); // written before the owner heard
    EXPECT_EQ (owner.sources, juce::Array<juce::Component*> ({ &row }));

    // Without a listener a click must still write the field.
    row.listener = nullptr;
    window.click (centreIn (window, *row.segmentController->getSegmentButtons()[1]));
    EXPECT_EQ (field, 1);
    window.removeChildComponent (&row);
}

TEST (SxLabelSegmentController, UnboundRowOnlyReports)
{
    // Only gives the owner something to refer to; the row never gets its address.
    int untouched = 7;
    SxLabelSegmentController row ("choice", "Choice", nullptr, 0, true);
    row.setSize (300, 53);
    row.addSegments ("", 2);
    row.buildSegments();
    Owner owner (untouched);
    row.listener = &owner;
    // Calls the segment callback directly, as no window is needed to test the report.
    row.segmentChanged (1);
    EXPECT_EQ (row.getCurrentIndex(), 1);
    EXPECT_EQ (owner.sources.size(), 1);
    // With no field to read, update falls back to index 0 and drops the choice made above.
    row.update();
    EXPECT_EQ (row.getCurrentIndex(), 0);
    EXPECT_EQ (row.segmentController->getSelectedIndex(), 0);
    EXPECT_EQ (row.segmentController->getHeight(), 22); // compact
}

TEST (SxLabelSegmentController, CaptionBesideTheSegments)
{
    int field = 0;
    SxLabelSegmentController row ("choice", "Style", &field, 1, false);
    juce::Component page;
    page.setSize (300, 60);
    page.addAndMakeVisible (row);
    row.setBounds (0, 0, 300, 30);
    // The text width depends on the font, so it is asked for instead of written as a number. The
    // segments start 5 pixels after it and take the rest of the row.
    const int w = row.label->getTextWidth();
    EXPECT_EQ (row.label->getPosition(), juce::Point<int> (0, 3));
    EXPECT_EQ (row.segmentController->getBounds(), juce::Rectangle<int> (w + 5, 0, 300 - w - 5, 27));
}

TEST (KitSlidersPicture, ColumnWithSlidersAndSegmentRow)
{
    float thickness = 0.35f, detail = 0.8f, glaze = 0.5f;
    int fill = 1;
    struct Page : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (39, 39, 39)); }
    } page;
    page.setSize (300, 280);
    auto* column = new SxLayoutComponent (false, true);
    page.addAndMakeVisible (column);
    column->setBounds (page.getLocalBounds());

    auto* a = new SxLabelSlider ("brushThicknessSlider", &page, "Brush Thickness", 0);
    auto* b = new SxLabelSlider ("paintDetailSlider", &page, "Detail", 1);
    auto* c = new SxLabelSlider ("glazeSlider", &page, "Glaze (off)", 0);
    a->setValuePointer (&thickness);
    b->setValuePointer (&detail);
    c->setValuePointer (&glaze);
    c->setSliderEnabled (false);
    auto* segments = new SxLabelSegmentController ("fillStyle", "Fill Style", &fill, 0, false);
    segments->setSize (279, 53);
    // The casts give the list one common type, without which the loop would not compile.
    for (auto* s : { (juce::Component*) a, (juce::Component*) b, (juce::Component*) c, (juce::Component*) segments })
        column->addControl (s, false);
    column->refreshLayout();
    segments->addSegments ("Full", 1);
    segments->addSegments ("Blank", 1);
    segments->addSegments ("Selective Mask", 1);
    segments->buildSegments();
    // Comes after the value pointers are set and the segments are built, so the fields can show in
    // the controls.
    column->update();

    EXPECT_FLOAT_EQ ((float) a->slider->getValue(), 0.35f);
    EXPECT_EQ (segments->segmentController->getSelectedIndex(), 1);
    const auto image = page.createComponentSnapshot (page.getLocalBounds(), true, 2.0f);
    EXPECT_TRUE (writeReviewPng (image, "kit-sliders-column.png"));
    // The page does not own its children, so the column is deleted by hand, after the picture is
    // taken.
    delete column;
}
