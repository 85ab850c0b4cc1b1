/*
 * Keeps a second listener list in the slider's property set, beside the slider's own list, and
 * walks it when the value box starts editing.
 */
#include "framework-adaptations/SliderEditorListener.h"

namespace
{
    // The list lives in the slider's properties, so it goes with the slider.
    const juce::Identifier listenersKey ("sliderEditorListeners");

    struct Listeners : juce::ReferenceCountedObject
    {
        juce::ListenerList<juce::Slider::Listener> list;
    };

    Listeners* find (juce::Slider& slider)
    {
        // A property that was never set reads as a void var, whose object is null, and the cast
        // then gives null too.
        return dynamic_cast<Listeners*> (slider.getProperties()[listenersKey].getObject());
    }
}

void SliderEditorListener::add (juce::Slider& slider, juce::Slider::Listener* listener)
{
    if (listener == nullptr)
        return;
    auto* listeners = find (slider);
    if (listeners == nullptr)
    {
        listeners = new Listeners();
        // The var takes a reference to the new object, so the property set owns it from here on.
        slider.getProperties().set (listenersKey, juce::var (listeners));
    }
    listeners->list.add (listener);
    slider.addListener (listener);
}

void SliderEditorListener::remove (juce::Slider& slider, juce::Slider::Listener* listener)
{
    if (auto* listeners = find (slider))
        listeners->list.remove (listener);
    slider.removeListener (listener);
}

void SliderEditorListener::editorShown (juce::Slider& slider)
{
    // This extra reference keeps the list alive through the loop when a callback deletes the
    // slider and its properties with it.
    juce::ReferenceCountedObjectPtr<Listeners> listeners (find (slider));
    if (listeners == nullptr)
        return;
    juce::Component::BailOutChecker checker (&slider);
    listeners->list.callChecked (checker, [&slider] (juce::Slider::Listener& l)
                                 {
                                     if (auto* editorListener = dynamic_cast<SliderEditorListener*> (&l))
                                         editorListener->sliderEditorShown (&slider);
                                 });
}
