/*
 * Reads desktop entries and user folder assignments through one line reader, and builds a command
 * from an Exec value. forEachKey checks the whole text, then hands group, key and raw value to a
 * visitor; readEntry and readUserDir supply the visitors and undo escapes themselves, because
 * their rules differ. commandFor takes an Entry, such as readEntry returns, and gives a list of
 * arguments instead of a shell line. Input that cannot be used gives an empty optional.
 */
#include "core/storage/DesktopEntryFile.h"

#include "core/storage/OutsideText.h"

#include <algorithm>

namespace
{
    std::string trimmed (const std::string& text)
    {
        const auto first = text.find_first_not_of (" \t");
        if (first == std::string::npos)
            return {};
        const auto last = text.find_last_not_of (" \t");
        return text.substr (first, last - first + 1);
    }

    // The bytes come from text that forEachKey has checked as UTF-8, and the cuts made on it fall
    // at ASCII characters, so no sequence is split.
    juce::String textOf (const std::string& bytes) { return juce::String::fromUTF8 (bytes.data(), (int) bytes.size()); }

    // The escapes of a string value: \s \n \t \r \\; any other backslash stays as it is.
    std::string unescapedValue (const std::string& value)
    {
        std::string out;
        out.reserve (value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            // A backslash at the very end has no partner and is copied; the test also keeps the
            // ++i below inside the string.
            if (value[i] != '\\' || i + 1 == value.size())
            {
                out += value[i];
                continue;
            }
            switch (value[++i])
            {
                case 's': out += ' '; break;
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case '\\': out += '\\'; break;
                default: out += '\\'; out += value[i]; break;
            }
        }
        return out;
    }

    // Splits at ';' and resolves "\;" first, since unescapedValue does not know that escape:
    // a\;b;c gives "a;b" and "c". Blank items are dropped.
    juce::StringArray listOf (const std::string& value)
    {
        juce::StringArray items;
        std::string item;
        // i also takes the value size(), which acts as a last separator, so a final item without
        // ';' is still added.
        for (size_t i = 0; i <= value.size(); ++i)
        {
            if (i < value.size() && value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';')
            {
                item += ';';
                ++i;
            }
            else if (i == value.size() || value[i] == ';')
            {
                const auto text = trimmed (unescapedValue (item));
                if (! text.empty())
                    items.add (textOf (text));
                item.clear();
            }
            else
            {
                item += value[i];
            }
        }
        return items;
    }

    // An exact match: "True" and "1" count as false.
    bool isTrue (const std::string& value) { return value == "true"; }

    // One word of an Exec line while it is being split.
    struct ExecWord
    {
        juce::String text;
        // quoted stays set once part of the word stood in quotes, so that "" is kept as an empty
        // argument.
        bool quoted = false, standaloneCode = false;
        // Set to "f" or "i" by the file and icon codes; the other codes leave it alone.
        juce::String code;
        // Counts characters and codes, not bytes: a code adds 1 whatever it expands to, so length
        // 1 with a code set means the word is that code alone.
        int length = 0;
    };
}

std::string DesktopEntryFile::readFile (const juce::File& file)
{
    // A file that cannot be opened or is too large gives an empty string, which readEntry rejects
    // for having no group.
    juce::FileInputStream in (file);
    if (! in.openedOk() || in.getTotalLength() > (juce::int64) maxFileBytes)
        return {};
    std::string bytes ((size_t) in.getTotalLength(), '\0');
    // read may deliver fewer bytes than asked or a negative result; without the clamp, a negative
    // value would turn into a huge size.
    bytes.resize ((size_t) std::max (0, in.read (bytes.data(), (int) bytes.size())));
    return bytes;
}

