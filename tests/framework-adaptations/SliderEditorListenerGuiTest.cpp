/*
 * Checks the call order and lifetime rules of slider listeners that also hear when the value
 * editor is shown. Recorders write their names into a shared log, so the order of the log is the
 * order of the calls. The tests call editorShown themselves, so no text editor has to be opened.
 */
#include "framework-adaptations/SliderEditorListener.h"

#include "support/GuiTestSupport.h"

namespace
{
    struct Recorder : SliderEditorListener
    {
        Recorder (juce::StringArray& l, const char* n) : log (l), name (n) {}
        void sliderValueChanged (juce::Slider*) override { log.add (juce::String (name) + " value"); }
        void sliderEditorShown (juce::Slider*) override
        {
            log.add (name);
            // exchange clears the pointer before the delete runs, so a further call cannot delete
            // the slider twice.
            if (victim != nullptr)
                delete std::exchange (victim, nullptr);
        }
        juce::StringArray& log;
        const char* name;
        juce::Slider* victim = nullptr;
    };

    struct PlainListener : juce::Slider::Listener
    {
        int values = 0;
        void sliderValueChanged (juce::Slider*) override { ++values; }
    };
}

TEST (SliderEditorListener, LastAddedFirstAndAlsoAFrameworkListener)
{
    juce::StringArray log;
    juce::Slider slider;
    Recorder a (log, "a"), b (log, "b");
    PlainListener plain;
    SliderEditorListener::add (slider, &a);
    SliderEditorListener::add (slider, &plain); // heard as a framework listener only
    SliderEditorListener::add (slider, &b);
    // A second add neither duplicates this listener nor moves it to the end: b is still heard
    // first.
    SliderEditorListener::add (slider, &a);
    SliderEditorListener::editorShown (slider);
    EXPECT_EQ (log, juce::StringArray ({ "b", "a" }));

    log.clear();
    // Synchronous, so the listeners have been called before the log is compared.
    slider.setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (log, juce::StringArray ({ "b value", "a value" }));
    EXPECT_EQ (plain.values, 1);

    log.clear();
    SliderEditorListener::remove (slider, &b);
    SliderEditorListener::editorShown (slider);
    EXPECT_EQ (log, juce::StringArray ({ "a" }));
}

TEST (SliderEditorListener, StopsWhenTheSliderIsDeleted)
{
    juce::StringArray log;
    auto* slider = new juce::Slider();
    Recorder earlier (log, "earlier"), later (log, "later");
    SliderEditorListener::add (*slider, &earlier);
    SliderEditorListener::add (*slider, &later);
    // This one was added last and so is called first; it deletes the slider in that call, and
    // earlier must then stay silent.
    later.victim = slider;
    SliderEditorListener::editorShown (*slider);
    EXPECT_EQ (log, juce::StringArray ({ "later" }));
}

TEST (SliderEditorListener, ASliderWithoutEditorListenersIsUntouched)
{
    juce::Slider slider;
    SliderEditorListener::editorShown (slider);
    // Asking for the listeners must not create the property as a side effect.
    EXPECT_FALSE (slider.getProperties().contains ("sliderEditorListeners"));
}
