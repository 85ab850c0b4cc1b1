// Outside text, numbers and XML: what the framework's own parsers get wrong on hostile bytes.

#include "core/storage/OutsideNumbers.h"
#include "core/storage/OutsideText.h"
#include "core/storage/OutsideXml.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

// Broken UTF-8 must become a valid juce::String without losing anything: storedBytesOf has to give
// back exactly the bytes that fromBytes was given.
TEST (OutsideText, AnyBytesRoundTripThroughValidText)
{
    // The cases cover a lone continuation byte (80), an overlong form (C1 A4), characters cut
    // short (E2 82 and C3), a surrogate (ED A0 80) and a value above U+10FFFF (F4 90 80 80).
    // U+10FF80 and U+10FFFF are valid characters at the top of the range, and they too must come
    // back as the same four bytes.
    const std::string cases[] = {
        "plain", "caf\xC3\xA9", "\x80", "\xC1\xA4", "a\xE2\x82", "\xF0\x9F\x98\x80", "\xED\xA0\x80",
        "\xF4\x90\x80\x80", "\xF4\x8F\xBE\x80", "\xF4\x8F\xBF\xBF\xFF", "\xFE\xFF", std::string ("\xC3", 1),
    };
    for (const auto& bytes : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (bytes.data(), (int) bytes.size()).toStdString());
        const auto text = OutsideText::fromBytes (bytes.data(), bytes.size());
        const char* raw = text.toRawUTF8();
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (raw, (int) std::strlen (raw)));
        EXPECT_EQ (OutsideText::storedBytesOf (text), bytes);
    }
    // Valid text is kept as it is.
    EXPECT_EQ (OutsideText::fromBytes ("caf\xC3\xA9", 5), juce::String (juce::CharPointer_UTF8 ("caf\xC3\xA9")));
}

// An empty text still writes one byte, the zero. One literal is split before "b" because b is a
// hex digit and would otherwise be read as part of the \x80 escape.
TEST (OutsideText, WritingGivesTheStoredBytesThenAZero)
{
    // Escapes at the start, together, at the end, and a lead byte that starts a real character.
    const std::string cases[] = {
        "", "plain", "\x80tail", "a\xFE\xFF\x80" "b", "\xF0\x9F\x98\x80\xC3", "\xF4\x8F\xBF\xBF\xFF", "x\xF4\x8F\xBE\x80y\xC1",
        std::string (100000, 'Q') + "\xE2\x82",
    };
    for (const auto& bytes : cases)
    {
        // The longest case has 100002 bytes, so the trace shows 16 at most.
        SCOPED_TRACE (juce::String::toHexString (bytes.data(), (int) std::min<size_t> (bytes.size(), 16)).toStdString());
        const auto text = OutsideText::fromBytes (bytes.data(), bytes.size());
        juce::MemoryOutputStream out;
        ASSERT_TRUE (OutsideText::writeZeroTerminated (out, text));
        // Both strings are built with a length, as the final zero is part of what is compared.
        EXPECT_EQ (std::string (static_cast<const char*> (out.getData()), out.getDataSize()), bytes + std::string (1, '\0'));
    }
}

TEST (OutsideText, EveryTwoByteSequenceRoundTrips)
{
    // Both loops start at 1, so no zero byte is tried. That leaves 255 x 255 = 65025 pairs, whole
    // characters such as C3 A9 as well as the same bytes swapped.
    for (int a = 1; a < 256; ++a)
        for (int b = 1; b < 256; ++b)
        {
            const char bytes[] = { (char) a, (char) b };
            const auto text = OutsideText::fromBytes (bytes, 2);
            ASSERT_EQ (OutsideText::storedBytesOf (text), std::string (bytes, 2)) << a << " " << b;
        }
}

TEST (OutsideNumbers, ParseAndClamp)
{
    constexpr double dmax = std::numeric_limits<double>::max();
    constexpr float fmax = std::numeric_limits<float>::max();
    struct Case { const char* text; double asDouble; float asFloat; int asInt; };
    const Case cases[] = {
        { "0.62", 0.62, 0.62f, 0 },
        { "  -3.5e2x", -350.0, -350.0f, -3 },
        { "+7", 7.0, 7.0f, 7 },
        { "1e9999999999", dmax, fmax, 1 },
        { "-1e9999999999", -dmax, -fmax, -1 },
        { "1e-9999999999", 0.0, 0.0f, 1 },
        { "1e39", 1e39, fmax, 1 },
        { "99999999999999999999999", 1e23, 1e23f, std::numeric_limits<int>::max() },
        { "-99999999999999999999999", -1e23, -1e23f, std::numeric_limits<int>::min() },
        { "inf", 0.0, 0.0f, 0 },
        { "nan", 0.0, 0.0f, 0 },
        { "abc", 0.0, 0.0f, 0 },
        { "", 0.0, 0.0f, 0 },
        { "+-1", 0.0, 0.0f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_DOUBLE_EQ (OutsideNumbers::toDouble (c.text), c.asDouble);
        EXPECT_FLOAT_EQ (OutsideNumbers::toFloat (c.text), c.asFloat);
        EXPECT_EQ (OutsideNumbers::toInt (c.text), c.asInt);
    }
}

TEST (OutsideXml, DamagedTextsGiveNullOrATree)
{
    // The first two hang and over-read in the framework's parser.
    EXPECT_EQ (OutsideXml::parse (juce::String ("<a>&#x")), nullptr);
    // The processing instruction is dropped and the text after it stays.
    const auto pi = OutsideXml::parse (juce::String ("<a><?x?>b</a>"));
    ASSERT_NE (pi, nullptr);
    EXPECT_EQ (pi->getAllSubText(), "b");

    const char* refused[] = {
        "", "<a>", "<a></b>", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "<a/><b/>", "\xC1\xA4", "<a>\xC3</a>",
    };
    for (const auto* text : refused)
        EXPECT_EQ (OutsideXml::parse (text, std::strlen (text)), nullptr) << text;

    juce::String nested;
    for (int i = 0; i <= OutsideXml::maxDepth; ++i)
        nested << "<a>";
    EXPECT_EQ (OutsideXml::parse (nested), nullptr);
}

TEST (OutsideXml, ReadsWhatTheFrameworkWrites)
{
    juce::XmlElement plist ("plist");
    // plist owns the elements created below it, so these pointers need no delete and hold only
    // while plist lives.
    auto* dict = plist.createNewChildElement ("dict");
    dict->createNewChildElement ("key")->addTextElement ("name <&> \"q\"");
    dict->createNewChildElement ("string")->addTextElement (juce::String (juce::CharPointer_UTF8 ("caf\xC3\xA9")));
    dict->setAttribute ("version", 2);
    const auto text = plist.toString();
    const auto parsed = OutsideXml::parse (text);
    ASSERT_NE (parsed, nullptr);
    // With false, the order of the attributes counts. Children are compared in order too, so line
    // breaks that toString() puts between elements must not come back as text elements.
    EXPECT_TRUE (parsed->isEquivalentTo (&plist, false));
}
