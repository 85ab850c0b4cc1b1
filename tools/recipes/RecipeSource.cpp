/*
 * Reads a recipe's text line by line into a RecipeSource and stops at the first line it cannot
 * read. The source is emptied at the start, so after a failure it holds the layers completed
 * before the bad line, and only a true result may be used.
 */
#include "RecipeSource.h"

bool parseRecipeSource (const juce::String& text, RecipeSource& source, juce::String& error)
{
    juce::StringArray lines;
    lines.addLines (text);
    source = RecipeSource();
    if (lines.isEmpty() || ! lines[0].startsWith ("# ") || ! lines[0].contains (": "))
    {
        error = "line 1: expected \"# <name>: <aim>\"";
        return false;
    }
    source.name = lines[0].substring (2).upToFirstOccurrenceOf (": ", false, false).trim();
    source.aim = lines[0].fromFirstOccurrenceOf (": ", false, false).trim();
    for (int i = 1; i < lines.size(); ++i)
    {
        // Trimming first lets layer lines be indented, and leaves tokens[0] certain to exist
        // below.
        const auto line = lines[i].trim();
        if (line.isEmpty() || line.startsWith ("#"))
            continue;
        juce::StringArray tokens;
        tokens.addTokens (line, " \t", "");
        tokens.removeEmptyStrings();
        RecipeSourceLayer layer;
        layer.className = tokens[0];
        // Counted from 1 with blank and comment lines included, so it matches an editor's line
        // number.
        layer.line = i + 1;
        for (int t = 1; t < tokens.size(); ++t)
        {
            // Split at the first "=", so a value may itself contain "=".
            const auto key = tokens[t].upToFirstOccurrenceOf ("=", false, false);
            const auto value = tokens[t].fromFirstOccurrenceOf ("=", false, false);
            if (! tokens[t].contains ("=") || key.isEmpty())
            {
                error = "line " + juce::String (i + 1) + ": expected key=value, got " + tokens[t];
                return false;
            }
            if (key == "mask")
                layer.mask = value;
            else
                layer.keys.set (key, value);
        }
        source.layers.push_back (std::move (layer));
    }
    return true;
}
