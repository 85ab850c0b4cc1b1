#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Which host editor started the application, from the parent process and the command line.
namespace HostDetection
{
    struct Inputs
    {
        // The parent process's identifier (see ParentProcess), empty when unknown.
        juce::String parentIdentifier;
        // The application's command line; the command-line words trim its front.
        juce::String commandLine;
        // Whether an application with the identifier runs (Affinity Photo's sandbox exchange).
        std::function<bool (const juce::String& identifier)> isApplicationRunning;
        // Whether a file exists (tilde already expanded).
        std::function<bool (const juce::File& file)> fileExists;
        // The user's home folder, for the sandbox paths.
        juce::File home;
    };

    struct Result
    {
        juce::String hostWord;     // "lightroom", "Affinity", "Affinity2", "Photoshop", "PHOTOS" or empty
        int hostKind = -1;         // -1: the word selects nothing, the stored kind stays
        juce::String commandLine;  // the command line with its front trimmed
    };

    Result detect (const Inputs& inputs);

    // The host kind of a host word: 4, 2, 10, 11, or -1 for none.
    int hostKindForWord (const juce::String& word);

    // The command line without its leading characters while each is one of the given letters.
    juce::String trimLeadingLetters (const juce::String& commandLine, const juce::String& letters);
}
