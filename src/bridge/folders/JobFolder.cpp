/*
 * Does the file work of one job relative to an open folder descriptor, which the object owns and
 * closes. Opening does not judge the folder: a caller that needs a private one must ask isPrivate
 * afterwards. Writing goes through a temporary file and a rename, reading is bounded by a size
 * limit, and removal walks the tree by descriptors. Most failures come back as errno values, so
 * errno has to be picked up before another system call can overwrite it.
 */
#include "bridge/folders/JobFolder.h"

#include "bridge/folders/JobId.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VelimoraPluginBridge
{
    namespace
    {
        // Any group or other bit fails the test: 0700 & 077 is 0 and passes, while 0750 & 077 is
        // 050 and does not.
        bool isPrivateFolder (const struct stat& info)
        {
            return S_ISDIR (info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
        }

        // A single write may take only part of the data, so the loop advances until count is 0. On
        // false, errno holds the reason.
        bool writeAll (int fd, const char* data, size_t count)
        {
            while (count > 0)
            {
                const auto written = ::write (fd, data, count);
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                {
                    // A write of zero bytes sets no errno, so one is supplied; otherwise the
                    // caller could return a stale value or 0 for a failed write.
                    if (written == 0)
                        errno = EIO;
                    return false;
                }
                data += written;
                count -= (size_t) written;
            }
            return true;
        }

        // Deep enough for any job folder; a deeper tree is left where it is.
        constexpr int maxRemovalDepth = 16;

        // Removes children first, since a folder must be empty before AT_REMOVEDIR can take it.
        // Where a child stays behind, its parents fail to go as well, and this is ignored.
        void removeTreeAt (int parent, const char* name, int depth)
        {
            if (depth > maxRemovalDepth)
                return;
            const int folder = ::openat (parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (folder < 0)
            {
                // The name is a plain file or a link, not a folder, so the entry itself is
                // unlinked. Other errors leave it in place.
                if (errno == ENOTDIR || errno == ELOOP)
                    ::unlinkat (parent, name, 0);
                return;
            }
            // On success the listing owns the descriptor, which stays usable for the calls on the
            // children until closedir; only the failure branch closes it directly.
            if (DIR* listing = ::fdopendir (folder))
            {
                while (const auto* entry = ::readdir (listing))
                {
                    const std::string child (entry->d_name);
                    if (child == "." || child == "..")
                        continue;
                    struct stat info {};
                    if (::fstatat (folder, child.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                        continue;
                    // The attributes are the entry's own, so a link to a folder counts as a
                    // non-folder and is unlinked without being entered.
                    if (S_ISDIR (info.st_mode))
                        removeTreeAt (folder, child.c_str(), depth + 1);
                    else
                        ::unlinkat (folder, child.c_str(), 0);
                }
                ::closedir (listing);   // closes folder too
            }
            else
            {
                ::close (folder);
            }
            ::unlinkat (parent, name, AT_REMOVEDIR);
        }
    }

    JobFolder::~JobFolder()
    {
        if (fd >= 0)
            ::close (fd);
    }

    JobFolder::JobFolder (JobFolder&& other) noexcept : fd (other.fd) { other.fd = -1; }

    JobFolder& JobFolder::operator= (JobFolder&& other) noexcept
    {
        // Swapping hands this object's old descriptor to other, whose destructor closes it; a
        // self-move changes nothing.
        std::swap (fd, other.fd);
        return *this;
    }

    JobFolder JobFolder::open (const std::string& path, int* errorNumber)
    {
        return openAt (AT_FDCWD, path, errorNumber);
    }

    JobFolder JobFolder::openAt (int parent, const std::string& name, int* errorNumber)
    {
        // O_NOFOLLOW covers only the last component; links earlier in the path are still followed.
        // On success errorNumber is not touched.
        const int descriptor = ::openat (parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor < 0 && errorNumber != nullptr)
            *errorNumber = errno;
        return JobFolder (descriptor);
    }

    bool JobFolder::isPrivate() const
    {
        struct stat info {};
        return fd >= 0 && ::fstat (fd, &info) == 0 && isPrivateFolder (info);
    }

    bool JobFolder::isPrivateEntry (int parent, const std::string& name)
    {
        struct stat info {};
        return ::fstatat (parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && isPrivateFolder (info);
    }

    uint64_t JobFolder::device() const
    {
        struct stat info {};
        return fd >= 0 && ::fstat (fd, &info) == 0 ? (uint64_t) info.st_dev : 0;
    }

    uint64_t JobFolder::inode() const
    {
        struct stat info {};
        return fd >= 0 && ::fstat (fd, &info) == 0 ? (uint64_t) info.st_ino : 0;
    }

    std::optional<std::string> JobFolder::readSmallFile (const std::string& name, int64_t maxBytes) const
    {
        // O_NONBLOCK keeps the open from waiting on a FIFO, which the S_ISREG test then turns
        // away.
        const int file = ::openat (fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file < 0)
            return std::nullopt;
        std::optional<std::string> result;
        struct stat info {};
        if (::fstat (file, &info) == 0 && S_ISREG (info.st_mode) && info.st_size <= maxBytes)
        {
            // One byte more than allowed shows a file that grew after fstat.
            std::string bytes ((size_t) maxBytes + 1, '\0');
            size_t got = 0;
            for (;;)
            {
                const auto n = ::read (file, bytes.data() + got, bytes.size() - got);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                {
                    // Only a clean end of file within the limit yields a result. With maxBytes 10
                    // the buffer has 11 bytes: a 10-byte file is accepted at the next read, which
                    // returns 0, while an eleventh byte fills the buffer and ends the loop with no
                    // result. An empty file gives an empty string, not nullopt.
                    if (n == 0 && got <= (size_t) maxBytes)
                    {
                        bytes.resize (got);
                        result = std::move (bytes);
                    }
                    break;
                }
                got += (size_t) n;
                if (got == bytes.size())
                    break;
            }
        }
        ::close (file);
        return result;
    }

    int JobFolder::replaceAtomically (const std::string& name, const std::string& bytes) const
    {
        if (fd < 0)
            return EBADF;
        std::string temporary;
        int file = -1;
        // O_EXCL makes a name already in use fail with EEXIST, and only that error is worth
        // another random name; after eight clashes EEXIST is returned.
        for (int attempt = 0; attempt < 8 && file < 0; ++attempt)
        {
            // The temporary file lies in the same folder because a rename cannot cross file
            // systems.
            temporary = "." + name + "." + JobId::generate().substr (0, 8) + ".tmp";
            file = ::openat (fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (file < 0 && errno != EEXIST)
                return errno;
        }
        if (file < 0)
            return EEXIST;
        int result = writeAll (file, bytes.data(), bytes.size()) ? 0 : errno;
        // Close can report a delayed write error, so it is checked before the rename; an earlier
        // error is kept as the first cause.
        if (::close (file) != 0 && result == 0)
            result = errno;
        if (result == 0 && ::renameat (fd, temporary.c_str(), fd, name.c_str()) != 0)
            result = errno;
        // After any failure the temporary file is removed, and name still has its old content.
        if (result != 0)
            ::unlinkat (fd, temporary.c_str(), 0);
        return result;
    }

    int JobFolder::createExclusive (const std::string& name) const
    {
        if (fd < 0)
            return EBADF;
        // O_EXCL lets just one of several callers create the file; the others get EEXIST.
        const int file = ::openat (fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0)
            return errno;
        ::close (file);
        return 0;
    }

    int JobFolder::renameEntry (const std::string& from, const std::string& to) const
    {
        if (fd < 0)
            return EBADF;
        return ::renameat (fd, from.c_str(), fd, to.c_str()) == 0 ? 0 : errno;
    }

    bool JobFolder::statEntry (const std::string& name, struct stat& info) const
    {
        return fd >= 0 && ::fstatat (fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    }

    void JobFolder::removeTree (int parent, const std::string& name)
    {
        removeTreeAt (parent, name.c_str(), 0);
    }
}
