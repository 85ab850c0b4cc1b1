#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Replacing a file whole: the content goes into a new hidden file beside the target (".<name>.partial",
// made unique), is flushed to disk, and is then renamed over the target. Whatever fails, or wherever the
// process dies, the target is either as it was or completely new. A folder of the target's name is
// never touched (the rename fails), and missing parent folders are created.
namespace FileReplacement
{
    // write fills the stream and answers whether it succeeded. On failure the partial file is removed
    // and error says why in a sentence for the user.
    bool replace (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write, juce::String& error);
}