// The checks on the whole text come before the first visit, so after false the visitor has not
// been called. Keys ahead of a group header are visited with an empty group.
bool DesktopEntryFile::forEachKey (const std::string& bytes,
                                   const std::function<void (const std::string&, const std::string&, const std::string&)>& visit)
{
    if (bytes.size() > maxFileBytes || bytes.find ('\0') != std::string::npos
        || ! OutsideText::isWellFormed (bytes.data(), bytes.size()))
        return false;

    std::string group;
    for (size_t at = 0; at < bytes.size();)
    {
        // A last line without a line end gives npos, which min turns into size(). For "a=1\nb=2"
        // the ends are 3 and 7, and at = 8 then stops the loop.
        const size_t end = std::min (bytes.find ('\n', at), bytes.size());
        const size_t length = end - at;
        const size_t start = at;
        // Moved on before the first continue, so a skipped line cannot stall the loop.
        at = end + 1;
        if (length > maxLineBytes)
            continue;

        std::string line = bytes.substr (start, length);
        if (! line.empty() && line.back() == '\r')
            line.pop_back();
        const auto text = trimmed (line);
        if (text.empty() || text[0] == '#')
            continue;
        if (text[0] == '[')
        {
            // The first bracket after the opening one must be the last character: "[A]" has it at
            // 2 with size 3 and sets the group, "[A]B]" does not and leaves the group as it was.
            if (text.back() == ']' && text.find_first_of ("[]", 1) == text.size() - 1)
                group = text.substr (1, text.size() - 2);
            continue;
        }
        // Splits at the first '=', so a value may contain more of them. It searches line, not
        // text, because trailing blanks belong to the value.
        const auto equals = line.find ('=');
        if (equals == std::string::npos)
            continue;
        const auto key = trimmed (line.substr (0, equals));
        if (key.empty())
            continue;
        // Only the blanks after '=' go; the value keeps its own trailing ones.
        const auto valueStart = line.find_first_not_of (" \t", equals + 1);
        visit (group, key, valueStart == std::string::npos ? std::string() : line.substr (valueStart));
    }
    return true;
}

std::optional<DesktopEntryFile::Entry> DesktopEntryFile::readEntry (const std::string& bytes)
{
    Entry entry;
    bool hasGroup = false, hasName = false, hasExec = false;
    std::vector<std::string> seen;
    const bool read = forEachKey (bytes, [&] (const std::string& group, const std::string& key, const std::string& value)
    {
        if (group != "Desktop Entry")
            return;
        // Set by a key, not by the header, so a group without keys counts as missing.
        hasGroup = true;
        // The first of a repeated key holds.
        if (std::find (seen.begin(), seen.end(), key) != seen.end())
            return;
        // Recorded before the value is looked at, so an empty first Name is not replaced by a
        // later one.
        seen.push_back (key);
        // Exec loses only its first layer of escapes here; commandFor undoes the quoting layer.
        // Four backslashes inside quotes in the file become two here and one in the argument.
        if (key == "Name") { entry.name = textOf (trimmed (unescapedValue (value))); hasName = entry.name.isNotEmpty(); }
        else if (key == "Exec") { entry.exec = textOf (unescapedValue (value)); hasExec = entry.exec.trim().isNotEmpty(); }
        else if (key == "Icon") entry.icon = textOf (trimmed (unescapedValue (value)));
        else if (key == "Type") entry.type = textOf (trimmed (value));
        else if (key == "MimeType") entry.mimeTypes = listOf (value);
        else if (key == "Categories") entry.categories = listOf (value);
        else if (key == "Hidden") entry.hidden = isTrue (trimmed (value));
        else if (key == "NoDisplay") entry.noDisplay = isTrue (trimmed (value));
    });
    if (! read || ! hasGroup)
        return std::nullopt;
    // Hidden entries count as found (they hide others of their id), so they are read without Name or Exec.
    if (! entry.hidden && (! hasName || ! hasExec))
        return std::nullopt;
    return entry;
}

