/*
 * Paints a label's background, then its text, then a one-pixel outline, taking the text colour
 * unchanged whether or not the label is enabled.
 */
#include "widgets/lookandfeel/SxNoDisableButton.h"

void SxNoDisableButton::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    // During editing the label's text editor shows the text, so it is not drawn here too.
    if (! label.isBeingEdited())
    {
        const auto font = getLabelFont (label);
        g.setColour (label.findColour (juce::Label::textColourId));
        g.setFont (font);
        const auto border = label.getBorderSize();
        const auto area = border.subtractedFrom (label.getLocalBounds());
        // Allows as many whole lines as fit, at least one: height 40 with font height 13 gives 3.
        g.drawFittedText (label.getText(), area, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) label.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }
    else if (label.isEnabled())
        g.setColour (label.findColour (juce::Label::outlineColourId));
    g.drawRect (label.getLocalBounds());
}
