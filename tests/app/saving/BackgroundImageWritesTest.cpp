#include "app/saving/BackgroundImageWrites.h"
#include "imaging/input/PhotoInput.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

namespace
{
    struct ProbeRun
    {
        bool started = false;
        bool finished = false;
        int exitCode = -1;
    };
}

// The application's quit ends the process at once; a save started just before must still be complete.
TEST (BackgroundImageWrites, SaveFollowedAtOnceByQuitLeavesACompleteFile)
{
    ScratchFolder folder;
    const auto target = folder["painting.tiff"];
    target.replaceWithText ("the old painting");
    juce::ChildProcess probe;
    ASSERT_TRUE (probe.start (juce::StringArray { VELIMORA_SAVE_PROBE, target.getFullPathName(), "quit" }, 0));
    ASSERT_TRUE (probe.waitForProcessToFinish (60000));
    EXPECT_EQ (probe.getExitCode(), 0u);

    auto back = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (target.getFullPathName()));
    ASSERT_TRUE (back);
    EXPECT_EQ (back->getWidth(), 3000);
    EXPECT_EQ (back->getHeight(), 2000);
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
}

// Killed while it writes, the saver leaves the file that was there.
TEST (BackgroundImageWrites, AWriterKilledMidwayLeavesTheOldFileIntact)
{
    ScratchFolder folder;
    const auto target = folder["painting.tiff"];
    target.replaceWithText ("the old painting");
    juce::ChildProcess probe;
    ASSERT_TRUE (probe.start (juce::StringArray { VELIMORA_SAVE_PROBE, target.getFullPathName(), "hold" }, 0));

    // The probe is an outside process: poll until its temporary file has grown, then kill it.
    bool writing = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (! writing && std::chrono::steady_clock::now() < end && probe.isRunning())
    {
        for (const auto& f : folder.getFolder().findChildFiles (juce::File::findFiles, false, "*temp*"))
            writing = writing || f.getSize() > 100000;
        if (! writing)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    ASSERT_TRUE (writing) << "the probe never started writing";
    probe.kill();
    probe.waitForProcessToFinish (10000);
    EXPECT_EQ (target.loadFileAsString(), "the old painting");
}
