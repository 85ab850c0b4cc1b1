#pragma once

#include "imaging/buffers/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <vector>

class ColorHistoryChangedCallback;
class SxPropertySet;

/**
    The recently used colours, most recent first, with 0 (transparent black) for an empty place. Every
    change but load is written at once to the store's settings file: "<name>.plist" (the framework's XML
    properties format, read with the hostile-input parser) in the application's data folder, with "red%d", "green%d", "blue%d", "alpha%d"
    per index. Projects and palette files carry it as a record ("totalColors", "ColorRed" + i, ...).
    Message thread only.
*/
class ColorHistory
{
public:
    static constexpr int maximumCount = 27;

    ColorHistory() = default;

    /** Names the store, and with it the settings file. */
    void setName (const juce::String& newName) { name = newName; }
    const juce::String& getName() const noexcept { return name; }
    /** <application data folder>/<name>.plist */
    juce::File getSettingsFile() const;

    /** 27 entries from the settings file (missing values 0); neither saves nor notifies. */
    void load();
    /** Writes every entry's four values; keys of later indexes stay as the file had them. */
    void save() const;

    /** Takes the list and saves; no notification. */
    void setColors (const std::vector<PackedColor>& colors);
    const std::vector<PackedColor>& getColors() const noexcept { return colors; }

    /** A colour not yet in the list goes first (the list keeps at most 27); saves and notifies. A colour
        already there changes nothing. */
    void addColor (PackedColor colour);
    /** Every entry equal to the colour leaves; as many 0 entries are appended; saves and notifies. */
    void removeColor (PackedColor colour);
    /** 27 entries of 0; notifies, then saves. */
    void reset();

    /** Replaces the list by the record's ("totalColors" default 27, no cap; channels default 0);
        notifies (not an edit) and saves. */
    void readFromPropertySet (const SxPropertySet& set);
    /** "totalColors", then red, green, blue and alpha of every entry. */
    void writeToPropertySet (SxPropertySet& set) const;

    void setChangedCallback (ColorHistoryChangedCallback* callback) noexcept { changedCallback = callback; }
    ColorHistoryChangedCallback* getChangedCallback() const noexcept { return changedCallback; }

private:
    void notify (bool edit);

    juce::String name { "Color History" };
    ColorHistoryChangedCallback* changedCallback = nullptr;
    std::vector<PackedColor> colors;
};
