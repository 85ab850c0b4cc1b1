#pragma once

#include "widgets/combos/SxLabelComboBox.h"

/** A style menu of the top bar: a caption and a combo box on a dark rounded field with a turquoise
    outline, dimmed while the menu is disabled. */
class RandomizeStyleMenu : public SxLabelComboBox
{
public:
    RandomizeStyleMenu (const juce::String& name, const juce::String& labelText, SxComboBoxCallback* callback);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    /** The photo style (0 .. 5) a menu id stands for: 0 for an id of 0 or below, else min (id, 6) - 1. */
    static int photoStyleForId (int id) { return id <= 0 ? 0 : juce::jmin (id, 6) - 1; }
    /** The painting style (0 .. 6) a menu id stands for: min (max (id, 1) - 1, 6). */
    static int paintingStyleForId (int id) { return juce::jmin (juce::jmax (id, 1) - 1, 6); }

    static const juce::StringArray& photoStyleNames();
    static const juce::StringArray& paintingStyleNames();
};
