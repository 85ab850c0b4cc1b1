/*
 * Converts the favourites text to a list of names and back: "a;;b;c" gives a and b, because the
 * piece between ";;" is empty and c has no closing ";".
 */
#include "panels/browser/PresetFavourites.h"

juce::StringArray PresetFavourites::parse (const juce::String& stored)
{
    juce::StringArray names;
    auto text = stored.trim();
    for (int end = text.indexOfChar (';'); end >= 0; end = text.indexOfChar (';'))
    {
        if (end > 0)
            names.add (text.substring (0, end));
        text = text.substring (end + 1);
    }
    return names;
}

juce::String PresetFavourites::join (const juce::StringArray& names)
{
    juce::String text;
    for (auto& name : names)
        text << name << ";";
    return text;
}
