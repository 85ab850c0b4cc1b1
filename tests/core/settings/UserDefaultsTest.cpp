/*
 * Checks the per-user key and value store, whose file lies under the home folder. Each test puts a
 * ScopedTemporaryHome in place before its first UserDefaults call, because the static functions
 * find their file through the current home. Values are read back through UserDefaults and, in one
 * test, through the framework's own reader.
 */
#include "core/settings/UserDefaults.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <juce_data_structures/juce_data_structures.h>

#include <limits>

TEST (UserDefaults, ValuesAreWrittenAtOnceAndReadBackAfterTheFolderMoves)
{
    juce::File first;
    {
        ScopedTemporaryHome home;
        // Copied out because the home object ends with this block, and the path is compared with
        // the second home's below.
        first = home.getFolder();
        EXPECT_EQ (UserDefaults::getFile(), home.getFolder().getChildFile (".config/Tolv Velimora Studio/UserDefaults.xml"));
        EXPECT_FALSE (UserDefaults::containsKey ("LastDirectory"));
        EXPECT_EQ (UserDefaults::getString ("LastDirectory", "fallback"), "fallback");

        // The "%20" must come back as it is; decoding it as in a URL would turn it into a blank.
        EXPECT_TRUE (UserDefaults::setValue ("LastDirectory", "/photos/a b%20c"));
        EXPECT_TRUE (UserDefaults::setValue ("count", 7));
        EXPECT_TRUE (UserDefaults::getFile().existsAsFile());

        // Another file's contents, read the way a new process would
        juce::PropertiesFile reread (UserDefaults::getFile(), {});
        EXPECT_EQ (reread.getValue ("LastDirectory"), "/photos/a b%20c");
        EXPECT_EQ (reread.getIntValue ("count"), 7);

        EXPECT_TRUE (UserDefaults::removeValue ("count"));
        EXPECT_EQ (UserDefaults::getInt ("count", -1), -1);
    }
    // A different home has its own, empty defaults.
    ScopedTemporaryHome other;
    EXPECT_NE (other.getFolder(), first);
    // Would fail if the values of the first home were still held in memory.
    EXPECT_FALSE (UserDefaults::containsKey ("LastDirectory"));
}

TEST (UserDefaults, DamagedFileReadsAsEmpty)
{
    ScopedTemporaryHome home;
    // A new home has no settings folder yet, and the text below cannot be written without one.
    ASSERT_TRUE (UserDefaults::getFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (UserDefaults::getFile().replaceWithText ("<PROPERTIES><VALUE name=\"LastDirectory\" val="));
    EXPECT_EQ (UserDefaults::getString ("LastDirectory", "home"), "home");
    // Damage does not block later writes: the new value is stored and read back.
    EXPECT_TRUE (UserDefaults::setValue ("LastDirectory", "/tmp"));
    EXPECT_EQ (UserDefaults::getString ("LastDirectory"), "/tmp");
}

// Texts the framework's parsers loop on or overflow on: the file reads its pairs, numbers stay defined.
TEST (UserDefaults, TextsTheFrameworksParsersFailOn)
{
    ScopedTemporaryHome home;
    ASSERT_TRUE (UserDefaults::getFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (UserDefaults::getFile().replaceWithText (
        "<PROPERTIES><VALUE name=\"scale\" val=\"1e9999999999\"/><VALUE name=\"count\" val=\"99999999999999\"/>"
        "<VALUE name=\"flag\" val=\"7\"/><?x?>b</PROPERTIES>"));
    // Too large for a double, so it saturates at the largest finite value instead of becoming
    // infinite.
    EXPECT_EQ (UserDefaults::getDouble ("scale", 1.0), std::numeric_limits<double>::max());
    EXPECT_EQ (UserDefaults::getInt ("count", 0), std::numeric_limits<int>::max());
    // Any number other than zero counts as true, not just 1.
    EXPECT_TRUE (UserDefaults::getBool ("flag", false));
    EXPECT_EQ (UserDefaults::getInt ("missing", -3), -3);
}
