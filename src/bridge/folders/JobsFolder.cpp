/*
 * Finds the place for job folders and opens it in steps: create, open without following a link,
 * then test privacy on the open descriptor. An empty path from defaultPath becomes an error in
 * openPrivate.
 */
#include "bridge/folders/JobsFolder.h"

#include "core/system/PrivateRuntimeFolder.h"

#include <cerrno>
#include <sys/stat.h>

namespace VelimoraPluginBridge
{
    std::string JobsFolder::defaultPath()
    {
        const auto runtime = PrivateRuntimeFolder::get();
        if (runtime == juce::File())
            return {};
        return runtime.getChildFile (folderName).getFullPathName().toStdString();
    }

    JobFolder JobsFolder::openPrivate (const std::string& path, PluginError* error)
    {
        if (path.empty())
        {
            makePluginError (error, "There is no private folder for plugin jobs.");
            return {};
        }
        // EEXIST is accepted for a folder made earlier, but a file or link of that name gives it
        // too; the open below refuses those.
        const bool created = ::mkdir (path.c_str(), 0700) == 0;
        if (! created && errno != EEXIST)
        {
            makeSystemError (error, errno);
            return {};
        }
        int errorNumber = 0;
        auto folder = JobFolder::open (path, &errorNumber);
        if (! folder.isOpen())
        {
            // These two codes mean that a link or a non-folder holds the name.
            if (errorNumber == ELOOP || errorNumber == ENOTDIR)
                makePluginError (error, "The folder for plugin jobs is not private to this user.");
            else
                makeSystemError (error, errorNumber);
            return {};
        }
        // A folder made just now may have lost owner bits to the umask; one made earlier is taken as it is.
        if (created)
            ::fchmod (folder.descriptor(), 0700);
        // Returning an empty JobFolder destroys the opened one, which closes its descriptor.
        if (! folder.isPrivate())
        {
            makePluginError (error, "The folder for plugin jobs is not private to this user.");
            return {};
        }
        return folder;
    }
}
