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

    constexpr Switch switches[] { { "--full", &PaintToolOptions::fullResolution },
                                  { "--defaults", &PaintToolOptions::defaults } };

    std::optional<juce::int64> parseSeed (const juce::String& word)
    {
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
    return "<photo> <seed> <out.png|.jpg|.tif> [--full] [--defaults]";
}

std::optional<PaintToolOptions> PaintToolOptions::parse (const juce::StringArray& words, juce::String& error)
{
    PaintToolOptions options;
    juce::StringArray positional;
    for (const auto& word : words)
    {
        if (! word.startsWith ("--"))
        {
            positional.add (word);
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
    options.photo = cwd.getChildFile (positional[0]);
    options.seed = *seed;
    options.output = cwd.getChildFile (positional[2]);
    return options;
}
