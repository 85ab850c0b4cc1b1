// The plug-in library as a host drives it: selectors, the job folder it leaves, the result it copies.

#include "plugin/entry/JobInput.h"
#include "support/FakePluginHost.h"

#include "PluginFixtures.h"

#include <fcntl.h>
#include <sys/stat.h>

using namespace PluginFixtures;

namespace
{
    const std::string noCallback = "Velimora Studio Plugin: This host does not provide the image-transfer callback required by Velimora Studio.";

    // Members are destroyed in reverse order: the host goes first, then the mode variable, and
    // last the world, whose scratch folder holds the library the host loaded.
    struct StubRun
    {
        PluginWorld world;
        std::unique_ptr<ScopedVariable> mode;
        std::unique_ptr<FakePluginHost> host;

        explicit StubRun (const std::string& stubMode)
        {
            mode = std::make_unique<ScopedVariable> ("VELIMORA_STUB_MODE", stubMode);
            host = std::make_unique<FakePluginHost> (world.stubApplication());
            EXPECT_TRUE (host->loaded()) << host->loadError();
        }

        // Answers the result of the start selector for the test to judge; prepare itself must
        // answer 0. Tests change the host's fields before calling this.
        int16_t start()
        {
            host->prepare();
            EXPECT_EQ (host->call (velimoraSelectorPrepare), 0);
            return host->call (velimoraSelectorStart);
        }

        bool outputUntouched() const
        {
            // 0xee is the filler of the output buffer, so a single byte copied by the plug-in
            // makes this false.
            return std::all_of (host->output.begin(), host->output.end(), [] (uint8_t b) { return b == 0xee; });
        }
    };
}

TEST (PluginEntry, WithoutAdvanceStateTheHostGetsTheAlertAndNoJobFolder)
{
    StubRun run ("paint");
    run.host->hasAdvanceState = false;
    // The alert goes to stderr when there is no window. The capture ends before the expectations,
    // so their own messages aren't swallowed.
    testing::internal::CaptureStderr();
    const auto result = run.start();
    const auto alerts = testing::internal::GetCapturedStderr();
    EXPECT_EQ (result, velimoraParamErr);
    EXPECT_NE (alerts.find (noCallback), std::string::npos) << alerts;
    EXPECT_TRUE (run.world.jobFolders().empty());
    EXPECT_TRUE (FakePluginHost::rectIsEmpty (run.host->record.inRect));
}

TEST (PluginEntry, AboutAndParametersLeaveTheResultAlone)
{
    StubRun run ("paint");
    run.host->prepare();
    EXPECT_EQ (run.host->call (velimoraSelectorAbout), 12345);
    EXPECT_EQ (run.host->call (velimoraSelectorParameters), 0);
    EXPECT_EQ (run.host->call (velimoraSelectorPrepare), 0);
    // None of the three calls creates a job; the folder appears with the start selector.
    EXPECT_TRUE (run.world.jobFolders().empty());
}

