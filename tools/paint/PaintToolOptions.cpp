/*
 * Turns the words after the program name into one set of options, or stops at the first bad one
 * with the reason in error. The walk over the words files options straight into the result and
 * puts the others aside. Their count, the seed and the paths are looked at only after the walk, so
 * an unknown option is reported before a missing photo.
 */
#include "PaintToolOptions.h"

#include <charconv>

namespace
{
    // Options without a value: the word and the switch it turns on.
    struct Switch
    {
        const char* word;
        bool PaintToolOptions::*field;
    };

    // A new option without a value needs a row here and a bool member; the match in parse is exact
    // and case-sensitive.
    constexpr Switch switches[] { { "--full", &PaintToolOptions::fullResolution },
                                  { "--defaults", &PaintToolOptions::defaults } };

    std::optional<juce::int64> parseSeed (const juce::String& word)
    {
        // The number must fill the whole trimmed word: "12x" fails, and so does a value beyond 64
        // bits. "-5" is accepted, "+5" is not.
        const auto text = word.trim().toStdString();
        juce::int64 value = 0;
        const auto* end = text.data() + text.size();
        const auto [stop, problem] = std::from_chars (text.data(), end, value);
        if (text.empty() || problem != std::errc() || stop != end)
            return std::nullopt;
        return value;
    }
}

const char* PaintToolOptions::synopsis() noexcept
{
    return "<photo> <seed> <out.png|.jpg|.tif> [--full] [--defaults] [--style <kind>] [--under <kind>] "
           "[--set <key>=<value>]...";
}

std::optional<PaintToolOptions> PaintToolOptions::parse (const juce::StringArray& words, juce::String& error)
{
    PaintToolOptions options;
    juce::StringArray positional;
    for (int i = 0; i < words.size(); ++i)
    {
        const auto& word = words[i];
        if (! word.startsWith ("--"))
        {
            positional.add (word);
            continue;
        }
        if (word == "--style" || word == "--under" || word == "--set")
        {
            if (i + 1 >= words.size())
            {
                error = word + " needs a value";
                return std::nullopt;
            }
            // The next word is taken whatever it looks like, so "--style --full" asks for a kind
            // named "--full". For --set the first '=' splits: "a=b=c" gives key "a" and value
            // "b=c", while "=b" is refused for its empty key.
            const auto& value = words[++i];
            if (word == "--style")
                options.style = value;
            else if (word == "--under")
                options.under = value;
            else if (const int equals = value.indexOfChar ('='); equals > 0)
                options.keys.emplace_back (value.substring (0, equals), value.substring (equals + 1));
            else
            {
                error = "--set needs <key>=<value>: " + value;
                return std::nullopt;
            }
            continue;
        }
        const auto* match = std::find_if (std::begin (switches), std::end (switches),
                                          [&word] (const Switch& s) { return word == s.word; });
        if (match == std::end (switches))
        {
            error = "unknown option " + word;
            return std::nullopt;
        }
        options.*(match->field) = true;
    }
    if (positional.size() != 3)
    {
        error = "expected a photo, a seed and an output file";
        return std::nullopt;
    }
    const auto seed = parseSeed (positional[1]);
    if (! seed)
    {
        error = "the seed must be a whole number: " + positional[1];
        return std::nullopt;
    }
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // An absolute path passes through getChildFile unchanged.
    options.photo = cwd.getChildFile (positional[0]);
    options.seed = *seed;
    options.output = cwd.getChildFile (positional[2]);
    return options;
}
