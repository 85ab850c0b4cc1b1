#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// The paint tool's command line, read in one place:
//   velimora_paint <photo> <seed> <out> [--full] [--defaults] [--style <kind>] [--under <kind>] [--set <key>=<value>]...
// Words that start with "--" are options, in any order and place (the last three take the next word as
// their value); the other three are the photo, the seed (a decimal integer) and the output file, relative
// to the working folder.
struct PaintToolOptions
{
    juce::File photo, output;
    juce::int64 seed = 0;
    bool fullResolution = false;   // --full: at the photo's own size instead of the working size
    bool defaults = false;         // --defaults: the layer's reset settings instead of random ones
    juce::String style { "Impressionism" };   // --style: the registered kind painted
    juce::String under;                       // --under: a painting layer kind below it
    std::vector<std::pair<juce::String, juce::String>> keys;   // --set: stored keys of the styled layer

    /** The options of the words after the program name, or nothing with the reason in error. */
    static std::optional<PaintToolOptions> parse (const juce::StringArray& words, juce::String& error);

    /** The usage line after "usage: <program> ". */
    static const char* synopsis() noexcept;
};
