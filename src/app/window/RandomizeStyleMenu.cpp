/*
 * Draws a captioned combo box in two passes: the dark field under the children and the turquoise
 * outline over them. The combo box has a transparent background so that the field shows through
 * it. The two name lists follow the order of the style numbers.
 */
#include "app/window/RandomizeStyleMenu.h"

#include "widgets/combos/SxComboBox.h"

namespace
{
    const juce::Colour turquoise (79, 195, 212);
}

RandomizeStyleMenu::RandomizeStyleMenu (const juce::String& name, const juce::String& labelText, SxComboBoxCallback* callback)
    : SxLabelComboBox (name, labelText, callback, 240)
{
    comboBox->setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    comboBox->setColour (juce::ComboBox::textColourId, juce::Colour (250, 250, 250));
    comboBox->setColour (juce::ComboBox::arrowColourId, turquoise);
}

void RandomizeStyleMenu::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (39, 39, 39));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
}

void RandomizeStyleMenu::paintOverChildren (juce::Graphics& g)
{
    g.setColour (turquoise.withAlpha (isEnabled() ? 1.0f : 0.4f));
    g.drawRoundedRectangle (getLocalBounds().toFloat(), 8.0f, 1.0f);
}

const juce::StringArray& RandomizeStyleMenu::photoStyleNames()
{
    // The index is the style number, so a reordering changes what stored numbers mean: id 2 gives
    // style 1, Portrait.
    static const juce::StringArray names { "General", "Portrait", "Pets", "Animals", "Landscape", "Still Life" };
    return names;
}

const juce::StringArray& RandomizeStyleMenu::paintingStyleNames()
{
    // Id 4 gives style 3, Rich Impasto.
    static const juce::StringArray names { "Standard", "Colorful", "Artistic Colors", "Rich Impasto", "Soft & Airy",
                                           "Loose & Expressive", "Fine Detail" };
    return names;
}
