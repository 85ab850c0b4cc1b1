/*
 * Draws the group button and measures the width its names need, both with textFont so that the
 * measured and painted text agree.
 */
#include "panels/browser/PresetGroupButton.h"

#include "widgets/core/KitArtwork.h"

PresetGroupButton::PresetGroupButton() : juce::Button ("presetGroupButton") {}

juce::Font PresetGroupButton::textFont()
{
    return juce::Font (14.0f, juce::Font::bold);
}

int PresetGroupButton::widthForNames (const juce::StringArray& names)
{
    if (names.isEmpty())
        return 80;
    int widest = 0;
    const auto font = textFont();
    for (auto& name : names)
        widest = juce::jmax (widest, juce::roundToInt (std::ceil (font.getStringWidthFloat (name))));
    // The two branches meet without a jump: 33 gives 80 and 34 gives 34 + 46 = 80. A widest name
    // of 100 gives 146, and from 154 on the width stays 200.
    return widest <= 33 ? 80 : juce::jmin (widest, 154) + 46;
}

void PresetGroupButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    const float opacity = ! isEnabled() ? 0.4f : down ? 0.5f : over ? 0.75f : 1.0f;
    const auto arrow = KitArtwork::load ("preset_hide_arrow_png");
    g.setOpacity (opacity);
    if (arrow.isValid())
        g.drawImageWithin (arrow, 0, 0, juce::jmin (41, getWidth()), getHeight(), juce::RectanglePlacement::centred);
    g.setColour (textColour.withMultipliedAlpha (opacity));
    g.setFont (textFont());
    // At a width of widest + 46 the text area is widest + 4; a longer name is squeezed to 80 % at
    // most before it is shortened.
    g.drawFittedText (getButtonText(), juce::Rectangle<int> (38, 0, juce::jmax (0, getWidth() - 42), getHeight()),
                      juce::Justification::centredLeft, 1, 0.8f);
}
