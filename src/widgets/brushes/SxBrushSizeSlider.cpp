#include "widgets/brushes/SxBrushSizeSlider.h"

SxBrushSizeSlider::SxBrushSizeSlider (const juce::String& name) : SxSlider (name, nullptr)
{
    slider->setChangeNotificationOnlyOnRelease (false);
}

// The preview (a member) closes its call-out before the slider's children go.
SxBrushSizeSlider::~SxBrushSizeSlider() = default;

void SxBrushSizeSlider::sliderValueChanged (juce::Slider* changed)
{
    if (changed != nullptr)
        preview.valueChanged (changed->getValue());
}
