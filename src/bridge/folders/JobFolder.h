#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct stat;

namespace VelimoraPluginBridge
{
    /** A folder held open by its descriptor, for the files of one job. Every file is opened relative to
        the descriptor and never through a symbolic link (O_NOFOLLOW), so a folder moved or replaced after
        it was opened cannot redirect a read or a write. Errors come back as errno values. */
    class JobFolder
    {
    public:
        JobFolder() = default;
        ~JobFolder();
        JobFolder (JobFolder&& other) noexcept;
        JobFolder& operator= (JobFolder&& other) noexcept;
        JobFolder (const JobFolder&) = delete;
        JobFolder& operator= (const JobFolder&) = delete;

        /** Opens the folder at path (its last component must not be a link); errorNumber gets errno on failure. */
        static JobFolder open (const std::string& path, int* errorNumber = nullptr);
        /** Opens the folder name inside parent (a descriptor), not through a link. */
        static JobFolder openAt (int parent, const std::string& name, int* errorNumber = nullptr);

        bool isOpen() const noexcept { return fd >= 0; }
        int descriptor() const noexcept { return fd; }

        /** A real folder owned by this user with no group or other permission bits. */
        bool isPrivate() const;
        /** The same test on an entry of parent, by the entry's own attributes (a link is not private). */
        static bool isPrivateEntry (int parent, const std::string& name);

        /** Device and inode of the open folder (0 when closed). */
        uint64_t device() const;
        uint64_t inode() const;

        /** The content of a regular file of at most maxBytes bytes; nothing for a link, another kind of
            file, a larger file or a read error. */
        std::optional<std::string> readSmallFile (const std::string& name, int64_t maxBytes) const;

        /** Writes bytes to an exclusive temporary file beside name (mode 0600) and renames it over name,
            so a reader sees the old or the new file, never a part. 0 or the errno value. */
        int replaceAtomically (const std::string& name, const std::string& bytes) const;

        /** Creates an empty file exclusively (it must not exist, not even as a link), mode 0600. */
        int createExclusive (const std::string& name) const;

        /** Renames a file of the folder, replacing the target. 0 or the errno value. */
        int renameEntry (const std::string& from, const std::string& to) const;

        /** The entry's own attributes (lstat); false when it does not exist. */
        bool statEntry (const std::string& name, struct stat& info) const;

        /** Removes the entry name of parent with everything in it, never following a link (a link is
            removed, not its target). Errors are ignored. */
        static void removeTree (int parent, const std::string& name);

    private:
        explicit JobFolder (int descriptor) : fd (descriptor) {}
        int fd = -1;
    };
}
