/*
 * Checks how desktop entry files are read and turned into the command that opens a picture, and
 * how a folder is read from a user-dirs file. The path runs from bytes through
 * DesktopEntryFile::readEntry to an entry, then through commandFor to a list of arguments; either
 * step may give nothing. The tests work on strings alone: no program is started and no file is
 * read.
 */
#include "core/storage/DesktopEntryFile.h"

#include <gtest/gtest.h>

namespace
{
    // The other keys are fixed so that only Exec varies. Icon and Name are there because %i and %c
    // expand to them.
    std::string entryWithExec (const std::string& exec)
    {
        return "[Desktop Entry]\nType=Application\nName=Viewer\nIcon=viewer\nExec=" + exec + "\n";
    }

    // Holds a blank and brackets, which a shell would split or interpret; it must arrive as one
    // argument.
    const juce::String picture ("/home/me/Pictures/Tolvane/My Photo(2).png");
}

TEST (DesktopEntryFile, ReadsTheDesktopEntryGroupOnly)
{
    const auto entry = DesktopEntryFile::readEntry (
        "# a comment\n[Desktop Entry]\r\nName = Photo  Viewer\r\nName[de]=Fotobetrachter\nExec=viewer %f\n"
        "MimeType=image/png;image/jpeg;\nCategories=Graphics;Viewer\\;Odd;\nNoDisplay=true\nName=Second\n"
        "[Desktop Action New]\nExec=other\nHidden=true\n");
    ASSERT_TRUE (entry);
    // Blanks around the equals sign are dropped and those inside the value stay. The first plain
    // Name holds: neither Name[de] nor the later Name=Second replaces it.
    EXPECT_EQ (entry->name, "Photo  Viewer");
    EXPECT_EQ (entry->exec, "viewer %f");
    EXPECT_EQ (entry->mimeTypes, juce::StringArray ({ "image/png", "image/jpeg" }));
    // An escaped semicolon belongs to the item, and the semicolon at the end adds no empty item.
    EXPECT_EQ (entry->categories, juce::StringArray ({ "Graphics", "Viewer;Odd" }));
    EXPECT_TRUE (entry->noDisplay);
    // Hidden=true stands in the action's group, so it says nothing about the entry itself.
    EXPECT_FALSE (entry->hidden);
}

