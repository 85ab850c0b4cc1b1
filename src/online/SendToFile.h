#pragma once

#include <juce_core/juce_core.h>

class SxImageRgbaBytes;

// Writing the picture that Send To hands to another application.
namespace SendToFile
{
    // "<Pictures>/Tolvane".
    juce::File getSendToFolder();

    // baseName + ".png" in the folder, else the first free baseName + "(n).png", n = 1, 2, ...
    juce::File nextFreeFile (const juce::File& folder, const juce::String& baseName);

    // Creates the folder when missing and writes the render as PNG under the next free name (beside the
    // target first, then renamed). The written file, or none with error set for the user.
    juce::File write (const SxImageRgbaBytes& render, const juce::File& folder, const juce::String& baseName, juce::String& error);
}
