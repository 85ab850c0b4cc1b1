/*
 * Checks the small files through which the two sides of a job talk: the manifest, the status, the
 * cancel request and the markers. Property lists go out in binary through Session and come back
 * only if they are regular files of limited size that carry the job's own id. A status is replaced
 * as a whole, so a writer that dies midway leaves the earlier one readable. A child process is
 * used where a test needs a writer to be killed or a process to be gone.
 */
#include "bridge/folders/JobId.h"
#include "bridge/session/Session.h"
#include "support/JobFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace VelimoraPluginBridge;

namespace
{
    // A job created in a private scratch folder, its manifest written.
    struct CreatedJob
    {
        // Comes before the session so that it is destroyed after it.
        JobFixtures::PrivateScratch scratch;
        Session session;
        CreatedJob() { EXPECT_TRUE (session.createIn (scratch.jobs, "com.test.app", nullptr)); }
    };

    // A status of exactly size bytes.
    std::string statusOfSize (const std::string& id, size_t size)
    {
        // Holds a proper id and state whatever the size, so a refusal can be put down to the size
        // or to the id passed in.
        PropertyList status;
        status.setString ("id", id);
        status.setString ("state", "ready");
        return JobFixtures::binaryOfSize (status, size);
    }

    // Leaves the root element to the caller, which is what lets one case supply an array where a
    // dictionary is needed.
    std::string xmlPlist (const std::string& body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
    }
}

TEST (SessionFiles, ReadingRules)
{
    CreatedJob job;
    const auto id = *job.session.manifest->getString ("id");
    const auto statusPath = job.session.path ("status.plist");
    struct Case
    {
        const char* name;
        std::function<void()> make;
        bool readsState;
    };
    const Case cases[] = {
        { "65,536 bytes", [&] { JobFixtures::writeFile (statusPath, statusOfSize (id, 65536)); }, true },
        { "65,537 bytes", [&] { JobFixtures::writeFile (statusPath, statusOfSize (id, 65537)); }, false },
        { "XML form", [&] { JobFixtures::writeFile (statusPath, xmlPlist ("<dict><key>id</key><string>" + id
                                                    + "</string><key>state</key><string>ready</string></dict>")); }, true },
        { "an array root", [&] { JobFixtures::writeFile (statusPath, xmlPlist ("<array><string>" + id + "</string></array>")); }, false },
        { "not a property list", [&] { JobFixtures::writeFile (statusPath, "state=ready\n"); }, false },
        { "another job's id", [&] { JobFixtures::writeFile (statusPath, statusOfSize (JobId::generate(), 300)); }, false },
        { "a link to a good status", [&] {
              // The target is a status that would be accepted in its own right, so following the
              // link would wrongly read "ready".
              const auto elsewhere = job.scratch.root + "/status-elsewhere.plist";
              JobFixtures::writeFile (elsewhere, statusOfSize (id, 300));
              ASSERT_EQ (::symlink (elsewhere.c_str(), statusPath.c_str()), 0); }, false },
        { "a folder", [&] { ASSERT_EQ (::mkdir (statusPath.c_str(), 0700), 0); }, false },
        { "missing", [] {}, false },
    };
    // Each pass starts by clearing what the last one left: unlink takes a file or the link itself,
    // rmdir takes the folder, and a call with nothing to remove simply fails. Without this,
    // symlink and mkdir would find the name taken.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ::unlink (statusPath.c_str());
        ::rmdir (statusPath.c_str());
        c.make();
        EXPECT_EQ (job.session.state().has_value(), c.readsState);
        if (c.readsState)
            EXPECT_EQ (*job.session.state(), "ready");
    }
}

TEST (SessionFiles, WrittenFilesAreBinaryAndCarryTheWriter)
{
    CreatedJob job;
    ASSERT_TRUE (job.session.setState ("ready", {}, nullptr));
    for (const char* name : { "manifest.plist", "status.plist" })
    {
        SCOPED_TRACE (name);
        // Binary property lists begin with these eight characters, whereas the XML form starts
        // with a tag.
        EXPECT_EQ (JobFixtures::readFile (job.session.path (name)).substr (0, 8), "bplist00");
    }
    const auto status = job.session.read ("status.plist");
    ASSERT_TRUE (status.has_value());
    // The writer's process id is recorded with "ready" as well, not just with "editing".
    EXPECT_EQ (status->getInteger ("editorPID"), (int64_t) ::getpid());
    EXPECT_EQ (status->getString ("message"), "");

    const auto& manifest = *job.session.manifest;
    EXPECT_EQ (manifest.getInteger ("protocol"), 1);
    EXPECT_EQ (manifest.getString ("targetBundle"), "com.test.app");
    EXPECT_EQ (manifest.getInteger ("hostPID"), (int64_t) ::getpid());
    EXPECT_EQ (manifest.getString ("hostBundle"), Session::hostBundleIdentifier());
    ASSERT_TRUE (manifest.getDate ("created").has_value());
    // getDate answers in seconds since 1970, as time() does, although binary property lists count
    // theirs from 2001. The five seconds leave room for rounding and a slow run.
    EXPECT_NEAR (*manifest.getDate ("created"), (double) ::time (nullptr), 5.0);
}

