#pragma once

#include "bridge/payloads/ImageLayout.h"
#include "bridge/folders/JobFolder.h"
#include "bridge/session/PluginError.h"
#include "bridge/session/PropertyList.h"

#include <optional>
#include <string>

namespace VelimoraPluginBridge
{
    /** One plug-in job folder, "<UUID>.velimorapluginjob" in the jobs folder (JobsFolder): the plug-in
        creates it and waits; the application opens it through its bookmark, claims the job, edits and
        answers. Both sides share this class.

        Files: "manifest.plist" {protocol 1, id, targetBundle, hostPID, hostBundle, created},
        "status.plist" {id, state, message, editorPID}, "cancel.plist" and "host-finished.plist" {id},
        "input.dat" (HostImagePayload), "action.dat", "ready.dat", "access.bookmark" (FolderBookmark),
        "claimed" (its exclusive creation is the claim), "output.partial" and "output.dat" (ResultPayload).
        Property lists are written in binary form to a temporary file and renamed into place; they are read
        only from regular files of at most 65,536 bytes holding a dictionary, and a status, cancel or
        finished file counts only when its "id" is the manifest's. States: "ready" (plug-in), then
        "editing", then one final state "complete", "cancelled" or "error" (application).

        Each process uses its session on one thread; between processes the files alone coordinate. */
    class Session
    {
    public:
        static constexpr int64_t maxPropertyListBytes = 65536;
        static constexpr double abandonedAfterSeconds = 86400.0;

        Session() = default;
        /** Closes the folder; writes and removes nothing. */
        ~Session() = default;
        Session (const Session&) = delete;
        Session& operator= (const Session&) = delete;

        //==========================================================================================
        // Both sides

        /** Sweeps abandoned jobs, creates a new job folder (mode 0700) in the default jobs folder and
            writes its manifest. The folder's path is kept even when creating it fails. */
        bool create (const std::string& targetBundle, PluginError* error);
        /** The same in the jobs folder at jobsFolderPath (created 0700 when missing, refused unless private). */
        bool createIn (const std::string& jobsFolderPath, const std::string& targetBundle, PluginError* error);

        /** The path of the named file inside the job folder. */
        std::string path (const std::string& name) const;

        /** Writes the dictionary in binary form as the named file, atomically. */
        bool write (const PropertyList& dictionary, const std::string& name, PluginError* error);
        /** The named file's dictionary, or nothing (missing, a link, not a regular file, too large,
            not a property list, not a dictionary). */
        std::optional<PropertyList> read (const std::string& name) const;

        /** The "state" of "status.plist" when its "id" is the manifest's, else nothing. */
        std::optional<std::string> state() const;
        /** Writes "status.plist" with the manifest's id, state, message and this process's id. */
        bool setState (const std::string& state, const std::string& message, PluginError* error);

        /** Writes "cancel.plist" with the manifest's id; errors are not reported. */
        void requestCancel();
        /** Removes the job folder with its content unless it was reached through the bookmark. */
        void removeOwnedDirectory();
        /** Removes the job folder with its content, by name in its parent and never through a link,
            however it was reached. Errors are not reported. */
        void removeFolder();
        /** Writes "access.bookmark"; false without an error when the bookmark would exceed 49,152 bytes. */
        bool prepareDocument (PluginError* error);

        /** Removes every job folder of the jobs folder at parentPath that this host left at least a
            day ago and whose host and editor processes are gone. Links and foreign jobs stay. */
        static void removeAbandonedJobs (const std::string& parentPath);
        /** The same, judging age against now (seconds since the Unix epoch). */
        static void removeAbandonedJobs (const std::string& parentPath, double now);

        /** False below 1; true when signal 0 reaches the process or only permission is lacking. */
        static bool processIsAlive (int32_t pid);

        /** The running host's identifier for "hostBundle": the name of this process's executable. */
        static std::string hostBundleIdentifier();

        //==========================================================================================
        // Application side

        /** Opens the job folder handed to the application at documentPath: checks its extension, reads
            "access.bookmark" (a regular file of at most 49,152 bytes) and continues with openFromBookmark. */
        bool openJobDocument (const std::string& documentPath, const std::string& ownBundleId, PluginError* error);

        /** Resolves the base64 bookmark text, checks the folder against the document (when given), the
            manifest, the state and cancel request, claims the job, validates "input.dat" and sets "editing".
            Every failure has its message; nothing is written before the claim. */
        bool openFromBookmark (const std::optional<std::string>& bookmarkText, const std::string& ownBundleId,
                               PluginError* error, const std::optional<std::string>& documentPath = std::nullopt);

        /** "cancel.plist" carries this job's id. */
        bool cancelRequested() const;
        /** "host-finished.plist" carries this job's id. */
        bool hostFinished() const;

        /** Commits "output.partial": a cancel request first reports "cancelled" and commits nothing;
            otherwise the file must be a whole result for the input layout; it is renamed to
            "output.dat" and "complete" is set. "output.partial" stays when anything fails. */
        bool commitOutput (PluginError* error);

        /** Reports "cancelled" once when this process claimed the job and no final state was reported. */
        void reportCancelledIfUnfinished();

        //==========================================================================================
        std::string folderPath;
        JobFolder folder;
        std::optional<PropertyList> manifest;
        int32_t editorPid = 0;
        bool reachedThroughBookmark = false;
        bool finished = false;
        bool claimed = false;
        ImageLayout inputLayout;

    private:
        std::optional<std::string> manifestId() const;
        bool carriesJobId (const std::string& name) const;
        bool writeIdFile (const std::string& name, PluginError* error);
    };
}
