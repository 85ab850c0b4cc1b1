/*
 * Runs a plug-in job as a folder of small property lists. createIn makes the folder and its
 * manifest.plist; setState and writeIdFile add further files that carry the job id, and state and
 * carriesJobId accept a file only when its id equals the manifest's. The manifest is kept in
 * memory and must be present before any of these can succeed. Files are read and written through
 * the open folder, while removal and the bookmark start from folderPath. Each creation also sweeps
 * out old job folders whose host and editor processes are gone.
 */
#include "bridge/session/Session.h"

#include "bridge/folders/FolderBookmark.h"
#include "bridge/folders/JobId.h"
#include "bridge/folders/JobsFolder.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VelimoraPluginBridge
{
    namespace
    {
        double secondsSinceEpoch()
        {
            using namespace std::chrono;
            return duration<double> (system_clock::now().time_since_epoch()).count();
        }

        std::string jobFolderName (const std::string& id)
        {
            return id + "." + JobsFolder::jobExtension;
        }

        // The name without the job extension, or empty when it does not carry it.
        std::string jobStem (const std::string& name)
        {
            const std::string suffix = std::string (".") + JobsFolder::jobExtension;
            // A name made of the suffix alone is refused too, so a returned stem has at least one
            // character.
            if (name.size() <= suffix.size() || name.compare (name.size() - suffix.size(), suffix.size(), suffix) != 0)
                return {};
            return name.substr (0, name.size() - suffix.size());
        }

        std::optional<PropertyList> readPropertyList (const JobFolder& folder, const std::string& name)
        {
            if (! folder.isOpen())
                return std::nullopt;
            // A missing, unreadable or oversized file and one that does not parse all give the
            // same empty answer, so callers cannot tell them apart.
            const auto bytes = folder.readSmallFile (name, Session::maxPropertyListBytes);
            if (! bytes)
                return std::nullopt;
            return PropertyList::parse (bytes->data(), bytes->size());
        }

        // Whether the job folder named name in parent may be swept (see removeAbandonedJobs).
        bool isAbandoned (int parent, const std::string& name, const std::string& hostBundle, double now)
        {
            // Any doubt about the folder or its manifest answers false and keeps the folder, since
            // a true answer leads to its deletion.
            const auto stem = jobStem (name);
            struct stat info {};
            // The entry itself is examined, so a symbolic link to a directory does not count as a
            // directory.
            if (stem.empty() || ::fstatat (parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISDIR (info.st_mode))
                return false;
            const auto folder = JobFolder::openAt (parent, name);
            const auto manifest = readPropertyList (folder, "manifest.plist");
            if (! manifest)
                return false;
            const auto id = manifest->getString ("id");
            const auto created = manifest->getDate ("created");
            const auto hostPid = manifest->getInteger ("hostPID");
            // The manifest must name this very folder, protocol 1 and the same host program, and
            // be at least abandonedAfterSeconds old. A missing value compares unequal and keeps
            // the folder, and so does a creation date in the future, whose age is negative. A
            // hostPID must be present as a number; one that is no whole number, such as 3.5,
            // matches no live process.
            if (! id || ! JobId::isValid (*id) || *id != stem || manifest->getInteger ("protocol") != 1
                || manifest->getString ("hostBundle") != hostBundle
                || ! created || now - *created < Session::abandonedAfterSeconds
                || ! manifest->isNumber ("hostPID") || (hostPid && Session::processIsAlive ((int32_t) *hostPid)))
                return false;
            // The status is optional: a job that no editor ever picked up has none and can still
            // be swept. A live editor keeps the folder even when its host has ended.
            const auto status = readPropertyList (folder, "status.plist");
            if (status && status->isNumber ("editorPID"))
                if (const auto editor = status->getInteger ("editorPID"); editor && Session::processIsAlive ((int32_t) *editor))
                    return false;
            return true;
        }
    }

    bool Session::create (const std::string& targetBundle, PluginError* error)
    {
        return createIn (JobsFolder::defaultPath(), targetBundle, error);
    }

    // Returns false with error filled at the step that failed. A failure after mkdirat leaves the
    // new folder in place, and folderPath still names it for removeFolder.
    bool Session::createIn (const std::string& jobsFolderPath, const std::string& targetBundle, PluginError* error)
    {
        const auto id = JobId::generate();
        auto parent = JobsFolder::openPrivate (jobsFolderPath, error);
        if (! parent.isOpen())
            return false;
        removeAbandonedJobs (jobsFolderPath);

        const auto name = jobFolderName (id);
        folderPath = jobsFolderPath + "/" + name;
        // Fails with EEXIST if the name is taken, so an existing folder is not adopted. The umask
        // can only take bits away from 0700; the fchmod further down sets the mode exactly.
        if (::mkdirat (parent.descriptor(), name.c_str(), 0700) != 0)
            return makeSystemError (error, errno);
        int errorNumber = 0;
        folder = JobFolder::openAt (parent.descriptor(), name, &errorNumber);
        if (! folder.isOpen())
            return makeSystemError (error, errorNumber);
        ::fchmod (folder.descriptor(), 0700);

        // id, hostPID, hostBundle, protocol and created are the values isAbandoned tests later, so
        // a change here must be matched there.
        PropertyList dictionary;
        dictionary.setInteger ("protocol", 1);
        dictionary.setString ("id", id);
        dictionary.setString ("targetBundle", targetBundle);
        dictionary.setInteger ("hostPID", (int64_t) ::getpid());
        dictionary.setString ("hostBundle", hostBundleIdentifier());
        dictionary.setDate ("created", secondsSinceEpoch());
        // Kept in memory before the write, because manifestId(), and with it setState and
        // writeIdFile, reads this copy and not the file.
        manifest = dictionary;
        return write (dictionary, "manifest.plist", error);
    }

    std::string Session::path (const std::string& name) const
    {
        return folderPath + "/" + name;
    }

    bool Session::write (const PropertyList& dictionary, const std::string& name, PluginError* error)
    {
        const auto bytes = dictionary.toBinary();
        if (bytes.empty())
            return makePluginError (error, "The property list could not be serialised.");
        // No system call has failed at this point, so ENOENT stands for the folder that is not
        // open.
        if (! folder.isOpen())
            return makeSystemError (error, ENOENT);
        // The result is 0 on success and otherwise an errno value, which is passed on as the
        // system error.
        const int result = folder.replaceAtomically (name, bytes);
        return result == 0 ? true : makeSystemError (error, result);
    }

    std::optional<PropertyList> Session::read (const std::string& name) const
    {
        return readPropertyList (folder, name);
    }

    std::optional<std::string> Session::manifestId() const
    {
        return manifest ? manifest->getString ("id") : std::nullopt;
    }

    bool Session::carriesJobId (const std::string& name) const
    {
        const auto id = manifestId();
        const auto file = read (name);
        // Both ids must be present; two missing ones do not count as a match.
        return id && file && file->getString ("id") == *id;
    }

    std::optional<std::string> Session::state() const
    {
        const auto id = manifestId();
        const auto status = read ("status.plist");
        // A status that carries another job's id is treated as if there were none.
        if (! id || ! status || status->getString ("id") != *id)
            return std::nullopt;
        return status->getString ("state");
    }

    bool Session::setState (const std::string& newState, const std::string& message, PluginError* error)
    {
        const auto id = manifestId();
        if (! id)
            return makePluginError (error, "The plugin job has no manifest.");
        PropertyList status;
        status.setString ("id", *id);
        status.setString ("state", newState);
        status.setString ("message", message);
        // Records the calling process as the editor; while it lives, isAbandoned leaves the folder
        // alone.
        status.setInteger ("editorPID", (int64_t) ::getpid());
        return write (status, "status.plist", error);
    }

    bool Session::writeIdFile (const std::string& name, PluginError* error)
    {
        const auto id = manifestId();
        if (! id)
            return makePluginError (error, "The plugin job has no manifest.");
        PropertyList file;
        file.setString ("id", *id);
        return write (file, name, error);
    }

    void Session::requestCancel()
    {
        // Best effort: the request has no result, so a failed write goes unreported.
        writeIdFile ("cancel.plist", nullptr);
    }

    void Session::removeOwnedDirectory()
    {
        // A folder reached through a bookmark is left in place here; removeFolder itself makes no
        // such distinction.
        if (! reachedThroughBookmark)
            removeFolder();
    }

    void Session::removeFolder()
    {
        if (folderPath.empty())
            return;
        // Splits the path so that the folder is removed by name inside its opened parent: "/a/b"
        // gives "/a" and "b". For "/b" the slash is at 0 and the parent text would be empty, so
        // "/" is used.
        const auto slash = folderPath.find_last_of ('/');
        const auto parentPath = slash == 0 ? std::string ("/") : folderPath.substr (0, slash);
        const auto parent = ::open (parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0)
            return;
        JobFolder::removeTree (parent, folderPath.substr (slash + 1));
        ::close (parent);
    }

    // The bookmark is made from folderPath, but its bytes are stored through the open folder, so
    // both must refer to the same job folder.
    bool Session::prepareDocument (PluginError* error)
    {
        std::string bytes;
        if (! FolderBookmark::make (folderPath, bytes, error))
            return false;
        if ((int64_t) bytes.size() > FolderBookmark::maxBytes)
            return false;
        if (! folder.isOpen())
            return makeSystemError (error, ENOENT);
        const int result = folder.replaceAtomically ("access.bookmark", bytes);
        return result == 0 ? true : makeSystemError (error, result);
    }

    void Session::removeAbandonedJobs (const std::string& parentPath)
    {
        // Takes the clock once, so all folders in one sweep are measured against the same moment.
        removeAbandonedJobs (parentPath, secondsSinceEpoch());
    }

    void Session::removeAbandonedJobs (const std::string& parentPath, double now)
    {
        const auto parent = JobFolder::open (parentPath);
        // Sweeps only a parent that passes isPrivate(); otherwise nothing is deleted.
        if (! parent.isOpen() || ! parent.isPrivate())
            return;
        // A listing of its own: the directory stream must not move the folder's descriptor.
        const int listingFd = ::openat (parent.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* listing = listingFd >= 0 ? ::fdopendir (listingFd) : nullptr;
        if (listing == nullptr)
        {
            // After a successful fdopendir the stream owns this descriptor and closedir closes it;
            // only when fdopendir fails must it be closed here.
            if (listingFd >= 0)
                ::close (listingFd);
            return;
        }
        const auto hostBundle = hostBundleIdentifier();
        while (const auto* entry = ::readdir (listing))
        {
            const std::string name (entry->d_name);
            // The entries "." and ".." lack the job extension, so isAbandoned turns them down at
            // once.
            if (isAbandoned (parent.descriptor(), name, hostBundle, now))
                JobFolder::removeTree (parent.descriptor(), name);
        }
        ::closedir (listing);
    }

    bool Session::processIsAlive (int32_t pid)
    {
        // For kill, 0 and negative values address process groups or many processes, so they are
        // ruled out first.
        if (pid < 1)
            return false;
        // Signal 0 only probes and sends nothing. EPERM means the process exists but may not be
        // signalled, so it counts as alive. A number reused by an unrelated process counts as
        // alive too, which only delays a sweep.
        return ::kill ((pid_t) pid, 0) == 0 || errno == EPERM;
    }

    std::string Session::hostBundleIdentifier()
    {
        char buffer[4096];
        // readlink adds no NUL, so the string below is built from the returned length.
        const auto length = ::readlink ("/proc/self/exe", buffer, sizeof (buffer) - 1);
        if (length <= 0)
            return {};
        const std::string executable (buffer, (size_t) length);
        // Keeps only the file name: "/usr/bin/host" gives "host". Without a slash, find_last_of
        // gives npos, and adding 1 wraps to 0, which keeps the whole text.
        return executable.substr (executable.find_last_of ('/') + 1);
    }
}
