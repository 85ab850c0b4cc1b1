/*
 * Creates jobs under a scratch parent and checks what lands on disk: a folder named after the
 * manifest's id, closed to other users. A parent that is a link, a plain file, another user's
 * folder or open to others must stop the creation before it changes anything. The default parent
 * follows XDG_RUNTIME_DIR only while that folder is itself private.
 */
#include "bridge/folders/JobId.h"
#include "bridge/folders/JobsFolder.h"
#include "bridge/session/Session.h"
#include "support/JobFixtures.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace VelimoraPluginBridge;

namespace
{
    // Uses lstat, so a link is reported as a link and not as its target. A path that cannot be
    // examined gives 0, which passes neither the folder test nor the 0700 comparison.
    mode_t modeOf (const std::string& path)
    {
        struct stat info {};
        return ::lstat (path.c_str(), &info) == 0 ? info.st_mode : 0;
    }
}

TEST (JobFolderCreation, AJobIsAPrivateUuidFolderInAPrivateParent)
{
    JobFixtures::PrivateScratch scratch;
    Session session;
    ASSERT_TRUE (session.createIn (scratch.jobs, "com.test.app", nullptr));

    const auto id = *session.manifest->getString ("id");
    EXPECT_TRUE (JobId::isValid (id));
    EXPECT_EQ (session.folderPath, scratch.jobs + "/" + id + ".velimorapluginjob");
    EXPECT_TRUE (S_ISDIR (modeOf (session.folderPath)));
    // The mask keeps the set-id and sticky bits too, so those must also be clear.
    EXPECT_EQ (modeOf (session.folderPath) & 07777, 0700u);
    EXPECT_EQ (modeOf (scratch.jobs) & 07777, 0700u);
    EXPECT_EQ (session.path ("input.dat"), session.folderPath + "/input.dat");
    EXPECT_EQ (session.read ("manifest.plist")->getString ("id"), id);

    Session second;
    ASSERT_TRUE (second.createIn (scratch.jobs, "com.test.app", nullptr));
    EXPECT_NE (second.folderPath, session.folderPath);
}

TEST (JobFolderCreation, AParentThatIsNotPrivateIsRefusedAndNothingIsWritten)
{
    struct Case
    {
        const char* name;
        std::function<void (const JobFixtures::PrivateScratch&)> make;
        std::string watched;   // a folder that must stay as it was
    };
    // The 0755 case calls chmod after mkdir because the umask can take bits away from the mode
    // given to mkdir.
    const Case cases[] = {
        { "a link to a private folder", [] (auto& s) {
              ::mkdir ((s.root + "/target").c_str(), 0700);
              ::symlink ((s.root + "/target").c_str(), s.jobs.c_str()); }, "/target" },
        { "another user's folder", [] (auto& s) {
              ::mkdir (s.jobs.c_str(), 0700);
              ASSERT_EQ (::chown (s.jobs.c_str(), ::getuid() + 4242, ::getgid()), 0) << "the test needs to change owners"; },
          "/VelimoraPluginJobs" },
        { "mode 0755", [] (auto& s) { ::mkdir (s.jobs.c_str(), 0700); ::chmod (s.jobs.c_str(), 0755); }, "/VelimoraPluginJobs" },
        { "a file", [] (auto& s) { JobFixtures::writeFile (s.jobs, "x"); }, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        JobFixtures::PrivateScratch scratch;
        c.make (scratch);
        // The decltype only names the snapshot's type and calls nothing. The plain file case has
        // no folder to watch and keeps an empty value.
        const auto before = c.watched.empty() ? decltype (JobFixtures::snapshot ("")) {} : JobFixtures::snapshot (scratch.root + c.watched);
        Session session;
        PluginError error;
        EXPECT_FALSE (session.createIn (scratch.jobs, "com.test.app", &error));
        EXPECT_FALSE (error.message.empty());
        EXPECT_FALSE (session.manifest.has_value());
        if (! c.watched.empty())
            EXPECT_EQ (JobFixtures::snapshot (scratch.root + c.watched), before);
    }
}

TEST (JobFolderCreation, TheDefaultParentIsInThePrivateRuntimeFolder)
{
    JobFixtures::PrivateScratch scratch;
    ScopedVariable runtime ("XDG_RUNTIME_DIR", scratch.root);
    EXPECT_EQ (JobsFolder::defaultPath(), scratch.jobs);
    Session session;
    ASSERT_TRUE (session.create ("com.test.app", nullptr));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ (session.folderPath.rfind (scratch.jobs + "/", 0), 0u);

    // A runtime folder open to others is not used, and the jobs never go there.
    ::chmod (scratch.root.c_str(), 0755);
    // The variable is unchanged here, so the different answer comes from the folder's mode, looked
    // at again on this call.
    EXPECT_NE (JobsFolder::defaultPath(), scratch.jobs);
}
