/*
 * Checks how a plug-in session is recognised and where its temporary files go. The first two tests
 * cover recognition, which needs both a defined environment variable and an application id from a
 * list of four. The other tests ask for temporary folders under a throwaway home, so that the real
 * cache folder stays out of it. They steer the choice of root through XDG_RUNTIME_DIR and the mode
 * bits of the folder it names.
 */
#include "framework-adaptations/PluginSession.h"
#include "support/TestPaths.h"

#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    // First entry of the list, pinned to the VelimoraStudioMac name by the first test; the cases
    // below rely on it being a session id with capitals in it.
    const juce::String ownId = PluginSession::getSessionApplicationIds()[0];
}

TEST (PluginSession, FourSessionIdsShareOnePrefix)
{
    const auto ids = PluginSession::getSessionApplicationIds();
    ASSERT_EQ (ids.size(), 4);
    const juce::StringArray names { "VelimoraStudioMac", "VelimoraStudioMAS", "TangrovaPro2Mac", "TangrovaPro2MAS" };
    // Cuts the 17 characters of VelimoraStudioMac off the first id. What is left must stand in
    // front of all four names, so the prefix need not be spelled out here.
    const auto prefix = ids[0].dropLastCharacters (names[0].length());
    EXPECT_TRUE (prefix.isNotEmpty());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (ids[i], prefix + names[i]);
}

TEST (PluginSession, NeedsTheVariableDefinedAndASessionId)
{
    struct Case
    {
        const char* name;
        // nullopt leaves the variable undefined, while an empty string defines it without content;
        // for a session id the two give different results.
        std::optional<std::string> variable;
        juce::String applicationId;
        bool expected;
    };
    const Case cases[] = {
        { "unset, own id", std::nullopt, ownId, false },
        { "unset, other id", std::nullopt, "org.example.Other", false },
        { "empty, own id", std::string(), ownId, true },
        { "empty, other id", std::string(), "org.example.Other", false },
        { "set, own id", std::string ("1"), ownId, true },
        { "set, the other product's id", std::string ("1"), PluginSession::getSessionApplicationIds()[3], true },
        { "set, other id", std::string ("1"), "org.example.Other", false },
        { "set, id differing in case", std::string ("1"), ownId.toLowerCase(), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedVariable variable (PluginSession::variableName, c.variable);
        EXPECT_EQ (PluginSession::isPluginSession (c.applicationId), c.expected);
    }
}

TEST (PluginSession, TemporaryFolderOutsideASessionIsTheCacheFolderOfTheExecutable)
{
    ScopedTemporaryHome home;
    // The process number 4242 must not show up in the path: outside a session, processes share one
    // folder.
    const auto folder = PluginSession::getTemporaryFolder (false, "Velimora Studio", 4242);
    EXPECT_EQ (folder, home.getFolder().getChildFile (".cache/Velimora Studio"));
    EXPECT_TRUE (folder.isDirectory());
}

TEST (PluginSession, SessionFoldersArePrivateAndDifferPerProcess)
{
    ScopedTemporaryHome home;
    const auto runtime = home.getFolder().getChildFile ("run");
    ASSERT_TRUE (runtime.createDirectory());
    // Sets the mode outright, since the one createDirectory gives depends on the umask.
    ASSERT_EQ (::chmod (runtime.getFullPathName().toRawUTF8(), 0700), 0);
    ScopedVariable runtimeDir ("XDG_RUNTIME_DIR", runtime.getFullPathName().toStdString());

    const auto a = PluginSession::getTemporaryFolder (true, "Velimora Studio", 100);
    const auto b = PluginSession::getTemporaryFolder (true, "Velimora Studio", 101);
    const auto negative = PluginSession::getTemporaryFolder (true, "Velimora Studio", -5);
    EXPECT_EQ (a, runtime.getChildFile ("Velimora Studio/Plugin Sessions/100"));
    EXPECT_EQ (b, runtime.getChildFile ("Velimora Studio/Plugin Sessions/101"));
    EXPECT_EQ (negative.getFileName(), "-5");
    EXPECT_TRUE (a.isDirectory());
    EXPECT_TRUE (b.isDirectory());

    // Asked again after the folder went away: created again.
    ASSERT_TRUE (a.deleteRecursively());
    EXPECT_TRUE (PluginSession::getTemporaryFolder (true, "Velimora Studio", 100).isDirectory());
}

TEST (PluginSession, RuntimeFolderOpenToOthersIsNotUsed)
{
    ScopedTemporaryHome home;
    const auto runtime = home.getFolder().getChildFile ("shared-run");
    ASSERT_TRUE (runtime.createDirectory());
    ASSERT_EQ (::chmod (runtime.getFullPathName().toRawUTF8(), 0777), 0);
    ScopedVariable runtimeDir ("XDG_RUNTIME_DIR", runtime.getFullPathName().toStdString());

    const auto folder = PluginSession::getTemporaryFolder (true, "Velimora Studio", 7);
    // Which root is used instead is left open; just the last two path components and the folder's
    // existence are pinned.
    EXPECT_FALSE (folder.isAChildOf (runtime));
    EXPECT_EQ (folder.getFileName(), "7");
    EXPECT_EQ (folder.getParentDirectory().getFileName(), "Plugin Sessions");
    EXPECT_TRUE (folder.isDirectory());
}

TEST (PluginSession, UncreatableFolderIsStillReturned)
{
    ScopedTemporaryHome home;
    // A file where the cache root's folder would go.
    ASSERT_TRUE (home.getFolder().getChildFile (".cache").replaceWithText ("not a folder"));
    // Creating the folder has to fail because its parent is a regular file. The caller still gets
    // the path, so a returned path does not prove that the folder exists.
    const auto folder = PluginSession::getTemporaryFolder (false, "Velimora Studio", 1);
    EXPECT_EQ (folder, home.getFolder().getChildFile (".cache/Velimora Studio"));
    EXPECT_FALSE (folder.isDirectory());
}
