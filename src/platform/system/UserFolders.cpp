/*
 * Looks up the pictures folder in user-dirs.dirs and falls back to ~/Pictures when readUserDir
 * gives no value. An XDG_CONFIG_HOME that is unset or relative counts as ~/.config.
 */
#include "platform/system/UserFolders.h"

#include "core/storage/DesktopEntryFile.h"

juce::File UserFolders::getPicturesFolder()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto configRoot = juce::File::isAbsolutePath (configHome) ? juce::File (configHome) : home.getChildFile (".config");

    const auto bytes = DesktopEntryFile::readFile (configRoot.getChildFile ("user-dirs.dirs"));
    if (const auto folder = DesktopEntryFile::readUserDir (bytes, "XDG_PICTURES_DIR", home.getFullPathName()))
        return juce::File (*folder);
    return home.getChildFile ("Pictures");
}
