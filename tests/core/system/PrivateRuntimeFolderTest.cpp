/*
 * Checks which folders count as private, by changing modes with chmod inside a temporary home. The
 * first test points XDG_RUNTIME_DIR at a folder and looks at what get() returns; the second asks
 * isPrivateFolder directly.
 */
#include "core/system/PrivateRuntimeFolder.h"
#include "support/ScopedVariable.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST (PrivateRuntimeFolder, UsesTheRuntimeFolderOnlyWhenItIsPrivate)
{
    ScopedTemporaryHome home;
    const auto runtime = home.getFolder().getChildFile ("run");
    ASSERT_TRUE (runtime.createDirectory());

    // The mode is set explicitly because that of a new folder depends on the umask.
    ASSERT_EQ (::chmod (runtime.getFullPathName().toRawUTF8(), 0700), 0);
    {
        ScopedVariable dir ("XDG_RUNTIME_DIR", runtime.getFullPathName().toStdString());
        EXPECT_EQ (PrivateRuntimeFolder::get(), runtime);
    }

    ASSERT_EQ (::chmod (runtime.getFullPathName().toRawUTF8(), 0755), 0);
    {
        ScopedVariable dir ("XDG_RUNTIME_DIR", runtime.getFullPathName().toStdString());
        const auto fallback = PrivateRuntimeFolder::get();
        EXPECT_NE (fallback, runtime);
        // An empty File would also differ from runtime, so it is ruled out before the fallback has
        // to pass the same privacy check.
        ASSERT_NE (fallback, juce::File());
        EXPECT_TRUE (PrivateRuntimeFolder::isPrivateFolder (fallback));
    }

    ScopedVariable relative ("XDG_RUNTIME_DIR", std::string ("run"));
    EXPECT_NE (PrivateRuntimeFolder::get(), runtime);
}

TEST (PrivateRuntimeFolder, LinksAndOpenFoldersAreNotPrivate)
{
    ScopedTemporaryHome home;
    const auto real = home.getFolder().getChildFile ("real");
    ASSERT_TRUE (real.createDirectory());
    ASSERT_EQ (::chmod (real.getFullPathName().toRawUTF8(), 0700), 0);
    const auto link = home.getFolder().getChildFile ("link");
    ASSERT_TRUE (real.createSymbolicLink (link, false));

    EXPECT_TRUE (PrivateRuntimeFolder::isPrivateFolder (real));
    // The link's target has just passed as private, so it is the link itself that is refused.
    EXPECT_FALSE (PrivateRuntimeFolder::isPrivateFolder (link));
    EXPECT_FALSE (PrivateRuntimeFolder::isPrivateFolder (home.getFolder().getChildFile ("missing")));
    // 0710 gives the group search permission only, no reading or writing, and that is already too
    // open.
    ASSERT_EQ (::chmod (real.getFullPathName().toRawUTF8(), 0710), 0);
    EXPECT_FALSE (PrivateRuntimeFolder::isPrivateFolder (real));
}
