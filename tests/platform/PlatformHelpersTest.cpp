/*
 * Covers the small process-wide helpers: type-name trimming, CPU count, application folders,
 * developer log and stopwatches. The log sink, the stopwatch clock, the main component and the
 * environment are shared by the whole process, so a test that installs one of its own locals must
 * take it out again before returning. The folder tests run under a temporary home, and the
 * stopwatch test reads its results through the log sink.
 */
#include "core/system/AppDataFolder.h"
#include "core/system/DevLog.h"
#include "platform/GenericAppComponent.h"
#include "core/system/Stopwatches.h"
#include "core/system/SystemInfo.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

TEST (PlatformHelpers, DropLeadingCharsByLength)
{
    struct Case { const char* in; const char* out; };
    // The number of characters dropped follows from the total length, not from what the characters
    // are: ten lose one, eleven lose two. For a type name this removes the length prefix, as in
    // "14GPUImageFilter", where 14 counts the letters behind it.
    const Case cases[] = {
        { "14GPUImageFilter", "GPUImageFilter" },
        { "5Layer", "Layer" },
        { "19GenericAppComponent", "GenericAppComponent" },
        { "", "" },
        { "1234567890", "234567890" },
        { "12345678901", "345678901" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (dropLeadingChars (c.in), juce::String (c.out)) << c.in;
    const juce::String longName = juce::String::repeatedString ("x", 102);
    // 102 characters lose three, although none of them is a digit.
    EXPECT_EQ (dropLeadingChars (longName).length(), 99);
}

TEST (PlatformHelpers, CpuCountIsReadOnceAndPositive)
{
    const int first = getCachedCpuCount();
    EXPECT_GE (first, 1);
    EXPECT_EQ (getCachedCpuCount(), first);
}

TEST (PlatformHelpers, ApplicationDataFolderFollowsXdgConfigHome)
{
    ScopedTemporaryHome home;
    const auto root = home.getFolder();
    EXPECT_EQ (AppDataFolder::getApplicationDataFolder(), root.getChildFile (".config/Tolv Velimora Studio"));
    EXPECT_EQ (AppDataFolder::getCacheFolder(), root.getChildFile (".cache/Tolv Velimora Studio"));

    // a relative XDG value does not count; the home fallback applies
    setenv ("XDG_CONFIG_HOME", "relative/path", 1);
    EXPECT_EQ (AppDataFolder::getUserDataRoot(), root.getChildFile (".config"));

    // a file name cannot climb out of the folder
    const auto escaped = AppDataFolder::getApplicationDataFile ("../../etc/passwd");
    EXPECT_TRUE (escaped.isAChildOf (AppDataFolder::getApplicationDataFolder()));
}

TEST (PlatformHelpers, ApplicationDataFolderComesFromTheMainComponent)
{
    struct Named : GenericAppComponent
    {
        // Changed between lookups while the component stays installed, so the folder name has to
        // be asked for anew each time.
        juce::String name;
        juce::String getAppFolderName() const override { return name; }
    };
    ScopedTemporaryHome home;
    const auto config = home.getFolder().getChildFile (".config");
    Named app;
    setMainAppComponent (&app);
    struct Case { const char* answer; const char* folder; };
    const Case cases[] = {
        { "Studio Test Folder", "Studio Test Folder" },
        { "..", "Tolv Velimora Studio" }, // not a plain folder name: the fallback
        { "a/b", "Tolv Velimora Studio" },
        { "", "Tolv Velimora Studio" },
    };
    for (const auto& c : cases)
    {
        app.name = c.answer;
        EXPECT_EQ (AppDataFolder::getApplicationDataFolder(), config.getChildFile (c.folder)) << c.answer;
        EXPECT_EQ (AppDataFolder::getApplicationDataFile ("f.tmp").getParentDirectory(), config.getChildFile (c.folder));
    }
    // The registered component is a local, so it is withdrawn before it goes out of scope; with
    // none registered the fallback name applies.
    setMainAppComponent (nullptr);
    EXPECT_EQ (AppDataFolder::getApplicationDataFolder(), config.getChildFile ("Tolv Velimora Studio"));
}

TEST (PlatformHelpers, DevLogReachesTheInstalledSink)
{
    juce::StringArray lines;
    DevLog::setSink ([&lines] (const juce::String& line) { lines.add (line); });
    DevLog::write ("gl", "link failed");
    // The sink holds a reference to the local list, so it is removed before the ASSERT below,
    // which may leave the test early.
    DevLog::setSink (nullptr);
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0], "[gl] link failed");
}

TEST (PlatformHelpers, StopwatchesLogGrowingTotalsFromOneStart)
{
    // A hand-driven clock makes the totals exact: 1000 ticks are logged as 1.0, so 1500 ticks give
    // 1.500000.
    juce::int64 now = 1000000;
    Stopwatches::setClock ([&now] { return now; });
    juce::StringArray lines;
    DevLog::setSink ([&lines] (const juce::String& line) { lines.add (line); });

    Stopwatches::startTiming();
    Stopwatches::startTiming (2);
    now += 1500;
    Stopwatches::stopTimingAndLog ("Impressionist");
    now += 250;
    // Stopping does not reset a watch: the second stop reports 1500 + 250 ticks since the start,
    // not the 250 since the last stop. Watch 2 started at the same tick and so reaches the same
    // total.
    Stopwatches::stopTimingAndLog ("Impressionist");
    Stopwatches::stopTimingAndLog ("Render Complete", 2);

    DevLog::setSink (nullptr);
    Stopwatches::setClock (nullptr);
    ASSERT_EQ (lines.size(), 3);
    EXPECT_TRUE (lines[0].endsWith ("Total: 1.500000 Impressionist")) << lines[0];
    EXPECT_TRUE (lines[1].endsWith ("Total: 1.750000 Impressionist")) << lines[1];
    EXPECT_TRUE (lines[2].endsWith ("Total: 1.750000 Render Complete")) << lines[2];
}

TEST (PlatformHelpers, AppSupportFilePathIsInTheDataFolder)
{
    ScopedTemporaryHome home;
    EXPECT_EQ (juce::File (getAppSupportFilePath ("Store.db")), AppDataFolder::getApplicationDataFolder().getChildFile ("Store.db"));
}
