#pragma once

#include "app/GenericApplication.h"

// The product's application object. Linux sends no launch notification: initialise hands the documents
// named on the command line over as the system's open-document events would, then starts at once.
class VelimoraApp : public GenericApplication
{
public:
    VelimoraApp() = default;

    const juce::String getApplicationName() override { return "Tolv Velimora Studio"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    /** A document handed over: a plug-in job folder is opened and claimed before launch (the
        process becomes a plug-in session); other documents open as before. */
    void anotherInstanceStarted (const juce::String& text) override;
    /** In a plug-in session: "cancelled" when no final state was reported, then the session's
        temporary folder and, once the host is done with it, the job folder are removed. */
    void shutdown() override;
    void systemRequestedQuit() override;
    GenericAppComponent* createMainComponent() override;

    /** The deferred start, once: builds the window and opens the document handed over before. */
    virtual void finishLaunching();

    /** The command line's words split into documents (existing files, or any absolute path) and the rest. */
    static void splitCommandLine (const juce::StringArray& arguments, juce::StringArray& documents, juce::String& rest);

    bool launched = false;
    bool pluginJobFailed = false;
    juce::String launchCommandLine;
    juce::String pendingDocument;

    JUCE_DECLARE_NON_COPYABLE (VelimoraApp)
};
