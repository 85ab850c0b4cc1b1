/*
 * Plays both sides of a plug-in job: a Session acts as the plug-in that made the job folder, and a
 * PluginJob acts as the application that receives it. The two share nothing but the files in that
 * folder, so the tests change one side and read the state from the other. A job is first opened
 * from its document, then edited, and ends by a committed result, a cancel request, a lost host or
 * a shutdown. The checks cover which ending is reported and that a finished status is not written
 * again.
 */
#include "app/pluginjob/PluginJob.h"
#include "support/JobFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace VelimoraPluginBridge;

namespace
{
    // The job is made for this identifier and received with the same one.
    const std::string appId = "com.test.VelimoraStudioMac";

    // A ready job beside the application's job object, which has not seen it yet.
    struct HandedOverJob
    {
        // Declared first so that it exists before the constructor makes the job in it, and is
        // destroyed after the two objects that use its files.
        JobFixtures::PrivateScratch scratch;
        Session plugin;
        PluginJob app;
        HandedOverJob() { EXPECT_TRUE (JobFixtures::makeReadyJob (plugin, scratch.jobs, appId)); }

        juce::String document() const { return juce::String (plugin.folderPath); }
        void open() { ASSERT_EQ (app.receiveDocument (document(), false, appId).kind, PluginJob::Reception::openedJob); }
        // As many bytes as the input layout asks for, plus extra, so a test can hand over a wrong
        // length. The layout is the application's, so the job must be open first.
        std::string pixels (int extra = 0) const { return std::string ((size_t) (app.session.inputLayout.pixelBytes() + extra), 'q'); }
        PluginJob::ApplyOutcome apply (int extra = 0)
        {
            const auto bytes = pixels (extra);
            return app.writeResult ("Tolv Velimora Studio", "<actionData/>", bytes.data(), bytes.size());
        }
    };

}

