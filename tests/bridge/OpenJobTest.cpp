/*
 * Opens jobs the way the application does, after a second Session has left them ready as the
 * plug-in would. The path runs from the document's name through the access bookmark, the manifest
 * and the status to the claim, and only then to the input image. A refusal before the claim must
 * leave the folder byte for byte as it was, whereas a bad image is found after it and has to be
 * reported in the status. Most cases therefore damage one thing in an otherwise good job and
 * compare both the message and the folder.
 */
#include "bridge/session/BundleIdentity.h"
#include "bridge/folders/FolderBookmark.h"
#include "bridge/folders/JobId.h"
#include "bridge/session/Session.h"
#include "support/JobFixtures.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace VelimoraPluginBridge;

namespace
{
    const std::string appId = "com.test.VelimoraStudioMac";
    // Ends in an open bracket on purpose: the cases append the resolver's reason and the closing
    // bracket.
    const std::string notAccessible = "The plugin job is no longer accessible. Run the filter again from GIMP. (";
    const std::string invalidManifest = "This plugin job is invalid or belongs to a different edition of Velimora Studio.";
    const std::string alreadyFinished = "This plugin job has already finished or was cancelled.";
    const std::string bookmarkInvalid = "The plugin job\u2019s access bookmark is missing or invalid.";

    // A ready job as the plug-in leaves it.
    struct ReadyJob
    {
        // Must stay ahead of the session, since members are destroyed in reverse order and the
        // folder has to outlive its user.
        JobFixtures::PrivateScratch scratch;
        Session plugin;
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor. A failed setup is recorded and the test runs on.
        ReadyJob() { EXPECT_TRUE (JobFixtures::makeReadyJob (plugin, scratch.jobs, appId)); }

        std::string file (const std::string& name) const { return plugin.path (name); }

        void rewriteManifest (const std::function<void (PropertyList&)>& change)
        {
            // Changes a copy, so plugin.manifest keeps the original values and only the file on
            // disk differs.
            auto manifest = *plugin.manifest;
            change (manifest);
            ASSERT_TRUE (plugin.write (manifest, "manifest.plist", nullptr));
        }
    };

    // A bookmark of the folder padded to exactly size bytes.
    std::string bookmarkOfSize (const std::string& folder, size_t size)
    {
        std::string plain;
        EXPECT_TRUE (FolderBookmark::make (folder, plain, nullptr));
        // The padding goes into the parsed property list, not after its end, so the result still
        // reads as a property list and its size is the only thing out of the ordinary.
        const auto bytes = JobFixtures::binaryOfSize (*PropertyList::parse (plain.data(), plain.size()), size);
        EXPECT_EQ (bytes.size(), size);
        return bytes;
    }

    struct Outcome
    {
        bool opened;
        std::string message;
    };

    Outcome openAsApplication (Session& app, const std::string& document)
    {
        PluginError error;
        const bool opened = app.openJobDocument (document, appId, &error);
        return { opened, error.message };
    }
}

TEST (OpenJob, AReadyJobIsClaimedAndEditing)
{
    ReadyJob job;
    Session app;
    // The slash at the end is deliberate: a folder path may arrive in that form and must still
    // pass the check of its extension.
    const auto outcome = openAsApplication (app, job.plugin.folderPath + "/");
    ASSERT_TRUE (outcome.opened) << outcome.message;
    EXPECT_TRUE (app.claimed);
    EXPECT_TRUE (app.reachedThroughBookmark);
    EXPECT_FALSE (app.finished);
    EXPECT_EQ (app.state(), "editing");
    EXPECT_EQ (app.read ("status.plist")->getInteger ("editorPID"), (int64_t) ::getpid());
    EXPECT_EQ (app.inputLayout.width, 4);
    EXPECT_EQ (app.inputLayout.rowBytes, 14);
    struct stat info {};
    // lstat would show a link as itself, so the size and mode are those of the entry named
    // "claimed". It is an empty file that only its owner can read or write.
    ASSERT_EQ (::lstat (job.file ("claimed").c_str(), &info), 0);
    EXPECT_EQ (info.st_size, 0);
    EXPECT_EQ (info.st_mode & 07777, 0600u);

    // A folder reached through the bookmark is never removed by its opener.
    app.removeOwnedDirectory();
    EXPECT_TRUE (juce::File (job.plugin.folderPath).isDirectory());
}

