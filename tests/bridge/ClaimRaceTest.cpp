#include "bridge/session/Session.h"
#include "support/JobFixtures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace VelimoraPluginBridge;

TEST (ClaimRace, EightProcessesOpenOneJobAndOneClaimsIt)
{
    JobFixtures::PrivateScratch scratch;
    Session plugin;
    ASSERT_TRUE (JobFixtures::makeReadyJob (plugin, scratch.jobs, "com.test.app"));
    const auto before = JobFixtures::snapshot (plugin.folderPath);

    // Each child waits at the pipe until all are forked, then opens the job and reports by exit status:
    // 0 claimed, 1 "already open", 2 anything else.
    int gate[2];
    ASSERT_EQ (::pipe (gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 8; ++i)
    {
        const pid_t child = ::fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            ::close (gate[1]);
            char go = 0;
            (void) ! ::read (gate[0], &go, 1);
            Session app;
            PluginError error;
            if (app.openJobDocument (plugin.folderPath, "com.test.app", &error))
                ::_exit (0);
            ::_exit (error.message == "This plugin job is already open." ? 1 : 2);
        }
        children.push_back (child);
    }
    ::close (gate[0]);
    ::close (gate[1]);   // every child's read returns now

    int claimed = 0, refused = 0;
    for (auto child : children)
    {
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        ASSERT_TRUE (WIFEXITED (status));
        claimed += WEXITSTATUS (status) == 0;
        refused += WEXITSTATUS (status) == 1;
    }
    EXPECT_EQ (claimed, 1);
    EXPECT_EQ (refused, 7);
    EXPECT_EQ (plugin.state(), "editing");

    // Every file but the status keeps its bytes; "claimed" is new and empty.
    auto after = JobFixtures::snapshot (plugin.folderPath);
    for (auto& [name, bytes] : after)
        if (name == "status.plist")
            bytes = "";
    auto expected = before;
    for (auto& [name, bytes] : expected)
        if (name == "status.plist")
            bytes = "";
    expected.emplace_back ("claimed", "");
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (after, expected);
}
