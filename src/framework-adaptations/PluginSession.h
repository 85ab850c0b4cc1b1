#pragma once

#include <juce_core/juce_core.h>

// Whether this process serves one job of the filter plug-in, and the temporary folder that follows from it.
// A process is a plug-in session when the variable TOLV_VELIMORA_PLUGIN_SESSION is defined (any value, the
// empty text included) and the application id compiled into the program is one of the four session ids.
// The test is made afresh on every call.
namespace PluginSession
{
    constexpr const char* variableName = "TOLV_VELIMORA_PLUGIN_SESSION";

    // The maker's prefix (a build setting) followed by "VelimoraStudioMac", "VelimoraStudioMAS",
    // "TangrovaPro2Mac" and "TangrovaPro2MAS".
    juce::StringArray getSessionApplicationIds();

    // The id compiled into this program (a build setting).
    juce::String getApplicationId();

    bool isPluginSession();
    bool isPluginSession (const juce::String& applicationId);

    // Outside a session: <cache root>/<executable name>. In a session: <executable name>/"Plugin Sessions"/<pid>
    // inside the user's private runtime folder (the cache root when there is none), so concurrent sessions
    // never share files and other users cannot reach them. Every call creates the folder with its missing
    // parents; a folder that cannot be created is still returned, and writes into it fail in their callers.
    juce::File getTemporaryFolder();
    juce::File getTemporaryFolder (bool inSession, const juce::String& executableName, int processId);
}
