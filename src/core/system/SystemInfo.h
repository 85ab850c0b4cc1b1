#pragma once

#include <juce_core/juce_core.h>

// The number of logical processors, read once from the framework and kept.
int getCachedCpuCount();

// Drops the length prefix of a type-information name ("14GPUImageFilter" -> "GPUImageFilter"):
// 1 character for texts of at most 10 characters, 2 for 11 to 101, 3 for longer ones.
juce::String dropLeadingChars (const juce::String& text);

// The full path of a file in the application's data folder (the folder is not created here).
juce::String getAppSupportFilePath (const juce::String& fileName);
