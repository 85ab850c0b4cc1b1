#pragma once

#include "framework-adaptations/SliderEditorListener.h"
#include "widgets/core/SxComponent.h"
#include "widgets/sliders/SxSliderBase.h"

/** The kit slider container: one SxSliderBase of the same name, 20 pixels high and 5 narrower than the
    container, range 0 to 1 in steps of 0.01, starting at 0.5, no value box, a value pop-up while
    dragging, and change notification only on release (the bound field first, then the listeners).

    A panel builder binds it (setValuePointer), adds its owner as listener, sets the tooltip and range
    on slider, adds it to the page and calls update once the page is complete. */
class SxSlider : public SxComponent,
                 public SliderEditorListener
{
public:
    /** popupParent shows the value pop-up; nullptr means the main application component. */
    SxSlider (const juce::String& name, juce::Component* popupParent);
    ~SxSlider() override;

    void setValuePointer (float* field) noexcept { slider->setValuePointer (field); }

    /** Re-reads the bound field without notification. */
    void update() override;

    /** Adds a listener of the inner slider (once); SliderEditorListeners also hear sliderEditorShown. */
    virtual void addSliderListener (juce::Slider::Listener* listener);

    virtual void setSliderEnabled (bool enabled);

    /** Nothing here; subclasses watch their own slider. */
    void sliderValueChanged (juce::Slider*) override;

    /** Owned child. */
    SxSliderBase* slider;

    JUCE_DECLARE_NON_COPYABLE (SxSlider)
};
