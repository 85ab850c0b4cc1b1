/*
 * Tries the runtime directory from the environment, then a per-user folder under the temporary
 * directory, and returns either one only after isPrivateFolder accepts it.
 */
#include "core/system/PrivateRuntimeFolder.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

bool PrivateRuntimeFolder::isPrivateFolder (const juce::File& folder)
{
    struct stat info {};
    // lstat describes a link itself instead of following it, so a link fails the S_ISDIR test
    // below.
    if (::lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    // The mask 077 holds the group and other bits: mode 0700 passes, 0750 leaves 050 and fails.
    return S_ISDIR (info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

juce::File PrivateRuntimeFolder::get()
{
    if (const char* runtime = std::getenv ("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/')
    {
        const juce::File folder (juce::String::fromUTF8 (runtime));
        if (isPrivateFolder (folder))
            return folder;
    }

    const char* tmp = std::getenv ("TMPDIR");
    const juce::File systemTemp (tmp != nullptr && *tmp == '/' ? juce::String::fromUTF8 (tmp) : juce::String ("/tmp"));
    const auto folder = systemTemp.getChildFile ("velimora-" + juce::String ((int) ::getuid()));
    // mkdir fails when anything of that name exists already; the check below decides whether it is ours.
    ::mkdir (folder.getFullPathName().toRawUTF8(), 0700);
    return isPrivateFolder (folder) ? folder : juce::File();
}