TEST (OpenJob, EveryRefusalHasItsMessageAndChangesNothing)
{
    struct Case
    {
        const char* name;
        // The path is returned because a case may rename the folder, as the one with the capitals
        // does.
        std::function<std::string (ReadyJob&)> prepare;   // answers the document path to open
        std::string message;                             // the message, or its beginning for the resolver's
        bool exact = true;
    };
    const auto same = [] (ReadyJob& j) { return j.plugin.folderPath; };
    const auto manifestChange = [] (std::function<void (PropertyList&)> change) {
        // Captures by value: the returned function is called later from the table, when the
        // parameter named change no longer exists.
        return [=] (ReadyJob& j) { j.rewriteManifest (change); return j.plugin.folderPath; };
    };
    const Case cases[] = {
        { "extension in capitals", [] (ReadyJob& j) {
              // 17 is the length of "velimorapluginjob", so the cut leaves the id and the dot, and
              // only the case of the extension changes.
              const auto renamed = j.plugin.folderPath.substr (0, j.plugin.folderPath.size() - 17) + "VELIMORAPLUGINJOB";
              ::rename (j.plugin.folderPath.c_str(), renamed.c_str());
              return renamed; }, "Invalid plugin job document." },
        { "no bookmark", [] (ReadyJob& j) { ::unlink (j.file ("access.bookmark").c_str()); return j.plugin.folderPath; }, bookmarkInvalid },
        { "bookmark is a folder", [] (ReadyJob& j) {
              ::unlink (j.file ("access.bookmark").c_str());
              ::mkdir (j.file ("access.bookmark").c_str(), 0700);
              return j.plugin.folderPath; }, bookmarkInvalid },
        { "bookmark is a link", [] (ReadyJob& j) {
              // The bookmark itself stays good and is merely moved out of the job, so the refusal
              // can come only from the link in its place.
              const auto real = j.scratch.root + "/real.bookmark";
              ::rename (j.file ("access.bookmark").c_str(), real.c_str());
              ::symlink (real.c_str(), j.file ("access.bookmark").c_str());
              return j.plugin.folderPath; }, bookmarkInvalid },
        { "bookmark of 49,153 bytes", [] (ReadyJob& j) {
              // One byte above the 49,152 that BookmarkSizeLimits shows to be accepted.
              JobFixtures::writeFile (j.file ("access.bookmark"), bookmarkOfSize (j.plugin.folderPath, 49153));
              return j.plugin.folderPath; }, bookmarkInvalid },
        { "bookmark that does not parse", [] (ReadyJob& j) {
              JobFixtures::writeFile (j.file ("access.bookmark"), "not a bookmark");
              return j.plugin.folderPath; }, notAccessible + "Invalid bookmark)" },
        { "folder replaced by a new one at the same path", [] (ReadyJob& j) {
              // The old folder is moved, not deleted. It goes on existing, so the copy at the old
              // path cannot be given the same inode number and pass for the original.
              const auto moved = j.scratch.root + "/moved";
              ::rename (j.plugin.folderPath.c_str(), moved.c_str());
              // The copy gets the private mode back, so that its permissions cannot be the reason
              // for the refusal.
              juce::File (moved).copyDirectoryTo (juce::File (j.plugin.folderPath));
              ::chmod (j.plugin.folderPath.c_str(), 0700);
              return j.plugin.folderPath; }, notAccessible + "The folder was replaced by another one.)" },
        { "bookmark of another job", [] (ReadyJob& j) {
              // Both jobs are good and share a parent, so this bookmark resolves without trouble,
              // but to the wrong folder. That is why the message differs from the one for a
              // bookmark that cannot be resolved.
              Session other;
              EXPECT_TRUE (JobFixtures::makeReadyJob (other, j.scratch.jobs, appId));
              JobFixtures::writeFile (j.file ("access.bookmark"), JobFixtures::readFile (other.path ("access.bookmark")));
              return j.plugin.folderPath; }, "The access bookmark does not match this plugin job." },
        { "no manifest", [] (ReadyJob& j) { ::unlink (j.file ("manifest.plist").c_str()); return j.plugin.folderPath; }, invalidManifest },
        { "id not a UUID", manifestChange ([] (PropertyList& m) { m.setString ("id", "job-1"); }), invalidManifest },
        { "protocol 2", manifestChange ([] (PropertyList& m) { m.setInteger ("protocol", 2); }), invalidManifest },
        { "another edition", manifestChange ([] (PropertyList& m) { m.setString ("targetBundle", "com.test.VelimoraStudioMAS"); }), invalidManifest },
        { "folder name unlike the id", manifestChange ([] (PropertyList& m) { m.setString ("id", JobId::generate()); }), invalidManifest },
        { "hostPID not a number", manifestChange ([] (PropertyList& m) { m.setString ("hostPID", "12"); }), invalidManifest },
        { "no status", [] (ReadyJob& j) { ::unlink (j.file ("status.plist").c_str()); return j.plugin.folderPath; }, alreadyFinished },
        { "status of another job", [] (ReadyJob& j) {
              // The state is "ready" and only the id is foreign. Such a status counts for as
              // little as a missing one, hence the same message.
              PropertyList status;
              status.setString ("id", JobId::generate());
              status.setString ("state", "ready");
              j.plugin.write (status, "status.plist", nullptr);
              return j.plugin.folderPath; }, alreadyFinished },
        { "already editing", [] (ReadyJob& j) { j.plugin.setState ("editing", {}, nullptr); return j.plugin.folderPath; },
          "This plugin job is already open." },
        { "already complete", [] (ReadyJob& j) { j.plugin.setState ("complete", {}, nullptr); return j.plugin.folderPath; }, alreadyFinished },
        { "error", [] (ReadyJob& j) { j.plugin.setState ("error", "bad", nullptr); return j.plugin.folderPath; }, alreadyFinished },
        { "cancel requested", [] (ReadyJob& j) { j.plugin.requestCancel(); return j.plugin.folderPath; }, alreadyFinished },
        { "already claimed", [] (ReadyJob& j) { JobFixtures::writeFile (j.file ("claimed"), ""); return j.plugin.folderPath; },
          "This plugin job is already open." },
        { "claimed is a dangling link", [] (ReadyJob& j) {
              ::symlink ((j.scratch.root + "/nowhere").c_str(), j.file ("claimed").c_str());
              // The name is taken even though the link leads nowhere, so the job counts as
              // claimed. A check that followed the link would find nothing and go on.
              return j.plugin.folderPath; }, "This plugin job is already open." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ReadyJob job;
        const auto document = c.prepare (job);
        // Taken after the damage is done, so the damage belongs to the expected contents and only
        // changes made by the opening show up.
        const auto before = JobFixtures::snapshot (document);
        Session app;
        const auto outcome = openAsApplication (app, document);
        EXPECT_FALSE (outcome.opened);
        EXPECT_EQ (outcome.message, c.message);
        EXPECT_FALSE (app.claimed);
        EXPECT_EQ (JobFixtures::snapshot (document), before);
        // Creating the claim through the dangling link would have made this file outside the job
        // folder.
        EXPECT_FALSE (juce::File (job.scratch.root + "/nowhere").exists());
    }
}

TEST (OpenJob, AnInvalidInputIsRefusedWithTheStateError)
{
    ReadyJob job;
    auto image = JobFixtures::rgbImage();
    // The pixel data ends one byte short, while the bookmark, manifest and status remain good, so
    // the opening gets as far as the image.
    ASSERT_TRUE (JobFixtures::writeHostImage (job.file ("input.dat"), image, image.pixelBytes() - 1));
    Session app;
    const auto outcome = openAsApplication (app, job.plugin.folderPath);
    EXPECT_FALSE (outcome.opened);
    EXPECT_EQ (outcome.message, "The plugin supplied an incomplete or unsupported image.");
    // The claim comes before the image is checked. The job can then no longer be left as it was,
    // so the session ends it with the error state.
    EXPECT_TRUE (app.claimed);
    EXPECT_TRUE (app.finished);
    EXPECT_EQ (job.plugin.state(), "error");
    // The same text goes to the caller and into the status, where the plug-in can read it.
    EXPECT_EQ (job.plugin.read ("status.plist")->getString ("message"), outcome.message);

    // The final state stays the only one.
    app.reportCancelledIfUnfinished();
    EXPECT_EQ (job.plugin.state(), "error");
}

TEST (OpenJob, BookmarkSizeLimits)
{
    for (const auto& [size, opens] : { std::pair<size_t, bool> { 49152, true }, { 49153, false } })
    {
        SCOPED_TRACE (size);
        ReadyJob job;
        const auto bookmark = bookmarkOfSize (job.plugin.folderPath, size);
        JobFixtures::writeFile (job.file ("access.bookmark"), bookmark);
        // Base64 turns 3 bytes into 4 characters. 49,152 bytes divide evenly into 16,384 groups
        // and give 65,536 characters without padding; one byte more starts another group and gives
        // 65,540.
        const auto text = juce::Base64::toBase64 (bookmark.data(), bookmark.size()).toStdString();
        if (size == 49152)
            EXPECT_EQ (text.size(), 65536u);

        Session app;
        EXPECT_EQ (openAsApplication (app, job.plugin.folderPath).opened, opens);

        Session fromText;
        PluginError error;
        if (! opens)
        {
            EXPECT_FALSE (fromText.openFromBookmark (text, appId, &error));
            EXPECT_EQ (error.message, "Invalid plugin job bookmark.");
        }
    }

    Session absent;
    PluginError error;
    // No bookmark at all gets the same message as one that is too long.
    EXPECT_FALSE (absent.openFromBookmark (std::nullopt, appId, &error));
    EXPECT_EQ (error.message, "Invalid plugin job bookmark.");
    EXPECT_EQ (error.code, 1);
    EXPECT_EQ (error.domain, BundleIdentity::pluginId());
}

TEST (OpenJob, TheDocumentMayBeReachedThroughALink)
{
    ReadyJob job;
    // The link carries the proper extension but a name that is no job id.
    const auto link = job.scratch.root + "/shortcut.velimorapluginjob";
    ASSERT_EQ (::symlink (job.plugin.folderPath.c_str(), link.c_str()), 0);
    Session app;
    const auto outcome = openAsApplication (app, link);
    EXPECT_TRUE (outcome.opened) << outcome.message;
    // The session takes the real folder's path, not the link's. The name "shortcut" would
    // otherwise fail the comparison with the manifest's id.
    EXPECT_EQ (app.folderPath, job.plugin.folderPath);
}