TEST (SessionFiles, AWriterKilledBeforeItsRenameLeavesThePreviousStatusWhole)
{
    CreatedJob job;
    ASSERT_TRUE (job.session.setState ("ready", {}, nullptr));
    const auto before = JobFixtures::readFile (job.session.path ("status.plist"));

    // The limit and the signal have to strike a separate process, or the test program itself would
    // die.
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        // The file size limit kills the writer (SIGXFSZ) in the middle of its temporary file.
        const struct rlimit limit { 16, 16 };
        ::setrlimit (RLIMIT_FSIZE, &limit);
        // The message alone is 4,000 bytes against a limit of 16, so the file cannot be completed
        // and the rename is not reached.
        job.session.setState ("editing", std::string (4000, 'm'), nullptr);
        ::_exit (0);
    }
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    // A child that survived the write would leave through _exit and fail here, so the unchanged
    // status below cannot be due to a write that was never cut off.
    ASSERT_TRUE (WIFSIGNALED (status));
    EXPECT_EQ (WTERMSIG (status), SIGXFSZ);

    EXPECT_EQ (JobFixtures::readFile (job.session.path ("status.plist")), before);
    EXPECT_EQ (job.session.state(), "ready");
}

TEST (SessionFiles, CancelAndFinishedFilesCountOnlyWithTheJobsId)
{
    CreatedJob job;
    Session other;
    // Given a folder but no manifest, this session can put a file with any id into the job. The
    // cancel file then exists, yet must not count.
    other.folder = JobFolder::open (job.session.folderPath);
    PropertyList foreign;
    foreign.setString ("id", JobId::generate());
    ASSERT_TRUE (other.write (foreign, "cancel.plist", nullptr));
    EXPECT_FALSE (job.session.cancelRequested());

    // Replaces the foreign cancel file with one that carries the job's id.
    job.session.requestCancel();
    EXPECT_TRUE (job.session.cancelRequested());
}

TEST (SessionFiles, ProcessLiveness)
{
    // To kill(), 0 means the caller's process group and -1 every process it may signal. A bare
    // probe with either would succeed, so they have to be ruled out as process ids.
    EXPECT_FALSE (Session::processIsAlive (0));
    EXPECT_FALSE (Session::processIsAlive (-1));
    EXPECT_TRUE (Session::processIsAlive ((int32_t) ::getpid()));
    EXPECT_TRUE (Session::processIsAlive (1));   // another user's process (or ours when root): alive either way

    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
        ::_exit (0);
    // An ended child keeps its process id until it is waited for, and would still look alive
    // before this call.
    ASSERT_EQ (::waitpid (child, nullptr, 0), child);
    EXPECT_FALSE (Session::processIsAlive ((int32_t) child));
}

TEST (SessionFiles, MarkerFiles)
{
    CreatedJob job;
    ASSERT_EQ (JobMarkers::writeReady (job.session.folder), 0);
    const int32_t ready = 32;
    // The marker is the number's four bytes in the machine's own order, with no text around it.
    EXPECT_EQ (JobFixtures::readFile (job.session.path ("ready.dat")), std::string (reinterpret_cast<const char*> (&ready), 4));

    // Empty settings are a success that writes nothing, so a reader sees a missing action.dat and
    // not an empty one.
    ASSERT_EQ (JobMarkers::writeAction (job.session.folder, ""), 0);
    EXPECT_EQ (JobFixtures::fileSize (job.session.path ("action.dat")), -1);
    ASSERT_EQ (JobMarkers::writeAction (job.session.folder, "<actionData EffectName=\"Tache\"/>"), 0);
    // The text is stored without a closing zero byte, which would make the two strings differ
    // here.
    EXPECT_EQ (JobFixtures::readFile (job.session.path ("action.dat")), "<actionData EffectName=\"Tache\"/>");
}
