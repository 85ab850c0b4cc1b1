/*
 * Checks what Workspace::openDocument hands to the system for files, links and other text. The
 * launcher is replaced by a recorder, so no program starts and the test decides whether a start
 * succeeds. Launcher and log sink are process-wide hooks, which the two helper structs install on
 * construction and clear on destruction.
 */
#include "core/system/DevLog.h"
#include "platform/system/Workspace.h"

#include <gtest/gtest.h>

namespace
{
    struct RecordingLauncher
    {
        std::vector<juce::StringArray> commands;
        bool succeed = true;

        RecordingLauncher()
        {
            // The hook keeps this object's address, so the object must stay where it is until its
            // destructor clears the hook.
            Workspace::setLauncher ([this] (const juce::StringArray& command)
            {
                commands.push_back (command);
                return succeed;
            });
        }
        ~RecordingLauncher() { Workspace::setLauncher (nullptr); }
    };

    // Use one at a time: a second capture would replace the sink of the first, and the one
    // destroyed first would clear it for both.
    struct LogCapture
    {
        juce::StringArray lines;
        LogCapture() { DevLog::setSink ([this] (const juce::String& line) { lines.add (line); }); }
        ~LogCapture() { DevLog::setSink (nullptr); }
    };
}

TEST (Workspace, OpensAFileAsAFileAndOtherTextAsAUrl)
{
    juce::TemporaryFile photo (".jpg");
    ASSERT_TRUE (photo.getFile().replaceWithText ("x"));

    struct Case
    {
        const char* name;
        juce::String text;
        bool expected;
        juce::String argument; // empty: nothing started
    };
    const Case cases[] = {
        { "existing file", photo.getFile().getFullPathName(), true, photo.getFile().getFullPathName() },
        { "web page", "https://www.example.org/help?x=1", true, "https://www.example.org/help?x=1" },
        { "mail", "mailto:someone@example.org", true, "mailto:someone@example.org" },
        { "missing file, no scheme", "/no/such/file.jpg", false, {} },
        { "option-like text", "--help", false, {} },
        { "relative name", "photo.jpg", false, {} },
        { "empty", "", false, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordingLauncher launcher;
        LogCapture log;
        EXPECT_EQ (Workspace::openDocument (c.text), c.expected);
        // Refused texts are logged too: exactly one line for a call, whatever its outcome.
        ASSERT_EQ (log.lines.size(), 1);
        EXPECT_TRUE (log.lines[0].contains (c.text));
        if (c.argument.isEmpty())
        {
            EXPECT_TRUE (launcher.commands.empty());
            continue;
        }
        ASSERT_EQ (launcher.commands.size(), 1u);
        // The text travels as one separate argument, so characters such as ? and = need no
        // quoting.
        EXPECT_EQ (launcher.commands[0], (juce::StringArray { "xdg-open", c.argument }));
    }
}

TEST (Workspace, FailedStartIsReportedAndTheLogLineStaysOneLine)
{
    RecordingLauncher launcher;
    launcher.succeed = false;
    juce::TemporaryFile photo (".jpg");
    ASSERT_TRUE (photo.getFile().replaceWithText ("x"));
    EXPECT_FALSE (Workspace::openDocument (photo.getFile().getFullPathName()));
    EXPECT_EQ (launcher.commands.size(), 1u); // a path has no scheme: no second try

    // Installed after the first call, so only the line of the second one is counted.
    LogCapture log;
    EXPECT_FALSE (Workspace::openDocument ("https://x.example/\nforged line"));
    ASSERT_EQ (log.lines.size(), 1);
    // A raw line break would make one call look like two log entries.
    EXPECT_FALSE (log.lines[0].containsChar ('\n'));
}
