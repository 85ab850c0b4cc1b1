#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EaseComponentAnimator;
class SxImageButton;

// Pieces the two in-window alerts share: their buttons, their placement and their slides.
namespace AlertParts
{
    /** A 97 x 31 alert button: the picture at 0.9 normally and 1.0 under the mouse, the pressed picture
        while down, and a centred caption that lets clicks through. */
    SxImageButton* makeButton (const juce::String& name, const char* pictureName, const juce::String& captionName,
                               const juce::String& caption, juce::Button::Listener* listener);

    /** Adds the alert to the main component (when there is one) above the top edge, 600 x 200 centred,
        and gives it the dialog panel background. */
    void placeAboveWindow (juce::Component& alert);

    /** Slides down by height - 24 (300 ms, back out) after dropping the layout expression. */
    void slideIn (juce::Component& alert, EaseComponentAnimator& animator);

    /** Slides up by height + 47 (300 ms, back in) after dropping the layout expression. */
    void slideOut (juce::Component& alert, EaseComponentAnimator& animator);

    /** The shown placement: centred, 25 units hidden above the top edge, following resizes. */
    void pinShown (juce::Component& alert);
}
