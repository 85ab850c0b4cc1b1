#pragma once

#include "bridge/folders/JobFolder.h"
#include "bridge/session/PluginError.h"

#include <string>

namespace VelimoraPluginBridge
{
    /** The folder that holds the job folders: "VelimoraPluginJobs" in the user's private runtime folder.
        It is made with mode 0700 and used only while it is a real folder of this user with no group or
        other permission bits; there is no fallback to a shared folder. */
    namespace JobsFolder
    {
        constexpr const char* folderName = "VelimoraPluginJobs";
        constexpr const char* jobExtension = "velimorapluginjob";

        /** The default place, or empty when the user has no private runtime folder. */
        std::string defaultPath();

        /** Creates the folder at path when missing (mode 0700; its parent must exist) and opens it;
            refuses (closed, with the error) a link, another user's folder or one open to others. */
        JobFolder openPrivate (const std::string& path, PluginError* error);
    }
}
