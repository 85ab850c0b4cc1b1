#pragma once

namespace juce { class ComboBox; }

// Told when the user picks an item of a kit combo box.
class SxComboBoxCallback
{
public:
    virtual ~SxComboBoxCallback() = default;

    virtual void comboBoxChanged (juce::ComboBox* box) = 0;
};
