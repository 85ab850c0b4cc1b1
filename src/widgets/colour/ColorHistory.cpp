/*
 * Keeps a list of packed colours in memory and mirrors it to a settings file, one integer per
 * channel and index. load fills the list from that file; adding, removing and resetting change it,
 * then both save it and tell the callback. A second pair of methods carries the same list to and
 * from a property set under other keys.
 */
#include "widgets/colour/ColorHistory.h"

#include "core/storage/StoredCount.h"
#include "imaging/storage/SxPropertySet.h"
#include "core/system/AppDataFolder.h"
#include "core/system/DevLog.h"
#include "core/settings/PropertiesFileXml.h"
#include "widgets/colour/ColorHistoryChangedCallback.h"

#include <algorithm>

namespace
{
    // The pairs of the store's settings file; none when it is missing or damaged.
    juce::PropertySet readSettings (const juce::File& file)
    {
        juce::PropertySet settings;
        PropertiesFileXml::load (file, settings);
        return settings;
    }

    // Takes red first but hands alpha first to packColor. Only the low 8 bits of a stored number
    // count, so 300 becomes 44.
    PackedColor packChannels (int red, int green, int blue, int alpha)
    {
        return packColor ((uint8_t) (alpha & 0xff), (uint8_t) (red & 0xff), (uint8_t) (green & 0xff), (uint8_t) (blue & 0xff));
    }

    // The offset counts bytes from the low end: offset 2 shifts by 16 bits.
    int channel (PackedColor c, int offset) { return (int) ((c >> (8 * offset)) & 0xff); }

    // Stored counts come from files: a damaged one reads at most this many entries.
    constexpr int mostStoredEntries = 1024;
}

juce::File ColorHistory::getSettingsFile() const
{
    // A name never leaves the data folder.
    return AppDataFolder::getApplicationDataFile (juce::File::createLegalFileName (name) + ".plist");
}

void ColorHistory::load()
{
    colors.clear();
    const auto settings = readSettings (getSettingsFile());
    for (int i = 0; i < maximumCount; ++i)
    {
        const juce::String n (i);
        colors.push_back (packChannels (readStoredInt (settings, "red" + n, 0), readStoredInt (settings, "green" + n, 0),
                                        readStoredInt (settings, "blue" + n, 0), readStoredInt (settings, "alpha" + n, 0)));
    }
}

void ColorHistory::save() const
{
    const auto path = getSettingsFile();
    // Starts from the file's present pairs, so keys this loop does not write survive the save.
    auto settings = readSettings (path);
    for (size_t i = 0; i < colors.size(); ++i)
    {
        const juce::String n ((int) i);
        settings.setValue ("red" + n, channel (colors[i], PixelOffset::red));
        settings.setValue ("green" + n, channel (colors[i], PixelOffset::green));
        settings.setValue ("blue" + n, channel (colors[i], PixelOffset::blue));
        settings.setValue ("alpha" + n, channel (colors[i], PixelOffset::alpha));
    }
    if (! path.getParentDirectory().createDirectory() || ! PropertiesFileXml::save (path, settings))
        DevLog::write ("ColorHistory", "cannot write " + path.getFullPathName());
}

void ColorHistory::setColors (const std::vector<PackedColor>& newColors)
{
    if (&newColors != &colors)
        colors = newColors;
    save();
}

void ColorHistory::notify (bool edit)
{
    if (changedCallback != nullptr)
        changedCallback->colorHistoryChanged (colors, edit);
}

void ColorHistory::addColor (PackedColor colour)
{
    // An empty place is an entry of 0, so adding 0 does nothing while the list has one.
    if (std::find (colors.begin(), colors.end(), colour) != colors.end())
        return;
    colors.insert (colors.begin(), colour);
    // The oldest entry drops off the end. A longer list taken from a record is cut here too: 40
    // entries become 41, then 27.
    if ((int) colors.size() > maximumCount)
        colors.resize ((size_t) maximumCount);
    save();
    notify (true);
}

void ColorHistory::removeColor (PackedColor colour)
{
    const auto before = colors.size();
    colors.erase (std::remove (colors.begin(), colors.end(), colour), colors.end());
    if (colors.size() == before)
        return;
    // Restores the former length: with 27 entries of which two match, 25 stay and two zeros
    // follow. Removing 0 itself therefore moves the gaps to the end.
    colors.resize (before, 0);
    save();
    notify (true);
}

void ColorHistory::reset()
{
    colors.assign ((size_t) maximumCount, 0);
    notify (true);
    save();
}

void ColorHistory::readFromPropertySet (const SxPropertySet& set)
{
    colors.clear();
    // The limit works only upwards; a total of zero or less skips the loop and leaves the list
    // empty.
    const int total = std::min (readStoredInt (set, "totalColors", maximumCount), mostStoredEntries);
    for (int i = 0; i < total; ++i)
    {
        const juce::String n (i);
        colors.push_back (packChannels (readStoredInt (set, "ColorRed" + n, 0), readStoredInt (set, "ColorGreen" + n, 0),
                                        readStoredInt (set, "ColorBlue" + n, 0), readStoredInt (set, "ColorAlpha" + n, 0)));
    }
    // The callback receives its own copy of the list, and false marks a loaded record as opposed
    // to an edit.
    notify (false);
    save();
}

void ColorHistory::writeToPropertySet (SxPropertySet& set) const
{
    set.setInt ("totalColors", (int) colors.size());
    for (size_t i = 0; i < colors.size(); ++i)
    {
        const juce::String n ((int) i);
        set.setInt ("ColorRed" + n, channel (colors[i], PixelOffset::red));
        set.setInt ("ColorGreen" + n, channel (colors[i], PixelOffset::green));
        set.setInt ("ColorBlue" + n, channel (colors[i], PixelOffset::blue));
        set.setInt ("ColorAlpha" + n, channel (colors[i], PixelOffset::alpha));
    }
}
