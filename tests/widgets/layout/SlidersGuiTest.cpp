/*
 * Checks the sliders from text conversion up to captioned rows. A slider is bound to a float
 * field: update copies the field into the slider silently, and a finished drag or typed value
 * writes the field before any listener is told. Drag reports arrive through the message loop, so
 * those tests pump it before looking, while a typed value is reported within the call. The rest
 * compares drawn pixels, wheel handling and row layout.
 */
#include "widgets/simple/SxLabel.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/sliders/SxSliderLookAndFeel.h"

#include "support/GuiTestSupport.h"
#include "support/FakeMainComponent.h"

namespace
{
    // Records what the bound field held each time a listener heard of a change.
    struct FieldWatcher : SliderEditorListener
    {
        // Refers to the live field, so what it records shows whether the field was already written
        // when the report came.
        explicit FieldWatcher (const float& f) : field (f) {}
        void sliderValueChanged (juce::Slider*) override { seen.add (field); }
        void sliderEditorShown (juce::Slider*) override { ++editorsShown; }
        const float& field;
        juce::Array<float> seen;
        int editorsShown = 0;
    };

    void deliverAsyncMessages()
    {
        // Runs the message loop for 30 ms so that queued notifications arrive. Checks that nothing
        // was reported need this too, or they would pass simply because the report was still
        // waiting.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    juce::Colour opaquePixel (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y);
    }

    bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
    {
        // Compares red, green and blue only; a difference in alpha goes unnoticed.
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }
}

TEST (SxSliderBase, ValueTextTable)
{
    struct Case
    {
        double minimum, maximum, value;
        const char* suffix;
        const char* expected;
    };
    // A maximum below 3 shows the value in hundredths, so 1.5 of 2.99 reads 150, while from 3.0 on
    // it is a plain whole number and 1.23 reads 1. Halves go to the even neighbour: 12.5 becomes
    // 12 and 37.5 becomes 38.
    const Case cases[] = {
        { 0.0, 1.0, 0.5, "", "50" },      { 0.0, 1.0, 0.125, "", "12" },  { 0.0, 1.0, 0.375, "", "38" },
        { 0.0, 2.0, 1.23, "", "123" },    { 0.0, 2.99, 1.5, "", "150" },  { 0.0, 3.0, 1.23, "", "1" },
        { 10.0, 175.0, 40.0, "", "40" },  { 0.0, 1.0, 0.8, "%", "80%" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.minimum) + ".." + juce::String (c.maximum) + " at " + juce::String (c.value));
        SxSliderBase slider ("s");
        slider.setRange (c.minimum, c.maximum);
        slider.setTextValueSuffix (c.suffix);
        EXPECT_EQ (slider.getTextFromValue (c.value), juce::String (c.expected));
    }
}

