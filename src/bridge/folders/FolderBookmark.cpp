/*
 * Turns a folder path into bookmark bytes and back. The bytes pair the link-free path with the
 * device and inode numbers, and resolve compares those numbers with the folder it has opened. The
 * caller's path and folder are assigned only after the last check, so a failed resolve leaves both
 * as they were.
 */
#include "bridge/folders/FolderBookmark.h"

#include "bridge/session/PropertyList.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace VelimoraPluginBridge
{
    namespace
    {
        bool canonicalPath (const std::string& path, std::string& canonical)
        {
            // With a null buffer realpath allocates the result, which must be freed here; on
            // failure errno is left for the caller to report.
            char* resolved = ::realpath (path.c_str(), nullptr);
            if (resolved == nullptr)
                return false;
            canonical = resolved;
            std::free (resolved);
            return true;
        }
    }

    bool FolderBookmark::make (const std::string& folderPath, std::string& bytes, PluginError* error)
    {
        std::string canonical;
        if (! canonicalPath (folderPath, canonical))
            return makeSystemError (error, errno);
        struct stat info {};
        if (::stat (canonical.c_str(), &info) != 0)
            return makeSystemError (error, errno);
        if (! S_ISDIR (info.st_mode))
            return makeSystemError (error, ENOTDIR);
        PropertyList bookmark;
        bookmark.setString ("path", canonical);
        bookmark.setInteger ("device", (int64_t) info.st_dev);
        bookmark.setInteger ("inode", (int64_t) info.st_ino);
        bytes = bookmark.toBinary();
        return true;
    }

    bool FolderBookmark::resolve (const std::string& bytes, std::string& path, JobFolder& folder, std::string& failure)
    {
        failure.clear();
        // The size is checked before parsing, so oversized input never reaches the parser.
        if ((int64_t) bytes.size() > maxBytes)
        {
            failure = "The bookmark is too large.";
            return false;
        }
        const auto bookmark = PropertyList::parse (bytes.data(), bytes.size());
        const auto storedPath = bookmark ? bookmark->getString ("path") : std::nullopt;
        const auto device = bookmark ? bookmark->getInteger ("device") : std::nullopt;
        const auto inode = bookmark ? bookmark->getInteger ("inode") : std::nullopt;
        // The path must be absolute, or it would depend on the working directory. An embedded NUL
        // is refused because c_str() would end there and name a different folder.
        if (! storedPath || ! device || ! inode || storedPath->empty() || storedPath->front() != '/'
            || storedPath->find ('\0') != std::string::npos)
        {
            failure = "Invalid bookmark";
            return false;
        }
        std::string canonical;
        if (! canonicalPath (*storedPath, canonical))
        {
            failure = std::strerror (errno);
            return false;
        }
        int errorNumber = 0;
        auto opened = JobFolder::open (canonical, &errorNumber);
        if (! opened.isOpen())
        {
            failure = std::strerror (errorNumber);
            return false;
        }
        // The numbers are read from the open descriptor, not from the path, so they describe the
        // very folder that is handed out. Casting back to unsigned undoes the signed cast in make,
        // even for values above the signed range.
        if (opened.device() != (uint64_t) *device || opened.inode() != (uint64_t) *inode)
        {
            failure = "The folder was replaced by another one.";
            return false;
        }
        path = canonical;
        folder = std::move (opened);
        return true;
    }
}
