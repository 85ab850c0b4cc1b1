#pragma once

#include <juce_core/juce_core.h>

// Which dropped files the main window takes: a plain suffix test, without the dot and ignoring case,
// against the photo and project endings. True as soon as one file name ends with one of them.
namespace PhotoDropFilter
{
    // "JPG", "PNG", "JPEG", "TIF", "TIFF", "NEF", "CR2", "PSD", "BMP", "tlp", then the product's own
    // project extension.
    juce::StringArray acceptedEndings (const juce::String& projectExtension);

    bool anyAccepted (const juce::StringArray& files, const juce::String& projectExtension);

    bool endsWithIgnoringCase (const juce::String& name, const juce::String& ending);
}
