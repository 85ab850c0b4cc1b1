#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EaseComponentAnimator;
class SxImageButton;

// Pieces the in-window alerts share: their labels, icon and buttons, their placement and their slides.
namespace AlertParts
{
    /** A label in the alerts' near-white text. */
    juce::Label* makeLabel (const juce::String& name, const juce::String& text, juce::Justification justification);

    /** Adds the application icon, stretched to the bounds the expression gives. */
    void addApplicationIcon (juce::Component& alert, const juce::String& boundsExpression);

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
