#pragma once

#include "bridge/folders/JobFolder.h"
#include "bridge/session/PluginError.h"

#include <cstdint>
#include <string>

namespace VelimoraPluginBridge
{
    /** The access bookmark of a job folder ("access.bookmark"): a binary property list
        {"path": the folder's canonical absolute path, "device", "inode"}. Resolving finds the folder by
        its path again and accepts it only when it is still the same folder (same device and inode), so
        a folder removed and replaced by another of the same name is refused. */
    namespace FolderBookmark
    {
        constexpr int64_t maxBytes = 49152;

        /** The bookmark of the folder at folderPath (links resolved); false with the system's error when
            the folder cannot be found. */
        bool make (const std::string& folderPath, std::string& bytes, PluginError* error);

        /** Resolves bookmark bytes: on success path is the canonical path and folder is open on it; on
            failure, failure says why. */
        bool resolve (const std::string& bytes, std::string& path, JobFolder& folder, std::string& failure);
    }
}