TEST (PluginJob, HandedOverDocuments)
{
    struct Case
    {
        const char* name;
        std::function<juce::String (const HandedOverJob&)> text;
        bool launched;
        PluginJob::Reception::Kind kind;
        const char* alert;
    };
    // The third case replaces the last 17 characters, the length of "velimorapluginjob", with
    // capitals. It is still recognised as a job and refused, not passed on as an ordinary
    // document.
    const Case cases[] = {
        { "a photo before launch", [] (auto&) { return juce::String ("/photos/a.jpg"); }, false, PluginJob::Reception::ordinaryDocument, "" },
        { "a job after launch", [] (auto& j) { return j.document(); }, true, PluginJob::Reception::jobAfterLaunch,
          "Run the Velimora Studio filter from GIMP to open a separate plugin window." },
        { "a job in capitals", [] (auto& j) { return j.document().dropLastCharacters (17) + "VELIMORAPLUGINJOB"; }, false,
          PluginJob::Reception::refusedJob, "Invalid plugin job document." },
        { "a quoted job with spaces around", [] (auto& j) { return "  \"" + j.document() + "\" "; }, false, PluginJob::Reception::openedJob, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ::unsetenv ("TOLV_VELIMORA_PLUGIN_SESSION");
        HandedOverJob job;
        const auto reception = job.app.receiveDocument (c.text (job), c.launched, appId);
        EXPECT_EQ (reception.kind, c.kind);
        EXPECT_EQ (reception.alert, juce::String::fromUTF8 (c.alert));
        const bool opened = c.kind == PluginJob::Reception::openedJob;
        EXPECT_EQ (job.app.isActive(), opened);
        // An opened job sets this variable for the whole process. It is cleared at the start of
        // each case so that an earlier job cannot make a later check pass.
        EXPECT_EQ (std::getenv ("TOLV_VELIMORA_PLUGIN_SESSION") != nullptr, opened);
        if (opened)
        {
            // A claimed job takes no further document, job or not.
            EXPECT_EQ (job.app.receiveDocument ("/photos/b.jpg", false, appId).kind, PluginJob::Reception::ignored);
            EXPECT_EQ (job.app.receiveDocument (job.document(), true, appId).kind, PluginJob::Reception::ignored);
            // Both sides must arrive at the same four paths, because the exchange works by file
            // names alone.
            const auto files = job.app.exchangeFiles();
            EXPECT_EQ (files.image, job.plugin.path ("input.dat"));
            EXPECT_EQ (files.flag, job.plugin.path ("ready.dat"));
            EXPECT_EQ (files.done, job.plugin.path ("output.dat"));
            EXPECT_EQ (files.action, job.plugin.path ("action.dat"));
        }
    }
}

TEST (PluginJob, TheWatchEndsTheEditOnceWhenTheHostCancelsOrGoes)
{
    for (const bool hostGone : { false, true })
    {
        SCOPED_TRACE (hostGone ? "host gone" : "cancel requested");
        HandedOverJob job;
        job.open();
        EXPECT_FALSE (job.app.watchEndsEdit());
        EXPECT_EQ (job.plugin.state(), "editing");
        if (hostGone)
        {
            // Changes the host's process number in the application's copy of the manifest, not in
            // the file, so the next watch finds that process gone.
            auto manifest = *job.plugin.manifest;
            manifest.setInteger ("hostPID", JobFixtures::goneProcess());
            job.app.session.manifest = manifest;
        }
        else
        {
            job.plugin.requestCancel();
        }
        EXPECT_TRUE (job.app.watchEndsEdit());
        EXPECT_EQ (job.plugin.state(), "cancelled");
        // The second watch still says the edit has ended, but neither it nor the later report may
        // touch the status file, so its bytes are compared.
        const auto status = JobFixtures::readFile (job.plugin.path ("status.plist"));
        EXPECT_TRUE (job.app.watchEndsEdit());
        job.app.session.reportCancelledIfUnfinished();
        EXPECT_EQ (JobFixtures::readFile (job.plugin.path ("status.plist")), status);
    }
}

TEST (PluginJob, ApplyWritesCommitsAndQuits)
{
    HandedOverJob job;
    job.open();
    // One byte more than the layout needs is refused. The state stays "editing", so the correct
    // Apply below can still succeed.
    const auto tooLong = job.apply (1);
    EXPECT_FALSE (tooLong.quit);
    EXPECT_EQ (tooLong.alert, "The rendered image could not be completely written. Check available disk space and try Apply again.");
    EXPECT_EQ (job.plugin.state(), "editing");

    const auto applied = job.apply();
    EXPECT_TRUE (applied.quit);
    EXPECT_EQ (job.plugin.state(), "complete");
    const auto output = JobFixtures::readFile (job.plugin.path ("output.dat"));
    // The name is stored as a 4-byte little-endian length, 0x15 = 21, then 20 characters and a
    // closing zero. The explicit size keeps the string from ending at the first zero byte.
    const std::string name ("\x15\0\0\0Tolv Velimora Studio\0", 4 + 21);
    EXPECT_EQ (output.substr (0, name.size()), name);
    // The action text has 13 characters and a closing zero, which makes 14. Together with the name
    // and the 4-byte fields that is 4 + 21 + 4 + 14 + 4 = 47 bytes besides the pixels.
    EXPECT_EQ (output.size(), 4 + 21 + 4 + 14 + 4 + (size_t) job.app.session.inputLayout.pixelBytes());

    // After a commit the shutdown writes nothing, and the folder stays for the plug-in.
    const auto status = JobFixtures::readFile (job.plugin.path ("status.plist"));
    job.app.shutdown (juce::File());
    EXPECT_EQ (JobFixtures::readFile (job.plugin.path ("status.plist")), status);
    EXPECT_TRUE (juce::File (job.plugin.folderPath).isDirectory());
}

TEST (PluginJob, ApplyAfterACancelRequestQuitsWithoutAlert)
{
    HandedOverJob job;
    job.open();
    job.plugin.requestCancel();
    // The watch has not run since the request, so Apply itself has to notice the cancel.
    const auto outcome = job.apply();
    EXPECT_TRUE (outcome.quit);
    EXPECT_TRUE (outcome.alert.isEmpty());
    EXPECT_EQ (job.plugin.state(), "cancelled");
}

TEST (PluginJob, ShutdownReportsCancelledAndRemovesTheFolderOnlyWhenTheHostIsDone)
{
    for (const char* ending : { "nothing", "cancel", "host finished", "host finished for another job" })
    {
        SCOPED_TRACE (ending);
        HandedOverJob job;
        job.open();
        const std::string e (ending);
        if (e == "cancel")
            job.plugin.requestCancel();
        if (e.rfind ("host finished", 0) == 0)
        {
            PropertyList finished;
            // With another job's identifier the host's note must not count, and the folder has to
            // stay.
            finished.setString ("id", e == "host finished" ? *job.plugin.manifest->getString ("id") : std::string ("A7F3D7B2-0000-4000-8000-000000000000"));
            ASSERT_TRUE (job.plugin.write (finished, "host-finished.plist", nullptr));
        }
        const auto temporary = juce::File (juce::String (job.scratch.root)).getChildFile ("session-temp");
        temporary.getChildFile ("origBeforeEdit.tmp").create();

        job.app.shutdown (temporary);
        EXPECT_FALSE (temporary.exists());
        // The folder goes when the host asked to cancel or has finished with this very job.
        // Otherwise it stays, so that the plug-in can still read the "cancelled" state checked
        // below.
        const bool removed = e == "cancel" || e == "host finished";
        EXPECT_EQ (! juce::File (job.plugin.folderPath).exists(), removed);
        if (! removed)
        {
            EXPECT_EQ (job.plugin.state(), "cancelled");
        }
    }
}
