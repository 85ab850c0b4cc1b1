// The wait's rules without a window: an injected clock and editor, a real job folder.

#include "plugin/wait/JobPoller.h"

#include "PluginFixtures.h"

using namespace VelimoraPluginBridge;
using Kind = JobPoller::Decision::Kind;

namespace
{
    // The test sets what start answers and when the editor has ended; startCalls shows whether the
    // poller tried to start it more than once.
    struct FakeEditor : JobPoller::Editor
    {
        bool starts = true;
        std::string failure;
        bool ended = false;
        int startCalls = 0;

        bool start (Session&, std::string& message) override
        {
            ++startCalls;
            message = failure;
            return starts;
        }
        bool hasEnded() override { return ended; }
    };

    // The poller is given job and editor, and its clock function reads clock through this. Those
    // members are therefore declared before it, and a Wait has to stay where it was made.
    struct Wait
    {
        JobFixtures::PrivateScratch scratch;
        Session job;
        FakeEditor editor;
        double clock = 1000.0;
        JobPoller poller { job, editor, [this] { return clock; } };

        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and can't
        // be used in a constructor.
        Wait() { EXPECT_TRUE (job.createIn (scratch.jobs, "com.test.VelimoraStudioMac", nullptr)); }

        void state (const std::string& state, const std::string& message = {})
        {
            // A failure here leaves only this helper; the calling test goes on.
            ASSERT_TRUE (job.setState (state, message, nullptr));
        }

        bool cancelWritten() const { return juce::File (job.path ("cancel.plist")).exists(); }
    };
}

TEST (JobPoller, EachStateEndsTheWaitByItsRule)
{
    struct Case
    {
        const char* name;
        // Without a value the test writes no state after the job is created.
        std::optional<std::string> state;
        std::string statusMessage;
        bool editorEnded;
        double secondsAfterLaunch;
        Kind kind;
        std::string message;
        bool cancels;
    };
    // The pairs around the limit fix its edge: 90 seconds still waits, 91 fails, and only that
    // timeout writes the cancel request. "editing" has no such limit, and "complete" wins even
    // when the editor has gone.
    const Case cases[] = {
        { "complete", "complete", "", false, 1, Kind::succeeded, "", false },
        { "complete, editor gone", "complete", "", true, 1, Kind::succeeded, "", false },
        { "cancelled", "cancelled", "", false, 1, Kind::failed, "", false },
        { "error with message", "error", "The image is too large.", false, 1, Kind::failed, "The image is too large.", false },
        { "error without message", "error", "", false, 1, Kind::failed, JobPoller::jobFailedMessage, false },
        { "editor ended while editing", "editing", "", true, 1, Kind::failed, JobPoller::editorClosedMessage, false },
        { "editor ended before accepting", "ready", "", true, 1, Kind::failed, JobPoller::editorClosedMessage, false },
        { "editing after 10 minutes", "editing", "", false, 600, Kind::waiting, "", false },
        { "ready after 90 s", "ready", "", false, 90, Kind::waiting, "", false },
        { "ready after 91 s", "ready", "", false, 91, Kind::failed, JobPoller::notAcceptedMessage, true },
        { "no status after 91 s", std::nullopt, "", false, 91, Kind::failed, JobPoller::notAcceptedMessage, true },
        { "no status yet", std::nullopt, "", false, 2, Kind::waiting, "", false },
    };
    for (const auto& c : cases)
    {
        Wait wait;
        // This poll happens at clock 1000, so the seconds added below count from the start of the
        // editor.
        ASSERT_EQ (wait.poller.poll().kind, Kind::waiting) << c.name << ": the first poll starts the editor";
        if (c.state)
            wait.state (*c.state, c.statusMessage);
        wait.editor.ended = c.editorEnded;
        wait.clock += c.secondsAfterLaunch;
        const auto decision = wait.poller.poll();
        EXPECT_EQ (decision.kind, c.kind) << c.name;
        EXPECT_EQ (decision.message, c.message) << c.name;
        EXPECT_EQ (wait.cancelWritten(), c.cancels) << c.name;
        // Still 1 after two polls: the second one only looks at the job.
        EXPECT_EQ (wait.editor.startCalls, 1) << c.name;
    }
}

TEST (JobPoller, OnlyTheFirstFinishActs)
{
    Wait wait;
    // Starts the editor; the state written next is what the following poll finds.
    wait.poller.poll();
    wait.state ("complete");
    EXPECT_EQ (wait.poller.poll().kind, Kind::succeeded);
    EXPECT_EQ (wait.poller.poll().kind, Kind::ignored);
    EXPECT_EQ (wait.poller.cancel().kind, Kind::ignored);
    EXPECT_FALSE (wait.cancelWritten()) << "a cancel after the end writes nothing";
    // Even a direct finish with its own message is ignored once the wait has ended.
    EXPECT_EQ (wait.poller.finish (false, "late").kind, Kind::ignored);
}

TEST (JobPoller, CancelWritesTheRequestAndFailsQuietly)
{
    Wait wait;
    wait.poller.poll();
    wait.state ("editing");
    const auto decision = wait.poller.cancel();
    EXPECT_EQ (decision.kind, Kind::failed);
    // The empty message sets a cancel apart from the failures that carry a text for the person.
    EXPECT_TRUE (decision.message.empty());
    EXPECT_TRUE (wait.cancelWritten());
    EXPECT_EQ (wait.poller.poll().kind, Kind::ignored);
}

TEST (JobPoller, AnEditorThatCannotStartEndsTheWaitWithItsMessage)
{
    // The empty text must come through as it is. It isn't replaced by a general message, unlike an
    // "error" state without one.
    for (const std::string failure : { "The plugin could not find the Velimora Studio app on this computer.", "" })
    {
        Wait wait;
        wait.editor.starts = false;
        wait.editor.failure = failure;
        const auto decision = wait.poller.poll();
        EXPECT_EQ (decision.kind, Kind::failed);
        EXPECT_EQ (decision.message, failure);
        // A failed start ends the wait for good: this poll doesn't try again, and startCalls stays
        // at 1.
        EXPECT_EQ (wait.poller.poll().kind, Kind::ignored);
        EXPECT_EQ (wait.editor.startCalls, 1);
    }
}
