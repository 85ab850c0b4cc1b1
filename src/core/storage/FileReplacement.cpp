/*
 * Swaps new content into place with a rename, so a reader opening the target meets the old file or
 * the finished one. replace clears the way, lets the caller's write fill a sibling file, has
 * syncToDisk push it out, and renames last. The order matters: renaming before the sync could
 * leave an empty or cut file under the target's name after a power loss.
 */
#include "core/storage/FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    constexpr int bufferSize = 16384;

    bool syncToDisk (const juce::File& file)
    {
        // fsync works on the file, not on the descriptor that wrote it, so a second, read-only
        // descriptor will do.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool synced = ::fsync (fd) == 0;
        ::close (fd);
        return synced;
    }
}

namespace FileReplacement
{
bool replace (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write, juce::String& error)
{
    error.clear();
    if (target.isDirectory())
    {
        error = "A folder named \"" + target.getFileName() + "\" is in the way.";
        return false;
    }
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
    {
        error = "The folder \"" + folder.getFullPathName() + "\" cannot be created.";
        return false;
    }
    const auto temporary = folder.getNonexistentChildFile ("." + target.getFileName() + ".partial", {}, false);
    bool written = false;
    {
        juce::FileOutputStream out (temporary, bufferSize);
        if (out.openedOk())
        {
            written = write (out);
            // Up to bufferSize bytes may still be in memory, so a full disk can show only here;
            // the status is therefore asked after the flush.
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }
    if (! written || ! syncToDisk (temporary))
    {
        temporary.deleteFile();
        error = "The file \"" + target.getFileName() + "\" could not be written (the disk may be full or read-only).";
        return false;
    }
    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        // errno is turned into text before deleteFile, whose own system calls may overwrite it.
        const juce::String reason (std::strerror (errno));
        temporary.deleteFile();
        error = "The file \"" + target.getFileName() + "\" could not be replaced: " + reason + ".";
        return false;
    }
    return true;
}
}
