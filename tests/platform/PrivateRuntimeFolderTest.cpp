/*
 * Checks which folders count as private and that the one named by XDG_RUNTIME_DIR is used only if
 * it does. Permission bits are set with chmod before each check, because the mode of a newly
 * created folder depends on the umask. The variable belongs to the whole process, so a scope guard
 * puts the earlier state back.
 */
#include "platform/PrivateRuntimeFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace
{
    struct ScopedRuntimeDir
    {
        std::string saved;
        // Tells an unset variable from one set to an empty text, so that the destructor can
        // restore either.
        bool had = false;
        explicit ScopedRuntimeDir (const juce::String& value)
        {
            if (const char* old = std::getenv ("XDG_RUNTIME_DIR"))
            {
                had = true;
                // Copied at once, because the pointer from getenv may not survive the setenv
                // below.
                saved = old;
            }
            setenv ("XDG_RUNTIME_DIR", value.toRawUTF8(), 1);
        }
        ~ScopedRuntimeDir()
        {
            if (had)
                setenv ("XDG_RUNTIME_DIR", saved.c_str(), 1);
            else
                unsetenv ("XDG_RUNTIME_DIR");
        }
    };
}

TEST (PrivateRuntimeFolder, UsesTheRuntimeFolderOnlyWhenItIsPrivate)
{
    ScopedTemporaryHome home;
    const auto runtime = home.getFolder().getChildFile ("run");
    ASSERT_TRUE (runtime.createDirectory());

    ASSERT_EQ (::chmod (runtime.getFullPathName().toRawUTF8(), 0700), 0);
    {
        ScopedRuntimeDir dir (runtime.getFullPathName());
        EXPECT_EQ (PrivateRuntimeFolder::get(), runtime);
    }

    // Group and others may now list and enter the folder, so another one must be chosen, which has
    // to pass the same privacy check.
    ASSERT_EQ (::chmod (runtime.getFullPathName().toRawUTF8(), 0755), 0);
    {
        ScopedRuntimeDir dir (runtime.getFullPathName());
        const auto fallback = PrivateRuntimeFolder::get();
        EXPECT_NE (fallback, runtime);
        ASSERT_NE (fallback, juce::File());
        EXPECT_TRUE (PrivateRuntimeFolder::isPrivateFolder (fallback));
    }

    ScopedRuntimeDir relative ("run");
    EXPECT_NE (PrivateRuntimeFolder::get(), runtime);
}

TEST (PrivateRuntimeFolder, LinksAndOpenFoldersAreNotPrivate)
{
    ScopedTemporaryHome home;
    const auto real = home.getFolder().getChildFile ("real");
    ASSERT_TRUE (real.createDirectory());
    ASSERT_EQ (::chmod (real.getFullPathName().toRawUTF8(), 0700), 0);
    const auto link = home.getFolder().getChildFile ("link");
    // The link leads to a folder that passes by itself, so the check must look at the link and not
    // follow it.
    ASSERT_TRUE (real.createSymbolicLink (link, false));

    EXPECT_TRUE (PrivateRuntimeFolder::isPrivateFolder (real));
    EXPECT_FALSE (PrivateRuntimeFolder::isPrivateFolder (link));
    EXPECT_FALSE (PrivateRuntimeFolder::isPrivateFolder (home.getFolder().getChildFile ("missing")));
    // Group gets no more than the right to pass through, and that alone is enough to refuse the
    // folder.
    ASSERT_EQ (::chmod (real.getFullPathName().toRawUTF8(), 0710), 0);
    EXPECT_FALSE (PrivateRuntimeFolder::isPrivateFolder (real));
}
