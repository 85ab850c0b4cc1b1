// Started by the framework-adaptations tests: quits the way the application does and leaves marker files
// in the folder named by its first argument: "temp" (its temporary folder), "hook" (the before-exit hooks
// ran), "shutdown" (the application's shutdown ran) and "atexit" (exit handlers ran).
// A second argument "thread" asks for the quit from another thread.
#include "framework-adaptations/ApplicationQuit.h"
#include "framework-adaptations/PluginSession.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
    char atexitMarker[4096];

    void writeAtExitMarker()
    {
        if (std::FILE* f = std::fopen (atexitMarker, "w"))
            std::fclose (f);
    }
}

class QuitProbe : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "QuitProbe"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        const auto args = getCommandLineParameterArray();
        folder = juce::File (args[0]);
        const auto marker = folder.getChildFile ("atexit").getFullPathName();
        std::strncpy (atexitMarker, marker.toRawUTF8(), sizeof (atexitMarker) - 1);
        std::atexit (writeAtExitMarker);

        folder.getChildFile ("temp").replaceWithText (PluginSession::getTemporaryFolder().getFullPathName());
        ApplicationQuit::addBeforeExitHook ([this] { folder.getChildFile ("hook").replaceWithText ("1"); });

        if (args[1] == "thread")
            std::thread ([] { ApplicationQuit::quit(); }).detach();
        else
            juce::MessageManager::callAsync ([] { ApplicationQuit::quit(); });
    }

    void shutdown() override
    {
        folder.getChildFile ("shutdown").replaceWithText ("1");
    }

private:
    juce::File folder;
};

START_JUCE_APPLICATION (QuitProbe)
