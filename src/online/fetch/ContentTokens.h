#pragma once

#include <juce_core/juce_core.h>

// The black and white lists of downloaded content: comma-separated tokens, each trimmed. A token matches
// when the edition's bundle identifier, lower-cased and trimmed, contains it lower-cased; an empty token
// matches every identifier.
namespace ContentTokens
{
    // Split at every "," (empty tokens count); no tokens for an empty text.
    juce::StringArray split (const juce::String& list);

    bool anyMatches (const juce::StringArray& tokens, const juce::String& bundleIdentifier);
}