TEST (DesktopEntryFile, SplitsExecAndExpandsFieldCodesWithoutAShell)
{
    struct Case
    {
        const char* name;
        std::string exec;
        juce::StringArray expected;
    };
    // The escapes case passes through two rounds: the file holds "a \\"b\\" \\$c", the value's own
    // escapes reduce it to "a \"b\" \$c", and the quoting rules then give a "b" $c as one
    // argument. %i becomes two arguments, and dropped codes leave no empty argument behind.
    const Case cases[] = {
        { "file code", "viewer --new %f", { "viewer", "--new", picture } },
        { "list and url codes", "viewer %U", { "viewer", picture } },
        { "no file code: the file goes last", "viewer", { "viewer", picture } },
        { "quoted program with blank", "\"/opt/My Apps/viewer\" -x", { "/opt/My Apps/viewer", "-x", picture } },
        { "escapes inside quotes", "run \"a \\\\\"b\\\\\" \\\\$c\"", { "run", "a \"b\" $c", picture } },
        { "icon, name, entry path, percent", "run %i --title=%c %k 100%% %F",
          { "run", "--icon", "viewer", "--title=Viewer", "/apps/viewer.desktop", "100%", picture } },
        { "deprecated codes dropped", "run %d %N %m %f", { "run", picture } },
        { "shell words stay words", "run ; rm -rf ~ | $(x) %f", { "run", ";", "rm", "-rf", "~", "|", "$(x)", picture } },
        { "file code inside a word", "run --file=%f", { "run", "--file=" + picture } },
        { "empty quoted argument kept", "run \"\" %f", { "run", "", picture } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto entry = DesktopEntryFile::readEntry (entryWithExec (c.exec));
        ASSERT_TRUE (entry);
        // The last argument is the entry's own path, which %k expands to.
        const auto command = DesktopEntryFile::commandFor (*entry, picture, "/apps/viewer.desktop");
        ASSERT_TRUE (command);
        EXPECT_EQ (*command, c.expected) << command->joinIntoString ("|");
    }
}

// Damaged input: the entry is skipped (no entry or no command) or the default folder used, never a crash
// or a shell.
TEST (DesktopEntryFile, DamagedInputIsSkipped)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool entryRead; // false: readEntry refuses; true: read, but no command
    };
    // The zero byte case gives its length explicitly, as the string would otherwise end at that
    // byte and the case would test nothing. The cases marked true have a readable entry whose Exec
    // breaks a rule, so the refusal must come from commandFor.
    const Case cases[] = {
        { "no [Desktop Entry] group", "Name=Viewer\nExec=viewer %f\n", false },
        { "only another group", "[Desktop Action x]\nName=Viewer\nExec=viewer %f\n", false },
        { "no Exec", "[Desktop Entry]\nName=Viewer\n", false },
        { "no Name", "[Desktop Entry]\nExec=viewer\n", false },
        { "invalid UTF-8", "[Desktop Entry]\nName=Vi\xC3\x28wer\nExec=viewer %f\n", false },
        { "overlong UTF-8", "[Desktop Entry]\nName=\xC0\xAF\nExec=viewer\n", false },
        { "zero byte", std::string ("[Desktop Entry]\nName=V\0\nExec=viewer\n", 34), false },
        { "1 MB line", "[Desktop Entry]\nName=Viewer\nExec=viewer " + std::string (1 << 20, 'a') + "\n", false },
        { "unterminated quote in Exec", entryWithExec ("\"viewer %f"), true },
        { "percent at the end", entryWithExec ("viewer %"), true },
        { "unknown field code", entryWithExec ("viewer %z"), true },
        { "field code inside a quoted word", entryWithExec ("viewer \"--file=%f\""), true },
        { "escape outside quotes", entryWithExec ("viewer\\ x %f"), true },
        { "program reads as an option", entryWithExec ("--viewer %f"), true },
        { "only codes", entryWithExec ("%d %m"), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto entry = DesktopEntryFile::readEntry (c.bytes);
        EXPECT_EQ ((bool) entry, c.entryRead);
        if (entry)
        {
            // One bad part refuses the whole command; no shortened version of it is returned.
            EXPECT_FALSE (DesktopEntryFile::commandFor (*entry, picture, "/a.desktop"));
        }
    }

    // A 1 MB line among good ones is passed over; the rest is read.
    const auto longLine = DesktopEntryFile::readEntry ("[Desktop Entry]\nComment=" + std::string (1 << 20, 'x')
                                                       + "\nName=Viewer\nExec=viewer\n");
    EXPECT_FALSE (longLine) << "a file above the size limit is not read";
    const auto bigLine = DesktopEntryFile::readEntry ("[Desktop Entry]\nComment=" + std::string (64 * 1024, 'x')
                                                      + "\nName=Viewer\nExec=viewer\n");
    // The comment line is 65,536 bytes long, yet the file stays below the size limit, so the keys
    // after it are still found.
    ASSERT_TRUE (bigLine);
    EXPECT_EQ (bigLine->name, "Viewer");
}

TEST (DesktopEntryFile, ReadsThePicturesFolderOfUserDirs)
{
    // The home folder is passed in, so $HOME in the file is replaced by this value and not taken
    // from the environment.
    const juce::String home ("/home/me");
    struct Case
    {
        const char* name;
        std::string bytes;
        std::optional<juce::String> expected;
    };
    // Only a quoted value that is absolute or starts with $HOME as a whole name counts, so $HOMEX
    // gives nothing. Here the last assignment holds, unlike Name in a desktop entry, where the
    // first does.
    const Case cases[] = {
        { "under home", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/me/Bilder" },
        { "absolute", "XDG_PICTURES_DIR=\"/srv/pictures\"\n", "/srv/pictures" },
        { "escaped quote", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "/home/me/My \"Pics\"" },
        { "the last assignment holds", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/me/B" },
        { "relative", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt },
        { "unquoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt },
        { "other variable", "XDG_PICTURES_DIR=\"$HOMEX/Pictures\"\n", std::nullopt },
        { "unterminated quote", "XDG_PICTURES_DIR=\"$HOME/Pictures\n", std::nullopt },
        { "missing key", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt },
        { "invalid UTF-8", "XDG_PICTURES_DIR=\"$HOME/\xFF\"\n", std::nullopt },
        { "inside a group", "[x]\nXDG_PICTURES_DIR=\"$HOME/Pics\"\n", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (DesktopEntryFile::readUserDir (c.bytes, "XDG_PICTURES_DIR", home), c.expected);
    }
}
