/*
 * Wraps one inner slider, configures it at construction and forwards refreshes, listeners and
 * enabling to it. Value changes reach the container itself too, because it registers as a listener
 * of the inner slider.
 */
#include "widgets/sliders/SxSlider.h"

#include "framework-adaptations/BoundsExpression.h"
#include "core/services/AppServices.h"

SxSlider::SxSlider (const juce::String& name, juce::Component* popupParent)
    : SxComponent (name), slider (new SxSliderBase (name))
{
    addAndMakeVisible (slider);
    slider->setSize (getWidth(), getHeight());
    setBoundsExpression (*slider, "0, 0, left + parent.width - 5, top + 20");

    // The range comes before the value because the slider limits and snaps a value to the range it
    // has at that moment.
    slider->setRange (0.0, 1.0, 0.01);
    slider->setScrollWheelEnabled (false);
    slider->setValue (0.5, juce::dontSendNotification);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    slider->setPopupDisplayEnabled (true, false,
                                    popupParent != nullptr ? popupParent : AppServices::get().getMainComponent());
    slider->setChangeNotificationOnlyOnRelease (true);
    SliderEditorListener::add (*slider, this);
}

SxSlider::~SxSlider() = default;

void SxSlider::update()
{
    slider->update();
}

void SxSlider::addSliderListener (juce::Slider::Listener* listener)
{
    SliderEditorListener::add (*slider, listener);
}

void SxSlider::setSliderEnabled (bool enabled)
{
    slider->setSliderEnabled (enabled);
}

void SxSlider::sliderValueChanged (juce::Slider*) {}