TEST (PluginEntry, AWholeRunCopiesTheResultAndRecordsItsSettings)
{
    StubRun run ("paint");
    const auto log = run.world.scratch.root + "/stub.log";
    ScopedVariable logVariable ("VELIMORA_STUB_LOG", log);
    const auto started = run.start();
    ASSERT_EQ (started, 0);
    const auto folder = run.world.onlyJobFolder();
    ASSERT_FALSE (folder.empty());
    // The length is given because a plain C string would end at the first zero byte and compare
    // one byte instead of four.
    EXPECT_EQ (JobFixtures::readFile (folder + "/ready.dat"), std::string ("\x20\0\0\0", 4));

    // The input: the name, no settings, the header of the whole RGBA image.
    const auto head = readInputHead (folder + "/input.dat");
    EXPECT_TRUE (head.settings.empty());
    // The first number is the last plane, 3 for planes 0 to 3. The eighth is the row size: 16
    // pixels of 4 bytes plus 2 of padding, 66.
    const std::vector<int32_t> expected { 3, 0, 0, 0, 16, 8, 3, 16 * 4 + 2, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ (head.numbers, expected);
    EXPECT_FALSE (juce::File (folder + "/action.dat").exists());

    ASSERT_EQ (run.host->call (velimoraSelectorContinue), 0);
    const int rowBytes = run.host->rowBytesFor (4);
    for (int y = 0; y < run.host->height; ++y)
    {
        const auto* row = run.host->output.data() + (size_t) y * (size_t) rowBytes;
        // Row y is expected to hold y + 1 in all its 64 image bytes, so a shifted row shows up, as
        // does a copy that ignores the padding.
        EXPECT_EQ (std::count (row, row + 64, (uint8_t) (y + 1)), 64) << "row " << y;
        EXPECT_EQ (row[64], 0xee) << "the padding is the host's";
    }

    // A second continue and about change nothing.
    const auto copied = run.host->output;
    // Filled again with 0xee, so a second copy by the repeated continue would be seen.
    run.host->output.assign (copied.size(), 0xee);
    EXPECT_EQ (run.host->call (velimoraSelectorContinue), 0);
    EXPECT_EQ (run.host->call (velimoraSelectorAbout), 12345);
    EXPECT_TRUE (run.outputUntouched());

    // Once the editor has ended, the finish removes the job folder.
    const int editor = loggedPid (log);
    // The finish must wait for the editor's exit, since the folder of a running editor is left in
    // place. loggedPid gives 0 when nothing was logged, which this assertion catches.
    ASSERT_GT (editor, 0);
    ASSERT_TRUE (waitFor ([&] { return hasExited (editor); }, 10000));
    EXPECT_EQ (run.host->call (velimoraSelectorFinish), 0);
    EXPECT_FALSE (juce::File (folder).exists());
    EXPECT_EQ (run.host->recordedSettings(), "<actionData EffectName=\"Stub\"/>");
    EXPECT_EQ (run.host->descriptorParameters.recordInfo, 0);
}

TEST (PluginEntry, AHostRefusingAllPlanesIsAskedForThree)
{
    StubRun run ("paint");
    // The host refuses a request for four planes, so the plug-in has to ask again with fewer.
    run.host->deliverablePlanes = 3;
    ASSERT_EQ (run.start(), 0);
    const auto head = readInputHead (run.world.onlyJobFolder() + "/input.dat");
    ASSERT_EQ (head.numbers.size(), 14u);
    // Planes 0 to 2 make the last plane 2, and the row size shrinks with them: 16 * 3 + 2 = 50.
    EXPECT_EQ (head.numbers[0], 2) << "inHiPlane";
    EXPECT_EQ (head.numbers[7], 16 * 3 + 2) << "rowBytes";
    EXPECT_EQ (run.host->record.planes, 3);
    EXPECT_EQ (run.host->call (velimoraSelectorContinue), 0);
    run.host->call (velimoraSelectorFinish);
}

TEST (PluginEntry, AHostThatCannotSupplyTheImageReturnsItsCode)
{
    StubRun run ("paint");
    // The host's own code must come back unchanged, both as the result and inside the alert.
    run.host->fetchFailure = -25;
    testing::internal::CaptureStderr();
    EXPECT_EQ (run.start(), -25);
    const auto alerts = testing::internal::GetCapturedStderr();
    EXPECT_NE (alerts.find ("The host could not supply the image to Velimora Studio (error -25)."), std::string::npos) << alerts;
    EXPECT_TRUE (run.world.jobFolders().empty());
}

TEST (PluginEntry, AResultOneRowShortIsAReadErrorAndLeavesTheOutput)
{
    StubRun run ("short");
    ASSERT_EQ (run.start(), 0);
    // Start still succeeds with a short result; the size matters only at continue. No row may be
    // copied, not even the complete ones, and the record must be left with an empty outRect.
    EXPECT_EQ (run.host->call (velimoraSelectorContinue), velimoraReadErr);
    EXPECT_TRUE (run.outputUntouched());
    EXPECT_TRUE (FakePluginHost::rectIsEmpty (run.host->record.outRect));
    run.host->call (velimoraSelectorFinish);
    // The settings of a run whose result couldn't be used aren't recorded.
    EXPECT_EQ (run.host->recordedSettings(), "(none)");
}

TEST (PluginEntry, AnOutputBufferTooNarrowOrMissingIsAParameterError)
{
    for (const bool missing : { false, true })
    {
        StubRun run ("paint");
        // One fault per pass: first the row size is too small with a buffer present, then the
        // buffer is missing with the row size intact.
        run.host->outRowBytesShortBy = missing ? 0 : 1;
        run.host->noOutputBuffer = missing;
        ASSERT_EQ (run.start(), 0);
        EXPECT_EQ (run.host->call (velimoraSelectorContinue), velimoraParamErr) << "missing " << missing;
        EXPECT_TRUE (run.outputUntouched());
        run.host->call (velimoraSelectorFinish);
    }
}

TEST (PluginEntry, RecordedSettingsReachTheInputOnlyWhenReplayed)
{
    struct Case
    {
        bool hasSettings;
        int16_t playInfo;
        bool replayed;
    };
    // Settings are replayed only if the host has them and the play mode is silent or "don't
    // display". When the dialog is to be displayed they stay out of the input.
    for (const auto& c : { Case { true, velimoraPlayDialogSilent, true }, Case { true, velimoraPlayDialogDontDisplay, true },
                           Case { true, velimoraPlayDialogDisplay, false }, Case { false, velimoraPlayDialogSilent, false } })
    {
        StubRun run ("cancelled");
        run.host->hasSettings = c.hasSettings;
        run.host->settings = "<actionData EffectName=\"Alla Prima\" seed=\"7\"/>";
        run.host->playInfo = c.playInfo;
        EXPECT_EQ (run.start(), velimoraUserCanceledErr);
        const auto folder = run.world.onlyJobFolder();
        const auto head = readInputHead (folder + "/input.dat");
        const std::string message = "settings " + std::to_string (c.hasSettings) + ", play " + std::to_string (c.playInfo);
        if (c.replayed)
        {
            // The input block carries a closing zero byte and action.dat doesn't, so the first is
            // one byte longer.
            EXPECT_EQ (head.settings, run.host->settings + std::string (1, '\0')) << message;
            EXPECT_EQ (JobFixtures::readFile (folder + "/action.dat"), run.host->settings) << message;
        }
        else
        {
            EXPECT_TRUE (head.settings.empty()) << message;
            EXPECT_FALSE (juce::File (folder + "/action.dat").exists()) << message;
        }
        run.host->call (velimoraSelectorFinish);
        EXPECT_EQ (run.host->recordedSettings(), "(none)") << "the descriptor is disposed of once read; " << message;
    }
}

TEST (PluginEntry, FinishAlwaysTellsTheApplicationTheHostIsDone)
{
    // The stand-in keeps running after its answer until it sees "host-finished.plist".
    StubRun run ("paint-linger");
    const auto log = run.world.scratch.root + "/stub.log";
    ScopedVariable logVariable ("VELIMORA_STUB_LOG", log);
    ASSERT_EQ (run.start(), 0);
    const auto folder = run.world.onlyJobFolder();
    ASSERT_EQ (run.host->call (velimoraSelectorContinue), 0);
    EXPECT_EQ (run.host->call (velimoraSelectorFinish), 0);
    EXPECT_TRUE (waitFor ([&] { return JobFixtures::readFile (log).find ("host-finished") != std::string::npos; }, 10000));
    EXPECT_TRUE (juce::File (folder).exists()) << "a running editor's folder is left to the editor";
}

TEST (PluginEntry, TheApplicationStartsWithTheJobFolderAndNoneOfTheHostsDescriptors)
{
    StubRun run ("cancelled");
    const auto log = run.world.scratch.root + "/stub.log";
    ScopedVariable logVariable ("VELIMORA_STUB_LOG", log);
    const int leaked = ::open ("/dev/null", O_RDONLY);   // without close-on-exec, as a host's may be
    // A fixed high number can be searched for in the log, whatever number open returned. dup2 also
    // leaves close-on-exec off on the copy, so the application would inherit 77 unless the plug-in
    // prevents it.
    ASSERT_GE (::dup2 (leaked, 77), 0);
    EXPECT_EQ (run.start(), velimoraUserCanceledErr);
    ::close (77);
    ::close (leaked);
    const auto text = JobFixtures::readFile (log);
    EXPECT_NE (text.find ("argument " + run.world.onlyJobFolder() + "\n"), std::string::npos) << text;
    // Searches again from just past the first match; finding nothing proves there is one argument.
    EXPECT_EQ (text.find ("argument ", text.find ("argument ") + 1), std::string::npos) << "one argument: " << text;
    EXPECT_EQ (text.find ("descriptor 77\n"), std::string::npos) << text;
    run.host->call (velimoraSelectorFinish);
}

TEST (PluginEntry, AWindowlessWaitEndsAtItsLimitAsACancel)
{
    StubRun run ("wait");
    ScopedVariable limit ("VELIMORA_PLUGIN_WAIT_LIMIT", "0.6");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ (run.start(), velimoraUserCanceledErr);
    // The bound is far above the limit of 0.6, so a slow machine passes while a wait that ignores
    // the limit doesn't.
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (20));
    const auto folder = run.world.onlyJobFolder();
    ASSERT_FALSE (folder.empty());
    EXPECT_TRUE (juce::File (folder + "/cancel.plist").exists());
    EXPECT_TRUE (FakePluginHost::rectIsEmpty (run.host->record.inRect));
    // The cancel is remembered: a continue after it gives the same code instead of looking for a
    // result.
    EXPECT_EQ (run.host->call (velimoraSelectorContinue), velimoraUserCanceledErr);
    run.host->call (velimoraSelectorFinish);
}

