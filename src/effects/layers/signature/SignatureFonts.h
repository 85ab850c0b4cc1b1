#pragma once

#include <juce_graphics/juce_graphics.h>

class SxComboBox;

/** The installed fonts the signature layers offer, and the one combo box that lists them, shared by
    every signature layer. Filled by the first layer; the combo box item id k is entry k - 1. The combo
    box is deleted with the framework's shut-down objects (juce::DeletedAtShutdown), before the message
    manager goes, or earlier by release. */
namespace SignatureFonts
{
    /** Fills the list (each typeface at its "Regular" style or its first one, height 14) and makes the
        combo box "VelimoraSignatureLayerTextFontComboBox", once. */
    void ensureLoaded();
    int count();
    /** Entry index of the list, or nullptr outside it. */
    const juce::Font* entry (int index);
    /** The shared combo box, or nullptr before ensureLoaded or after release. */
    SxComboBox* comboBox();
    /** The index of the first typeface of that name, or -1. */
    int indexOfTypeface (const juce::String& name);
    /** Deletes the combo box (the list stays). */
    void release();
}
