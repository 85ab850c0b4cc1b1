#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The large preview a thumbnail shows while the mouse rests on it: the thumbnail's picture, 300 x 300
    on a dark field, with the preset's name above it. */
class PresetImageButtonHoverOverComponent : public juce::Component
{
public:
    /** The picture is the button's normal image; the name is its label's text (empty without one). */
    PresetImageButtonHoverOverComponent (const juce::String& name, juce::ImageButton& button, const juce::Label* nameLabel);
    ~PresetImageButtonHoverOverComponent() override;

    static constexpr int side = 300;

    JUCE_DECLARE_NON_COPYABLE (PresetImageButtonHoverOverComponent)
};
