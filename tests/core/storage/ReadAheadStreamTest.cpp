/*
 * Reads a memory stream through ReadAheadStream and compares bytes, positions and the end with the
 * source, for buffers smaller and larger than the data. A second test bounds the buffer by the
 * size of the source.
 */
#include "core/storage/ReadAheadStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    std::vector<char> sampleBytes (size_t n)
    {
        std::vector<char> bytes (n);
        // The pattern repeats after 251 bytes, which is no multiple of a buffer size used here, so
        // data shifted by one buffer cannot look right.
        for (size_t i = 0; i < n; ++i)
            bytes[i] = (char) (i * 31 % 251);
        return bytes;
    }
}

TEST (ReadAheadStream, ReadsAndSeeksLikeItsSource)
{
    const auto bytes = sampleBytes (1000);
    for (const int bufferSize : { 1, 7, 64, 4096 })
    {
        SCOPED_TRACE (bufferSize);
        juce::MemoryInputStream source (bytes.data(), bytes.size(), false);
        ReadAheadStream in (source, bufferSize);
        std::vector<char> got;
        char chunk[64];
        // Steps run 1, 4, 7 up to 52, then 5, 8 and so on. 52 is the largest (49 % 50 + 3), so a
        // read always fits in chunk.
        for (int step = 1; ! in.isExhausted(); step = step % 50 + 3)
        {
            const int n = in.read (chunk, step);
            got.insert (got.end(), chunk, chunk + n);
        }
        EXPECT_EQ (got, bytes);
        EXPECT_EQ (in.getPosition(), 1000);
        EXPECT_EQ (in.read (chunk, 10), 0);

        // The last byte, a jump back to the start, then 501, which is where the read at 500 has
        // just left the stream.
        for (const juce::int64 p : { 999, 0, 500, 501, 3 })
        {
            ASSERT_TRUE (in.setPosition (p));
            EXPECT_EQ (in.getPosition(), p);
            EXPECT_EQ (in.read (chunk, 1), 1);
            EXPECT_EQ (chunk[0], bytes[(size_t) p]);
        }
    }
}

TEST (ReadAheadStream, BufferIsNoLargerThanWhatTheSourceHolds)
{
    // A small set in a large buffer: only its bytes are allocated and filled.
    const auto bytes = sampleBytes (12);
    juce::MemoryInputStream source (bytes.data(), bytes.size(), false);
    ReadAheadStream in (source, 231072);
    char all[12];
    EXPECT_EQ (in.read (all, 12), 12);
    EXPECT_LE (in.getBufferCapacity(), 12u);
}
