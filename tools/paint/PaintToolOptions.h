#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The paint tool's command line, read in one place:
//   velimora_paint <photo> <seed> <out> [--full] [--defaults]
// Words that start with "--" are options, in any order and place; the other three are the photo, the
// seed (a decimal integer) and the output file, relative to the working folder.
struct PaintToolOptions
{
    juce::File photo, output;
    juce::int64 seed = 0;
    bool fullResolution = false;   // --full: at the photo's own size instead of the working size
    bool defaults = false;         // --defaults: the layer's reset settings instead of random ones

    /** The options of the words after the program name, or nothing with the reason in error. */
    static std::optional<PaintToolOptions> parse (const juce::StringArray& words, juce::String& error);

    /** The usage line after "usage: <program> ". */
    static const char* synopsis() noexcept;
};
