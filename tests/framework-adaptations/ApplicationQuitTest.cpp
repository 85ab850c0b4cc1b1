/*
 * Starts a separate probe program to see how a quit behaves, because a process that ends itself
 * cannot check its own end. runProbe hands the probe a new folder and a mode, waits for it, and
 * the tests then read which marker files are in the folder. Whether the probe runs in a session is
 * set through an environment variable before it starts. The last test needs no probe and runs the
 * hooks inside the test process.
 */
#include "framework-adaptations/ApplicationQuit.h"
#include "framework-adaptations/PluginSession.h"

#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    struct ProbeRun
    {
        bool started = false;
        bool finished = false;
        // Stays at -1 when the probe does not start, so it cannot pass for the expected 0.
        int exitCode = -1;
        juce::File markers;
    };

    // Runs the quit probe with its markers in a fresh folder.
    ProbeRun runProbe (const juce::TemporaryFile& folder, const juce::String& mode)
    {
        ProbeRun run;
        // The temporary path is used as a folder here, so it has to be created before the probe
        // writes into it.
        run.markers = folder.getFile();
        run.markers.createDirectory();
        juce::ChildProcess probe;
        run.started = probe.start (juce::StringArray { VELIMORA_QUIT_PROBE, run.markers.getFullPathName(), mode }, 0);
        if (run.started)
        {
            // The wait ends after 60 seconds at the latest. Check finished before exitCode, as a
            // code read after a timeout does not tell how the probe ended.
            run.finished = probe.waitForProcessToFinish (60000);
            run.exitCode = (int) probe.getExitCode();
        }
        return run;
    }

    // The in-session test runs just in builds whose own application id is also in the list of
    // session ids.
    bool sessionIdCompiledIn()
    {
        return PluginSession::getSessionApplicationIds().contains (PluginSession::getApplicationId());
    }
}

TEST (ApplicationQuit, OutsideASessionEndsTheProcessAtOnceAfterTheHooks)
{
    for (const char* mode : { "message", "thread" })
    {
        SCOPED_TRACE (mode);
        // Must come before runProbe, since a child process takes over the environment its parent
        // has at launch.
        ScopedVariable session (PluginSession::variableName, std::nullopt);
        juce::TemporaryFile folder;
        const auto run = runProbe (folder, mode);
        ASSERT_TRUE (run.started);
        ASSERT_TRUE (run.finished);
        EXPECT_EQ (run.exitCode, 0);
        EXPECT_TRUE (run.markers.getChildFile ("hook").existsAsFile());
        EXPECT_FALSE (run.markers.getChildFile ("shutdown").existsAsFile());
        EXPECT_FALSE (run.markers.getChildFile ("atexit").existsAsFile());
        // TemporaryFile deletes a plain file or an empty folder on its own, but not a folder that
        // still holds markers.
        folder.getFile().deleteRecursively();
    }
}

TEST (ApplicationQuit, InASessionTheApplicationShutsDownNormally)
{
    if (! sessionIdCompiledIn())
        GTEST_SKIP() << "the compiled-in application id is not a session id";

    ScopedVariable session (PluginSession::variableName, std::string ("1"));
    juce::TemporaryFile first, second;
    const auto a = runProbe (first, "thread");
    const auto b = runProbe (second, "message");
    for (const auto* run : { &a, &b })
    {
        ASSERT_TRUE (run->started);
        ASSERT_TRUE (run->finished);
        EXPECT_EQ (run->exitCode, 0);
        // The reverse of the test above: the hook marker must be missing, and the shutdown and
        // atexit markers must be there.
        EXPECT_FALSE (run->markers.getChildFile ("hook").existsAsFile());
        EXPECT_TRUE (run->markers.getChildFile ("shutdown").existsAsFile());
        EXPECT_TRUE (run->markers.getChildFile ("atexit").existsAsFile());
    }

    // Two processes, two temporary folders under "Plugin Sessions".
    const juce::File tempA (a.markers.getChildFile ("temp").loadFileAsString());
    const juce::File tempB (b.markers.getChildFile ("temp").loadFileAsString());
    EXPECT_NE (tempA, tempB);
    EXPECT_EQ (tempA.getParentDirectory().getFileName(), "Plugin Sessions");
    EXPECT_EQ (tempB.getParentDirectory(), tempA.getParentDirectory());
    // The folder is still there after its process has ended, so the test deletes both by hand.
    EXPECT_TRUE (tempA.isDirectory());
    tempA.deleteRecursively();
    tempB.deleteRecursively();
    first.getFile().deleteRecursively();
    second.getFile().deleteRecursively();
}

TEST (ApplicationQuit, HooksRunInOrderAndCanBeRemoved)
{
    std::vector<int> calls;
    const int a = ApplicationQuit::addBeforeExitHook ([&] { calls.push_back (1); });
    const int b = ApplicationQuit::addBeforeExitHook ([&] { calls.push_back (2); });
    const int c = ApplicationQuit::addBeforeExitHook ([&] { calls.push_back (3); });
    ApplicationQuit::removeBeforeExitHook (b);
    ApplicationQuit::runBeforeExitHooks();
    EXPECT_EQ (calls, (std::vector<int> { 1, 3 }));
    // The remaining hooks hold a reference to the local calls vector, so they must be gone before
    // it is.
    ApplicationQuit::removeBeforeExitHook (a);
    ApplicationQuit::removeBeforeExitHook (c);
}
