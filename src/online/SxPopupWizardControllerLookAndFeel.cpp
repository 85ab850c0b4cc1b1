/*
 * Paints a label as wrapped text over its background and then frames it, with the text at half
 * strength while the label is disabled.
 */
#include "online/SxPopupWizardControllerLookAndFeel.h"

void SxPopupWizardControllerLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    const float alpha = label.isEnabled() ? 1.0f : 0.5f;
    if (! label.isBeingEdited())
    {
        const auto font = getLabelFont (label);
        const auto border = label.getBorderSize();
        g.setFont (font);
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        // The y given here is a baseline, hence the ascent on top of the border. A left border of
        // 5 in a 200-pixel label leaves a wrap width of 190.
        g.drawMultiLineText (label.getText(), border.getLeft(), border.getTop() + (int) font.getAscent(),
                             label.getWidth() - 2 * border.getLeft());
        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
        g.setColour (label.findColour (juce::Label::outlineColourId));
    g.drawRect (label.getLocalBounds());
}