TEST (SxSliderBase, TypedTextTable)
{
    struct Case
    {
        const char* text;
        double maximum;
        const char* suffix;
        double expected;
    };
    // Leading spaces and plus signs are skipped, anything after the digits is dropped, and text
    // without a number counts as 0. The scale is undone as it was applied: 25 becomes 0.25 with a
    // maximum of 1, but 40 stays 40 with 175.
    const Case cases[] = {
        { "+ 25", 1.0, "", 0.25 }, { "25abc", 1.0, "", 0.25 }, { "abc", 1.0, "", 0.0 },
        { "40%", 1.0, "%", 0.4 },  { "  ++ 7", 1.0, "", 0.07 }, { "40", 175.0, "", 40.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        SxSliderBase slider ("s");
        slider.setRange (0.0, c.maximum);
        slider.setTextValueSuffix (c.suffix);
        EXPECT_NEAR (slider.getValueFromText (c.text), c.expected, 1e-9);
    }
}

TEST (SxSlider, UpdateIsSilentAndShowsTheRangeEndForAnOutsideValue)
{
    float field = 0.3f;
    SxSlider slider ("brushThicknessSlider", nullptr);
    FieldWatcher watcher (field);
    slider.addSliderListener (&watcher);
    slider.setValuePointer (&field);
    slider.update();
    deliverAsyncMessages();
    // The tolerance covers the step from float to double, as 0.3f is not exactly 0.3.
    EXPECT_NEAR (slider.slider->getValue(), 0.3, 1e-6);
    EXPECT_TRUE (watcher.seen.isEmpty());

    // The slider can only show its end, 1.0, but the field must keep 1.7: merely showing a value
    // may not change it.
    field = 1.7f;
    slider.update();
    EXPECT_DOUBLE_EQ (slider.slider->getValue(), 1.0);
    EXPECT_FLOAT_EQ (field, 1.7f);
    EXPECT_EQ (slider.slider->getName(), "brushThicknessSlider");
}

TEST (SxSlider, DragWritesTheFieldOnReleaseBeforeTheListenersHearIt)
{
    GuiTestSupport::TestWindow window (400, 100);
    float field = 0.5f;
    SxSlider slider ("paintDetailSlider", &window);
    slider.setBounds (0, 0, 305, 30);
    window.addAndMakeVisible (slider);
    slider.setValuePointer (&field);
    slider.update();
    FieldWatcher first (field), second (field);
    slider.addSliderListener (&first);
    slider.addSliderListener (&second);
    slider.addSliderListener (&first); // once only

    auto* inner = slider.slider;
    ASSERT_EQ (inner->getWidth(), 300);
    ASSERT_EQ (inner->getHeight(), 20);
    // Takes the x from the slider's own value mapping, so the test does not depend on the knob
    // size; y 10 is the middle of the 20-pixel height.
    const auto at = [inner] (double v) { return juce::Point<int> (juce::roundToInt (inner->getPositionOfValue (v)), 10); };

    window.press (at (0.5));
    window.drag (at (0.6));
    window.drag (at (0.7));
    deliverAsyncMessages();
    // The slider has moved but the field still holds 0.5 and nobody was told, even with the
    // message loop run.
    EXPECT_FLOAT_EQ (field, 0.5f);
    EXPECT_TRUE (first.seen.isEmpty());
    EXPECT_NEAR (inner->getValue(), 0.7, 0.011);

    window.release (at (0.7));
    EXPECT_NEAR (field, 0.7f, 0.011f); // written at once
    deliverAsyncMessages();
    // One report each, although the first watcher was added twice and the drag had two steps.
    ASSERT_EQ (first.seen.size(), 1);
    ASSERT_EQ (second.seen.size(), 1);
    EXPECT_FLOAT_EQ (first.seen[0], field);
    EXPECT_FLOAT_EQ (second.seen[0], field);

    // Press and release without a change: nothing.
    window.press (at (inner->getValue()));
    window.release (at (inner->getValue()));
    deliverAsyncMessages();
    EXPECT_EQ (first.seen.size(), 1);
}

TEST (SxSlider, WithoutAPopupParentTheValuePopupShowsInTheMainComponent)
{
    GuiTestSupport::TestWindow window (400, 100);
    FakeMainComponent app;
    app.setBounds (window.getLocalBounds());
    window.addAndMakeVisible (app);
    // Installed before the slider is made, which gets no pop-up parent of its own and has to find
    // the main component here. It is uninstalled again below, because app is a local that soon
    // goes away.
    AppServices::install (&app);
    auto slider = std::make_unique<SxSlider> ("s", nullptr);
    slider->setBounds (0, 0, 305, 30);
    app.addAndMakeVisible (*slider);
    // Counted with the slider already added, so the one extra child can only be the pop-up.
    const int before = app.getNumChildComponents();

    const auto from = juce::Point<int> (juce::roundToInt (slider->slider->getPositionOfValue (0.5)), 10);
    window.press (from);
    window.drag (from.translated (30, 0));
    EXPECT_EQ (app.getNumChildComponents(), before + 1); // the value pop-up
    window.release (from.translated (30, 0));
    AppServices::install (nullptr);
    window.removeChildComponent (&app);
}

TEST (SxSlider, EditingTheValueBoxReachesEditorListenersLastAddedFirst)
{
    GuiTestSupport::TestWindow window (400, 100);
    float field = 0.2f;
    SxSlider slider ("opacity", &window);
    slider.setBounds (0, 0, 305, 30);
    window.addAndMakeVisible (slider);
    // The value box must exist for its editor to open.
    slider.slider->setTextBoxStyle (juce::Slider::TextBoxRight, false, 40, 20);
    slider.setValuePointer (&field);

    juce::StringArray order;
    struct Named : SliderEditorListener
    {
        Named (juce::StringArray& o, const char* n) : log (o), name (n) {}
        void sliderValueChanged (juce::Slider*) override {}
        void sliderEditorShown (juce::Slider*) override { log.add (name); }
        juce::StringArray& log;
        const char* name;
    } a (order, "a"), b (order, "b");
    slider.addSliderListener (&a);
    slider.addSliderListener (&b);
    FieldWatcher typed (field);
    slider.addSliderListener (&typed);

    slider.slider->showTextBox();
    // The watcher called typed was added last of all but writes no name, so only b and a appear.
    EXPECT_EQ (order, juce::StringArray ({ "b", "a" }));
    EXPECT_EQ (typed.editorsShown, 1);

    // A typed value is applied at once: field first, then the listeners, in the same call.
    juce::Label* box = nullptr;
    // The slider does not hand out its value box, so it is found among the children by type.
    for (auto* child : slider.slider->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    ASSERT_NE (box, nullptr);
    ASSERT_NE (box->getCurrentTextEditor(), nullptr);
    box->getCurrentTextEditor()->setText ("25");
    // False means the typed text is kept, not discarded, so this is what applies the 25 as 0.25.
    // No message loop is run before the check, which proves the report came within the call.
    box->hideEditor (false);
    ASSERT_EQ (typed.seen.size(), 1);
    EXPECT_FLOAT_EQ (typed.seen[0], 0.25f);
}

TEST (SxSliderLookAndFeel, TrackFillAndKnobProbes)
{
    struct Case
    {
        bool enabled;
        juce::Colour fill, track;
        int knobAlphaMin, knobAlphaMax;
    };
    // The disabled knob is about half transparent, with an alpha near 127; the ranges leave room
    // for smoothed edges.
    const Case cases[] = {
        { true, SxSliderLookAndFeel::fillColour, SxSliderLookAndFeel::trackColour, 240, 255 },
        { false, SxSliderLookAndFeel::disabledFillColour, SxSliderLookAndFeel::disabledTrackColour, 110, 145 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.enabled ? "enabled" : "disabled");
        SxSliderBase slider ("s");
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, 1.0);
        slider.setBounds (0, 0, 200, 10);
        // At 0.5 the knob is in the middle, so a probe 20 pixels from the left end hits the fill
        // and one 20 from the right end hits the bare track.
        slider.setValue (0.5, juce::dontSendNotification);
        slider.setSliderEnabled (c.enabled);
        const auto image = slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);

        const int left = juce::roundToInt (slider.getPositionOfValue (0.0));
        const int right = juce::roundToInt (slider.getPositionOfValue (1.0));
        const int thumb = juce::roundToInt (slider.getPositionOfValue (0.5));
        const int lineRow = 3; // the 2-pixel line's top is the middle less 2
        // r = 5: the line reaches 2.5 pixels beyond both ends.
        EXPECT_EQ (image.getPixelAt (left - 4, lineRow).getAlpha(), 0);
        // The line starts at left - 2.5 and so covers half of this pixel, which gives an alpha
        // near 127; the pixel before it stays empty. The right end mirrors this at right + 2.
        EXPECT_GT (image.getPixelAt (left - 3, lineRow).getAlpha(), 60);
        EXPECT_TRUE (near (opaquePixel (image, left + 20, lineRow), c.fill));
        EXPECT_TRUE (near (opaquePixel (image, right - 20, lineRow), c.track));
        EXPECT_GT (image.getPixelAt (right + 2, lineRow).getAlpha(), 60);
        EXPECT_EQ (image.getPixelAt (right + 4, lineRow).getAlpha(), 0);
        // The line fills rows 3 and 4, so row 5 must be clear.
        EXPECT_EQ (image.getPixelAt (left + 20, lineRow + 2).getAlpha(), 0);

        const int knobAlpha = image.getPixelAt (thumb, 2).getAlpha();
        EXPECT_GE (knobAlpha, c.knobAlphaMin);
        EXPECT_LE (knobAlpha, c.knobAlphaMax);
    }
}

