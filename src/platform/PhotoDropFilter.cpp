/*
 * Tests the given names against a fixed list of endings plus the project's own, and stops at the
 * first hit.
 */
#include "platform/PhotoDropFilter.h"

juce::StringArray PhotoDropFilter::acceptedEndings (const juce::String& projectExtension)
{
    juce::StringArray endings { "JPG", "PNG", "JPEG", "TIF", "TIFF", "NEF", "CR2", "PSD", "BMP", "tlp" };
    if (projectExtension.isNotEmpty())
        endings.add (projectExtension);
    return endings;
}

bool PhotoDropFilter::endsWithIgnoringCase (const juce::String& name, const juce::String& ending)
{
    // An empty ending is refused because it would otherwise match every name and let all files
    // through.
    return ending.isNotEmpty() && name.endsWithIgnoreCase (ending);
}

bool PhotoDropFilter::anyAccepted (const juce::StringArray& files, const juce::String& projectExtension)
{
    const auto endings = acceptedEndings (projectExtension);
    for (auto& file : files)
        for (auto& ending : endings)
            if (endsWithIgnoringCase (file, ending))
                return true;
    return false;
}
