/*
 * Checks how files opened from outside are handed to a receiver, with a recorder that notes the
 * calls in order. Several files arrive first as a list and then as one command line, a single file
 * just as a command line, and an empty list causes no call.
 */
#include "framework-adaptations/OpenedFiles.h"

#include <gtest/gtest.h>

namespace
{
    struct Recorder : OpenedFilesReceiver
    {
        juce::StringArray calls;
        void multipleFilesOpened (const juce::StringArray& paths) override
        {
            calls.add ("multiple " + juce::String (paths.size()) + ": " + paths.joinIntoString ("|"));
        }
        void anotherInstanceStarted (const juce::String& commandLine) override
        {
            calls.add ("another: " + commandLine);
        }
    };
}

TEST (OpenedFiles, SeveralFilesComeAsOneListThenAsOneCommandLine)
{
    Recorder r;
    OpenedFiles::handOver ({ "/p/a.jpg", "/p/my photo.png", "/p/c.tif" }, r);
    ASSERT_EQ (r.calls.size(), 2);
    // A path with a space is quoted in the list as well as in the command line.
    EXPECT_EQ (r.calls[0], "multiple 3: /p/a.jpg|\"/p/my photo.png\"|/p/c.tif");
    EXPECT_EQ (r.calls[1], "another: /p/a.jpg \"/p/my photo.png\" /p/c.tif");
}

TEST (OpenedFiles, OneFileReachesOnlyTheCommandLine)
{
    Recorder one;
    OpenedFiles::handOver ({ "/p/one file.jpg" }, one);
    EXPECT_EQ (one.calls, juce::StringArray { "another: \"/p/one file.jpg\"" });

    Recorder none;
    OpenedFiles::handOver ({}, none);
    EXPECT_TRUE (none.calls.isEmpty());
}
