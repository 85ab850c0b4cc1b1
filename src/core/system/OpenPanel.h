#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// A modal "open file" panel. The application uses the framework's file chooser (createDefault);
// tests hand in a panel of their own that answers without a user.
class OpenPanel
{
public:
    struct Request
    {
        juce::String title;
        juce::File initialDirectory;
        juce::StringArray allowedExtensions; // without dots, e.g. "jpg"; empty: any file
        bool allowsMultipleSelection = false;
        bool choosesFolders = false;        // one folder, new folders allowed; the result's files hold it
    };

    struct Result
    {
        bool confirmed = false;      // false when the user cancelled
        juce::Array<juce::File> files;
        juce::File directory;        // the folder the panel showed when the user confirmed
    };

    virtual ~OpenPanel() = default;

    // Runs the panel modally on the message thread.
    virtual Result run (const Request& request) = 0;

    // The framework's file chooser (native dialog where one is installed).
    static std::unique_ptr<OpenPanel> createDefault();

    // "*.NEF;*.nef;*.jpg;*.JPG;..." for the chooser: both cases, since names are case-sensitive here
    // while the extension lists are meant without regard to case.
    static juce::String makeWildcardPatterns (const juce::StringArray& extensions);
};
