/*
 * Decides from the environment and the compiled-in application id whether the process is a plug-in
 * session, and builds the temporary folder path from the answer. The overloads without arguments
 * gather the process's own values and pass them to the overloads that take them.
 */
#include "framework-adaptations/PluginSession.h"

#include "bridge/session/BundleIdentity.h"
#include "core/system/AppDataFolder.h"
#include "core/system/PrivateRuntimeFolder.h"

#include <cstdlib>
#include <unistd.h>

juce::StringArray PluginSession::getSessionApplicationIds()
{
    const juce::String prefix (BundleIdentity::prefix());
    return { BundleIdentity::directEditionId(), BundleIdentity::appStoreEditionId(),
             prefix + "TangrovaPro2Mac", prefix + "TangrovaPro2MAS" };
}

juce::String PluginSession::getApplicationId()
{
    return BundleIdentity::applicationId();
}

bool PluginSession::isPluginSession()
{
    return isPluginSession (getApplicationId());
}

bool PluginSession::isPluginSession (const juce::String& applicationId)
{
    return std::getenv (variableName) != nullptr && getSessionApplicationIds().contains (applicationId);
}

juce::File PluginSession::getTemporaryFolder()
{
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileNameWithoutExtension();
    return getTemporaryFolder (isPluginSession(), exe, (int) ::getpid());
}

juce::File PluginSession::getTemporaryFolder (bool inSession, const juce::String& executableName, int processId)
{
    // Characters that are not allowed in file names are dropped, so the name stays a single path
    // component.
    const auto name = juce::File::createLegalFileName (executableName);
    juce::File folder;
    if (! inSession)
    {
        folder = AppDataFolder::getCacheRoot().getChildFile (name);
    }
    else
    {
        auto root = PrivateRuntimeFolder::get();
        // An empty File stands for no private folder. Under the cache root, the process id still
        // keeps concurrent sessions apart.
        if (root == juce::File())
            root = AppDataFolder::getCacheRoot();
        folder = root.getChildFile (name).getChildFile ("Plugin Sessions").getChildFile (juce::String (processId));
    }
    folder.createDirectory();
    return folder;
}