TEST (PluginEntry, AJobFolderMadeAgainIsTheOwnersAlone)
{
    JobFixtures::PrivateScratch scratch;
    // With an empty umask the system removes no permission bits, so the 0700 checked below has to
    // come from the code that makes the folder.
    const auto previous = ::umask (0);
    VelimoraPluginBridge::Session job;
    ASSERT_TRUE (job.createIn (scratch.jobs, "com.test.VelimoraStudioMac", nullptr));
    job.removeFolder();
    ASSERT_FALSE (juce::File (job.folderPath).exists());
    // The folder is gone at this point, so opening the input has to create it again.
    auto writer = openJobInput (job);
    ::umask (previous);
    ASSERT_NE (writer, nullptr);
    writer->number (1);
    EXPECT_TRUE (writer->close());
    struct stat info {};
    // lstat doesn't follow links, so a link in place of the folder would fail the directory check.
    ASSERT_EQ (::lstat (job.folderPath.c_str(), &info), 0);
    EXPECT_TRUE (S_ISDIR (info.st_mode));
    // The mask 07777 includes the set-user, set-group and sticky bits, so none of those may be set
    // either.
    EXPECT_EQ (info.st_mode & 07777, 0700u);
    // One number is written as four bytes, and closing adds nothing to it.
    EXPECT_EQ (JobFixtures::fileSize (job.path ("input.dat")), 4);
}
