/*
 * Builds job folders on disk in known states, then checks which of them a sweep deletes. leaveJob
 * turns a Leftover into a folder with a manifest, an optional status and an input file, and the
 * tests pass it to Session::removeAbandonedJobs, or to Session::createIn, which sweeps before it
 * makes its own job. Each test has its own scratch folder, and the jobs folder must exist before
 * leaveJob is called.
 */
#include "bridge/folders/JobId.h"
#include "bridge/session/Session.h"
#include "support/JobFixtures.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace VelimoraPluginBridge;

namespace
{

    // The defaults describe a job the sweep removes, so a case changes only what should save the
    // folder. The cases fill the fields by position, which makes their order part of the tables
    // below.
    struct Leftover
    {
        double age = Session::abandonedAfterSeconds;
        bool foreignHost = false;
        // Names the folder after a second generated id while the manifest keeps the first.
        bool nameUnlikeId = false;
        bool liveHost = false;
        bool liveEditor = false;
        bool status = true;
    };

    // A job folder as a host left it, created age seconds before now.
    std::string leaveJob (const std::string& jobs, double now, const Leftover& l)
    {
        const auto id = JobId::generate();
        const auto folder = jobs + "/" + (l.nameUnlikeId ? JobId::generate() : id) + ".velimorapluginjob";
        ::mkdir (folder.c_str(), 0700);
        // Serves only to write the property lists. The folder has to be on disk before it is
        // opened here, and opened before write is called.
        Session job;
        job.folderPath = folder;
        job.folder = JobFolder::open (folder);
        PropertyList manifest;
        manifest.setInteger ("protocol", 1);
        manifest.setString ("id", id);
        manifest.setString ("targetBundle", "com.test.app");
        // The test's own process id stands for a live host, as it is certain to be running during
        // the sweep.
        manifest.setInteger ("hostPID", l.liveHost ? ::getpid() : JobFixtures::goneProcess());
        manifest.setString ("hostBundle", l.foreignHost ? "other-host" : Session::hostBundleIdentifier());
        // With now at 2,000,000,000 and the default age of 86,400 this gives 1,999,913,600.
        manifest.setDate ("created", now - l.age);
        job.manifest = manifest;
        EXPECT_TRUE (job.write (manifest, "manifest.plist", nullptr));
        if (l.status)
        {
            PropertyList status;
            status.setString ("id", id);
            status.setString ("state", "editing");
            status.setInteger ("editorPID", l.liveEditor ? ::getpid() : JobFixtures::goneProcess());
            EXPECT_TRUE (job.write (status, "status.plist", nullptr));
        }
        // One more file beside the property lists, so removing the job means deleting a folder
        // with contents.
        JobFixtures::writeFile (folder + "/input.dat", "pixels");
        return folder;
    }
}

TEST (Sweep, RemovesOnlyThisHostsJobsLeftForADayWhoseProcessesAreGone)
{
    struct Case
    {
        const char* name;
        Leftover leftover;
        bool removed;
    };
    // The limit is inclusive: 86,400 s is removed, 86,399 s is kept. The last case shows that a
    // missing status does not protect a job.
    const Case cases[] = {
        { "86,400 s old, host and editor gone", {}, true },
        { "86,399 s old", { 86399.0 }, false },
        { "another host's job", { 86400.0, true }, false },
        { "name unlike its id", { 86400.0, false, true }, false },
        { "host alive", { 86400.0, false, false, true }, false },
        { "editor alive", { 86400.0, false, false, false, true }, false },
        { "no status", { 86400.0, false, false, false, false, false }, true },
    };
    JobFixtures::PrivateScratch scratch;
    ::mkdir (scratch.jobs.c_str(), 0700);
    // A fixed time used for both creation and sweep, so the one-second difference at the limit
    // does not depend on the clock.
    const double now = 2.0e9;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = leaveJob (scratch.jobs, now, c.leftover);
        Session::removeAbandonedJobs (scratch.jobs, now);
        EXPECT_EQ (! juce::File (folder).exists(), c.removed);
        // Clears the folders that were rightly kept, so the next case starts with an empty jobs
        // folder.
        juce::File (folder).deleteRecursively();
    }
}

TEST (Sweep, ALinkedEntryIsSkippedAndItsTargetUntouched)
{
    JobFixtures::PrivateScratch scratch;
    ::mkdir (scratch.jobs.c_str(), 0700);
    const double now = 2.0e9;
    const auto folder = leaveJob (scratch.jobs, now, {});
    // The target keeps the folder's name, so the link left in its place still matches the id in
    // the manifest and only being a link sets it apart.
    const auto target = scratch.root + "/" + juce::File (folder).getFileName().toStdString();
    ::rename (folder.c_str(), target.c_str());
    ::symlink (target.c_str(), folder.c_str());
    const auto before = JobFixtures::snapshot (target);

    // A job folder holding a link to a file outside: the link goes with the folder, the file stays.
    const auto inner = leaveJob (scratch.jobs, now, {});
    const auto outside = scratch.root + "/keep.txt";
    JobFixtures::writeFile (outside, "keep");
    ::symlink (outside.c_str(), (inner + "/output.dat").c_str());

    Session::removeAbandonedJobs (scratch.jobs, now);
    EXPECT_TRUE (juce::File (folder).isSymbolicLink());
    EXPECT_EQ (JobFixtures::snapshot (target), before);
    EXPECT_FALSE (juce::File (inner).exists());
    EXPECT_EQ (JobFixtures::readFile (outside), "keep");
}

TEST (Sweep, CreatingAJobSweepsFirst)
{
    JobFixtures::PrivateScratch scratch;
    ::mkdir (scratch.jobs.c_str(), 0700);
    // createIn takes no time, so this test has to use the real clock, converted from milliseconds
    // to seconds.
    const auto now = juce::Time::currentTimeMillis() / 1000.0;
    // Two days and one minute lie far from the one-day limit, so the time the test takes cannot
    // change the result.
    const auto old = leaveJob (scratch.jobs, now, { 2 * 86400.0 });
    const auto young = leaveJob (scratch.jobs, now, { 60.0 });
    Session session;
    ASSERT_TRUE (session.createIn (scratch.jobs, "com.test.app", nullptr));
    EXPECT_FALSE (juce::File (old).exists());
    EXPECT_TRUE (juce::File (young).exists());

    session.removeOwnedDirectory();
    EXPECT_FALSE (juce::File (session.folderPath).exists());
}
