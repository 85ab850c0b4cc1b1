#include "core/storage/OutsideText.h"
#include "platform/system/CommandLineWords.h"

#include <gtest/gtest.h>

#include <cstring>

// Words of any bytes become valid UTF-8 that stands for the same bytes; valid words stay as they are.
// (The framework sizes its copy of an overlong pair by decoding it and writes past the copy's end.)
TEST (CommandLineWords, EveryWordBecomesValidTextOfTheSameBytes)
{
    const char* words[] = { "Velimora Studio", "caf\xC3\xA9.jpg", "\x80", "\xC1\xA4\xC1\xA4\xC1\xA4\xC1\xA4\xC1\xA4",
                            "cut\xE2\x82", "", "\xF4\x90\x80\x80" };
    const int count = (int) std::size (words);
    const auto valid = CommandLineWords::validWords (count, words);
    ASSERT_EQ ((int) valid.size(), count);
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (valid[(size_t) i].c_str(), (int) valid[(size_t) i].size()));
        EXPECT_EQ (OutsideText::storedBytesOf (juce::String (juce::CharPointer_UTF8 (valid[(size_t) i].c_str()))), words[i]);
    }
    EXPECT_EQ (valid[0], words[0]);
    EXPECT_EQ (valid[1], words[1]);

    const auto pointers = CommandLineWords::pointersTo (valid);
    ASSERT_EQ (pointers.size(), valid.size() + 1);
    EXPECT_EQ (pointers.back(), nullptr);
    EXPECT_STREQ (pointers[1], valid[1].c_str());
    EXPECT_TRUE (CommandLineWords::validWords (0, nullptr).empty());
}
