#include "imaging/storage/Base64Block.h"

#include <gtest/gtest.h>

#include <vector>

// Stored texts are read by the framework's decoder and by older files' readers: the encoder writes
// exactly the framework's text.
TEST (Base64Block, EncodesAsTheFrameworkDoes)
{
    std::vector<uint8_t> bytes (3 * (1 << 17) + 2);
    uint32_t state = 12345;
    for (auto& b : bytes)
        b = (uint8_t) ((state = state * 1664525u + 1013904223u) >> 24);

    // Every tail length, a job boundary and several jobs.
    for (const size_t size : { (size_t) 0, (size_t) 1, (size_t) 2, (size_t) 3, (size_t) 4, (size_t) 5, (size_t) 64,
                               (size_t) 3 << 16, ((size_t) 3 << 16) + 1, bytes.size() })
    {
        SCOPED_TRACE (size);
        const auto expected = juce::MemoryBlock (bytes.data(), size).toBase64Encoding();
        const auto text = Base64Block::encode (size > 0 ? bytes.data() : nullptr, size);
        ASSERT_EQ (text, expected);
        juce::MemoryBlock back;
        ASSERT_TRUE (Base64Block::decode (text, back));
        EXPECT_EQ (back, juce::MemoryBlock (bytes.data(), size));
    }
}

// The framework's base-64 text: decoded as the framework's own decoder does, including the characters
// it skips or reads as 0 and texts longer than their count; refused when the count is out of reach.
namespace
{
    juce::MemoryBlock randomBytes (int count, int seed)
    {
        juce::Random random (seed);
        juce::MemoryBlock block ((size_t) count);
        for (int i = 0; i < count; ++i)
            block[i] = (char) random.nextInt (256);
        return block;
    }
}

TEST (Base64Block, DecodesAsTheFrameworkDoes)
{
    for (int count : { 0, 1, 2, 3, 4, 5, 100, 1001, 65536 })
    {
        const auto bytes = randomBytes (count, count);
        const auto text = Base64Block::encode (bytes.getData(), bytes.getSize());
        juce::MemoryBlock decoded;
        ASSERT_TRUE (Base64Block::decode (text, decoded)) << count;
        EXPECT_EQ (decoded, bytes) << count;
    }

    const auto text = Base64Block::encode ("spring garden", 13);
    const auto body = text.fromFirstOccurrenceOf (".", false, false);
    const juce::String cases[] = {
        text,
        "13." + body.substring (0, 4) + "\n \t" + body.substring (4),        // skipped white space
        "13." + body.substring (0, 3) + ",-:;" + body.substring (3),         // in range, outside the alphabet: 0
        "13." + body.substring (0, 6) + juce::String::fromUTF8 ("\xc3\xa9\xe2\x82\xac") + body.substring (6),   // non-ASCII: skipped
        "13." + body + body,                                                 // longer than its count
        "0.",
        "2.zz{|~",
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c);
        juce::MemoryBlock ours, framework;
        ASSERT_TRUE (Base64Block::decode (c, ours));
        ASSERT_TRUE (framework.fromBase64Encoding (c));
        EXPECT_EQ (ours, framework);
    }
}

TEST (Base64Block, RefusesCountsOutOfReach)
{
    // "4.AAAAA": five characters hold 3 bytes, not 4.
    for (const char* text : { "", "abc", ".ABC", "-1.AAAA", "1x.AAAA", "99999999999.AAAA", "100.AAAA", "4.AAAAA" })
    {
        juce::MemoryBlock block ("x", 1);
        EXPECT_FALSE (Base64Block::decode (text, block)) << text;
        EXPECT_EQ (block.getSize(), 0u) << text;
    }
}
