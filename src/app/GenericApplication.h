#pragma once

#include "framework-adaptations/OpenedFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ComponentMapWriter;
class GenericAppComponent;
class TolvMainWindow;

// The frame's application object: the start-up that builds the main window, documents handed over by
// the system and the quit request. The product's application derives from it.
class GenericApplication : public juce::JUCEApplication,
                           public OpenedFilesReceiver
{
public:
    GenericApplication();
    ~GenericApplication() override;

    // The application object of the process, or nullptr.
    static GenericApplication* getGenericApplication() noexcept;

    const juce::String getApplicationName() override { return "GenericApp"; }
    const juce::String getApplicationVersion() override { return "1.0.4"; }
    bool moreThanOneInstanceAllowed() override { return false; }

    /** Stores the command line, reads the largest texture size, builds the main window, titles it with
        the main component's folder name and posts the start-up message. */
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& text) override;
    /** Several documents opened at once; the joined text follows through anotherInstanceStarted. */
    virtual void filesOpened (const juce::StringArray& files);
    void multipleFilesOpened (const juce::StringArray& paths) override;
    /** Saves the full-screen flag and the settings, then quits unless a host exchange asks first. */
    void systemRequestedQuit() override;
    void suspended() override {}
    void resumed() override;
    void unhandledException (const std::exception*, const juce::String&, int) override {}

    /** A new main component for the window (the window owns it). */
    virtual GenericAppComponent* createMainComponent();

    juce::String commandLine;
    std::unique_ptr<TolvMainWindow> mainWindow;
    GenericAppComponent* mainComponent = nullptr;
    /** The test-only component map (VELIMORA_COMPONENT_MAP), or nullptr. */
    std::unique_ptr<ComponentMapWriter> componentMap;

    JUCE_DECLARE_NON_COPYABLE (GenericApplication)
};
