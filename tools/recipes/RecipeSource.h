#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A recipe source (resources/recipes/<base|overlay>/NN-name.recipe): a first line "# <name>: <aim>",
// then one line per layer, bottom to top: the class name, then key=value pairs of the settings that
// make the look, and at most one mask=... pair, written as an automatic-mask recipe so the mask follows
// each new photo:
//   mask=edges            the photo's edges traced (Mode 1)
//   mask=detail           the photo's detail traced (Mode 1, no Canny)
//   mask=subject:T        three bands of the subject map around threshold T (Mode 2)
//   mask=role:R:B         five density bands of region role R (1..7) within budget B (Mode 5)
// A trailing "!" on the mask ("mask=subject:120!") inverts it. Blank lines and lines starting with "#"
// after the first are ignored.
struct RecipeSourceLayer
{
    juce::String className;
    juce::StringPairArray keys;   // in source order (StringPairArray keeps it)
    juce::String mask;            // empty: no mask
    int line = 0;
};

struct RecipeSource
{
    juce::String name, aim;
    std::vector<RecipeSourceLayer> layers;
};

/** Parses a source; false with error set ("line N: ...") when it does not read. */
bool parseRecipeSource (const juce::String& text, RecipeSource& source, juce::String& error);
