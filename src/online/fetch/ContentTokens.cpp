/*
 * Cuts a comma-separated list into trimmed tokens and tests whether an identifier contains at
 * least one of them, ignoring case.
 */
#include "online/fetch/ContentTokens.h"

namespace ContentTokens
{
    juce::StringArray split (const juce::String& list)
    {
        juce::StringArray tokens;
        if (list.isEmpty())
            return tokens;
        int start = 0;
        for (;;)
        {
            const int comma = list.indexOfChar (start, ',');
            // The piece after the last comma is added before the loop ends, so "a, b," gives three
            // tokens, the last one empty.
            tokens.add (list.substring (start, comma < 0 ? list.length() : comma).trim());
            if (comma < 0)
                return tokens;
            start = comma + 1;
        }
    }

    bool anyMatches (const juce::StringArray& tokens, const juce::String& bundleIdentifier)
    {
        const auto identifier = bundleIdentifier.toLowerCase().trim();
        for (const auto& token : tokens)
            if (identifier.contains (token.toLowerCase()))
                return true;
        return false;
    }
}
