/*
 * Follows a finished image from output.partial to a committed job, with one Session as the plug-in
 * that made the job and a second as the application that opened it. The application commits, and
 * the tests read the outcome through the plug-in's state() and the files in the job folder. A good
 * result moves to output.dat and ends the job as complete. A refused one leaves the job in editing
 * for another try, while a cancel request ends it with no output.
 */
#include "bridge/session/Session.h"
#include "support/JobFixtures.h"

#include <gtest/gtest.h>

using namespace VelimoraPluginBridge;

namespace
{
    // A job claimed by the application (app), beside the plug-in's view of it (plugin).
    struct EditingJob
    {
        // Declared first, so it is destroyed last and outlives both sessions that work inside it.
        JobFixtures::PrivateScratch scratch;
        Session plugin, app;
        EditingJob()
        {
            EXPECT_TRUE (JobFixtures::makeReadyJob (plugin, scratch.jobs, "com.test.app"));
            EXPECT_TRUE (app.openJobDocument (plugin.folderPath, "com.test.app", nullptr));
        }
        std::string file (const std::string& name) const { return plugin.path (name); }
    };
}

TEST (CommitOutput, AnExactResultBecomesTheOutputAndCompletesTheJob)
{
    EditingJob job;
    ASSERT_TRUE (JobFixtures::writeResult (job.file ("output.partial"), job.app.inputLayout));
    const auto written = JobFixtures::readFile (job.file ("output.partial"));
    PluginError error;
    ASSERT_TRUE (job.app.commitOutput (&error)) << error.message;
    EXPECT_EQ (JobFixtures::readFile (job.file ("output.dat")), written);
    EXPECT_EQ (JobFixtures::fileSize (job.file ("output.partial")), -1);
    EXPECT_EQ (job.plugin.state(), "complete");
    EXPECT_TRUE (job.app.finished);

    // No second final state.
    const auto status = JobFixtures::readFile (job.file ("status.plist"));
    // A whole result lies ready again, so a missing file cannot be what makes the second commit
    // fail.
    ASSERT_TRUE (JobFixtures::writeResult (job.file ("output.partial"), job.app.inputLayout));
    EXPECT_FALSE (job.app.commitOutput (nullptr));
    job.app.reportCancelledIfUnfinished();
    EXPECT_EQ (JobFixtures::readFile (job.file ("status.plist")), status);
}

TEST (CommitOutput, AResultOneByteLongIsRefusedAndKept)
{
    EditingJob job;
    ASSERT_TRUE (JobFixtures::writeResult (job.file ("output.partial"), job.app.inputLayout, "s", 1));
    PluginError error;
    EXPECT_FALSE (job.app.commitOutput (&error));
    EXPECT_EQ (error.message, "The rendered image could not be completely written. Check available disk space and try Apply again.");
    EXPECT_GT (JobFixtures::fileSize (job.file ("output.partial")), 0);
    EXPECT_EQ (JobFixtures::fileSize (job.file ("output.dat")), -1);
    EXPECT_EQ (job.plugin.state(), "editing");
    EXPECT_FALSE (job.app.finished);

    // Apply again with a whole result.
    ASSERT_TRUE (JobFixtures::writeResult (job.file ("output.partial"), job.app.inputLayout));
    // The refusal left the session unfinished, so the same one can commit again without reopening
    // the job.
    EXPECT_TRUE (job.app.commitOutput (&error));
    EXPECT_EQ (job.plugin.state(), "complete");
}

TEST (CommitOutput, ACancelRequestComesFirst)
{
    EditingJob job;
    ASSERT_TRUE (JobFixtures::writeResult (job.file ("output.partial"), job.app.inputLayout));
    job.plugin.requestCancel();
    PluginError error;
    EXPECT_FALSE (job.app.commitOutput (&error));
    // A false return with an empty message is how a caller tells a cancel from a failed write.
    EXPECT_TRUE (error.message.empty());
    EXPECT_EQ (job.plugin.state(), "cancelled");
    EXPECT_EQ (JobFixtures::fileSize (job.file ("output.dat")), -1);
    EXPECT_GT (JobFixtures::fileSize (job.file ("output.partial")), 0);
    EXPECT_TRUE (job.app.finished);

    const auto status = JobFixtures::readFile (job.file ("status.plist"));
    EXPECT_FALSE (job.app.commitOutput (nullptr));
    job.app.reportCancelledIfUnfinished();
    EXPECT_EQ (JobFixtures::readFile (job.file ("status.plist")), status);
}

TEST (CommitOutput, ALinkedOrMissingResultIsNotCommitted)
{
    EditingJob job;
    const auto elsewhere = job.scratch.root + "/result.dat";
    ASSERT_TRUE (JobFixtures::writeResult (elsewhere, job.app.inputLayout));
    // The missing case must run first: symlink fails if the name is already taken. The first
    // refusal leaves the job in editing, so the second pass can use it. The link leads to a whole
    // result, which leaves the link itself as the only ground for refusal.
    for (bool link : { false, true })
    {
        SCOPED_TRACE (link ? "link" : "missing");
        if (link)
            ASSERT_EQ (::symlink (elsewhere.c_str(), job.file ("output.partial").c_str()), 0);
        PluginError error;
        EXPECT_FALSE (job.app.commitOutput (&error));
        EXPECT_EQ (error.message, "The rendered image could not be completely written. Check available disk space and try Apply again.");
        EXPECT_EQ (job.plugin.state(), "editing");
    }
}