// Splits Exec into words in one pass and turns the words into arguments in a second. Inserted text
// is not scanned again, so a space or '%' in the path neither splits a word nor starts a code: app
// --open=%f with the file "/a b" gives "app" and "--open=/a b".
std::optional<juce::StringArray> DesktopEntryFile::commandFor (const Entry& entry, const juce::String& file,
                                                               const juce::String& entryPath)
{
    const std::string exec = entry.exec.toStdString();
    std::vector<ExecWord> words;
    ExecWord word;
    bool inWord = false, inQuotes = false, fileUsed = false;

    // False means an unknown code, which makes the whole command fail.
    auto appendCode = [&] (char code) -> bool
    {
        switch (code)
        {
            case '%': word.text << "%"; ++word.length; return true;
            // All four forms insert the one path as it was given; fileUsed then keeps it from
            // being added again at the end.
            case 'f': case 'F': case 'u': case 'U':
                word.code = "f"; fileUsed = true; ++word.length; word.text << file; return true;
            // Adds no text. Alone in a word it becomes "--icon" and the icon in the second pass;
            // within a longer word such as x%i it simply vanishes.
            case 'i': word.code = "i"; ++word.length; return true;
            case 'c': word.text << entry.name; ++word.length; return true;
            case 'k': word.text << entryPath; ++word.length; return true;
            case 'd': case 'D': case 'n': case 'N': case 'v': case 'm': ++word.length; return true;
            default: return false;
        }
    };
    // The whole UTF-8 sequence that starts at i; i ends on its last byte.
    auto appendCharacter = [&] (size_t& i)
    {
        // Bytes of the form 10xxxxxx continue a sequence: for C3 A9, n becomes 2 and i moves by 1,
        // and the loop's own ++i then reaches the next character.
        size_t n = 1;
        while (i + n < exec.size() && (((unsigned char) exec[i + n]) & 0xC0) == 0x80)
            ++n;
        word.text << juce::String::fromUTF8 (exec.data() + i, (int) n);
        word.length += 1;
        i += n - 1;
    };
    auto endWord = [&]
    {
        if (inWord)
        {
            word.standaloneCode = word.code.isNotEmpty() && word.length == 1 && ! word.quoted;
            words.push_back (word);
        }
        word = {};
        inWord = false;
    };

    for (size_t i = 0; i < exec.size(); ++i)
    {
        const char c = exec[i];
        if (inQuotes)
        {
            // The closing quote does not end the word: "a b"c is the single argument a bc. A
            // backslash escapes only the four characters listed and is ordinary text before
            // others.
            if (c == '"')
                inQuotes = false;
            else if (c == '\\' && i + 1 < exec.size() && std::string ("\"`$\\").find (exec[i + 1]) != std::string::npos)
                word.text << juce::String::charToString ((juce::juce_wchar) (unsigned char) exec[++i]), ++word.length;
            else if (c == '%')
                return std::nullopt; // field codes never stand inside quotes
            else
                appendCharacter (i);
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            endWord();
            continue;
        }
        // Set before the character is looked at, so an empty pair of quotes also makes a word.
        inWord = true;
        if (c == '"')
        {
            inQuotes = word.quoted = true;
        }
        else if (c == '\\')
        {
            return std::nullopt;
        }
        else if (c == '%')
        {
            // A '%' at the end has no code letter; testing that first also keeps exec[++i] in
            // range.
            if (i + 1 == exec.size() || ! appendCode (exec[++i]))
                return std::nullopt;
        }
        else
        {
            appendCharacter (i);
        }
    }
    if (inQuotes)
        return std::nullopt;
    endWord();

    juce::StringArray command;
    for (const auto& w : words)
    {
        if (w.standaloneCode && w.code == "i")
        {
            if (entry.icon.isNotEmpty())
                command.add ("--icon"), command.add (entry.icon);
            continue;
        }
        // A word of dropped codes only is no argument.
        if (w.text.isEmpty() && ! w.quoted)
            continue;
        command.add (w.text);
    }
    // The first argument is the program to start, so an option cannot stand there: "%i app" with
    // an icon set would begin with "--icon" and is refused.
    if (command.isEmpty() || command[0].isEmpty() || command[0].startsWithChar ('-'))
        return std::nullopt;
    if (! fileUsed)
        command.add (file);
    return command;
}

// Takes a double-quoted path that starts with $HOME or '/': with home "/home/u", "$HOME/Music"
// gives /home/u/Music. Relative paths and other variables are refused.
std::optional<juce::String> DesktopEntryFile::readUserDir (const std::string& bytes, const std::string& key, const juce::String& home)
{
    std::optional<std::string> raw;
    if (! forEachKey (bytes, [&] (const std::string& group, const std::string& k, const std::string& value)
                      {
                          // Assignments below a [group] header do not count.
                          if (group.empty() && k == key)
                              raw = trimmed (value); // the last assignment holds, as in the shell
                      })
        || ! raw)
        return std::nullopt;

    const auto& value = *raw;
    // The size test comes first because a lone quote would pass as both the front and the back.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::nullopt;
    std::string path;
    for (size_t i = 1; i + 1 < value.size(); ++i)
    {
        if (value[i] == '"')
            return std::nullopt;
        // The backslash goes and the character after it is taken literally; the bound keeps i off
        // the closing quote.
        if (value[i] == '\\' && i + 2 < value.size())
            ++i;
        path += value[i];
    }

    juce::String folder;
    // rfind at position 0 tests the beginning only. The check of path[5] keeps a longer variable
    // name such as $HOMEWORK from being read as $HOME.
    if (path.rfind ("$HOME", 0) == 0 && (path.size() == 5 || path[5] == '/'))
    {
        // juce::File expects an absolute path, so a relative or empty home gives no result.
        if (! juce::File::isAbsolutePath (home))
            return std::nullopt;
        folder = home + textOf (path.substr (5));
    }
    else if (! path.empty() && path[0] == '/')
    {
        folder = textOf (path);
    }
    else
    {
        return std::nullopt;
    }
    // Going through File tidies the path: "$HOME/" comes back without the trailing slash.
    return juce::File (folder).getFullPathName();
}
