#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The freedesktop key files the Send To menu reads: desktop entries ("[Desktop Entry]" groups of
// "Key=Value" lines) and the user's "user-dirs.dirs" (the same lines without a group, values quoted as
// the shell would). Both are outside bytes, read by one line reader: files above maxFileBytes and lines
// above maxLineBytes are not read, and a file that is not well-formed UTF-8 is refused whole.
namespace DesktopEntryFile
{
    constexpr size_t maxFileBytes = 512 * 1024;
    constexpr size_t maxLineBytes = 32 * 1024;

    // The bytes of a file of at most maxFileBytes; nothing for a larger or unreadable one.
    std::string readFile (const juce::File& file);

    // Calls back with the group ("" before the first group header), key (locale suffix included) and
    // raw value of every "Key=Value" line; comments, blank and damaged lines are passed over. False when
    // the bytes are not read at all (too large, not UTF-8).
    bool forEachKey (const std::string& bytes,
                     const std::function<void (const std::string& group, const std::string& key, const std::string& value)>& visit);

    // What the application search uses of an entry's "[Desktop Entry]" group.
    struct Entry
    {
        juce::String name, exec, icon, type;
        juce::StringArray mimeTypes, categories;
        bool hidden = false, noDisplay = false;
    };

    // The entry, or nothing when the bytes have no "[Desktop Entry]" group, are not read, or lack a Name
    // or an Exec line. String values have their escapes (\s \n \t \r \\) undone; lists are split at ';'.
    std::optional<Entry> readEntry (const std::string& bytes);

    // The program and its arguments for opening file with the entry: Exec split by the desktop-entry
    // quoting rules, with %f %F %u %U -> the file as one argument, %i -> "--icon" and the icon, %c -> the
    // name, %k -> entryPath, %% -> %, and the deprecated codes dropped. Without a file code the file is
    // the last argument. Nothing when the line is damaged: an unterminated quote, a '%' at the end or
    // before an unknown letter, a field code inside a quoted word, an escape outside quotes, no program.
    std::optional<juce::StringArray> commandFor (const Entry& entry, const juce::String& file, const juce::String& entryPath);

    // A folder of "user-dirs.dirs" (key "XDG_PICTURES_DIR", ...): its value unquoted with "$HOME" at the
    // start replaced by home. Nothing when the key is missing, the value is not a quoted "$HOME/..." or
    // absolute path, or the bytes are damaged; callers then use their default folder.
    std::optional<juce::String> readUserDir (const std::string& bytes, const std::string& key, const juce::String& home);
}