TEST (SxSliderLookAndFeel, WheelOverTheValueBoxChangesNothing)
{
    GuiTestSupport::TestWindow window (400, 100);
    SxSliderBase slider ("s");
    slider.setRange (0.0, 1.0, 0.01);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 60, 20);
    slider.setBounds (0, 0, 300, 30);
    window.addAndMakeVisible (slider);
    slider.setScrollWheelEnabled (true); // even a wheel-enabled slider never hears its box's wheel
    const juce::MouseWheelDetails wheel { 0.0f, 0.5f, false, false, false };
    // The box takes the last 60 of 300 pixels, from x 240, so x 270 is over its middle. The event
    // enters through the window's peer and takes the normal route to whatever component is there.
    window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, { 270.0f, 15.0f },
                                        juce::Time::currentTimeMillis(), wheel);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.5);
}

TEST (SxLabelSlider, RowHeightsAndSliderPlacement)
{
    juce::Component page;
    page.setSize (300, 200);
    auto tall = std::make_unique<SxLabelSlider> ("brushThicknessSlider", &page, "Brush Thickness", 0);
    auto compact = std::make_unique<SxLabelSlider> ("paintDetailSlider", &page, "Detail", 1);
    page.addAndMakeVisible (*tall);
    page.addAndMakeVisible (*compact);

    EXPECT_EQ (tall->getBounds(), juce::Rectangle<int> (0, 0, 300, 44));
    // The slider starts 5 pixels in and takes the rest, 300 - 5 = 295, and 10 + 34 ends at the
    // row's height of 44.
    EXPECT_EQ (tall->slider->getBounds(), juce::Rectangle<int> (5, 10, 295, 34));
    EXPECT_EQ (tall->label->getBounds(), juce::Rectangle<int> (0, 0, 190, 23));

    EXPECT_EQ (compact->getHeight(), 34);
    const int captionEnd = compact->label->getTextWidth();
    // Makes sure the caption has a real width; with 0 the bounds check below would pass without
    // proving that the slider starts after the text.
    EXPECT_GT (captionEnd, 5);
    EXPECT_EQ (compact->slider->getBounds(), juce::Rectangle<int> (captionEnd, 2, 300 - captionEnd, 34));
    EXPECT_EQ (compact->label->getPosition(), juce::Point<int> (0, 5));

    // The caption lets clicks through to the row.
    EXPECT_EQ (tall->getComponentAt (20, 5), tall.get());
}
