/*
 * Checks which mouse presses count as the start of a slider drag. Real components sit in a test
 * window, a listener on the window passes their presses to pressStartsSliderDrag, and the loop
 * compares the recorded answer with the expected one.
 */
#include "framework-adaptations/SliderDragPress.h"

#include "support/GuiTestSupport.h"

namespace
{
    // Hears the presses of a panel's children, as a drag-scrolling column does.
    struct PressRecorder : juce::MouseListener
    {
        juce::Array<bool> startsDrag;
        void mouseDown (const juce::MouseEvent& e) override { startsDrag.add (pressStartsSliderDrag (e)); }
    };
}

TEST (SliderDragPress, OnlyAPressThatDragsASliderCounts)
{
    GuiTestSupport::TestWindow window (400, 200);
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    juce::Slider emptyRange (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    juce::TextButton button ("b");
    slider.setRange (0.0, 1.0);
    // Start equals end, so there is no other value to drag to.
    emptyRange.setRange (0.5, 0.5);
    slider.setBounds (0, 0, 300, 30);
    emptyRange.setBounds (0, 50, 300, 30);
    button.setBounds (0, 100, 100, 30);
    window.addAndMakeVisible (slider);
    window.addAndMakeVisible (emptyRange);
    window.addAndMakeVisible (button);
    PressRecorder recorder;
    // true asks for the events of nested children too; without it, presses on the sliders and the
    // button would not reach the recorder.
    window.addMouseListener (&recorder, true);

    struct Case
    {
        const char* name;
        juce::Point<int> at;
        juce::ModifierKeys mods;
        bool sliderEnabled;
        bool expected;
    };
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // Points are in window coordinates: { 290, 15 } hits the value box at the right end of the 300
    // wide slider, { 100, 65 } the slider spanning y 50 to 80.
    const Case cases[] = {
        { "slider track", { 100, 15 }, left, true, true },
        { "disabled slider", { 100, 15 }, left, false, false },
        { "pop-up menu click", { 100, 15 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), true, false },
        { "value box", { 290, 15 }, left, true, false },
        { "empty range", { 100, 65 }, left, true, false },
        { "button", { 50, 115 }, left, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        slider.setEnabled (c.sliderEnabled);
        recorder.startsDrag.clear();
        window.press (c.at, c.mods);
        window.release (c.at);
        ASSERT_EQ (recorder.startsDrag.size(), 1);
        EXPECT_EQ (recorder.startsDrag[0], c.expected);
    }
    // The recorder is destroyed before the window, which must not keep a pointer to it.
    window.removeMouseListener (&recorder);
}
