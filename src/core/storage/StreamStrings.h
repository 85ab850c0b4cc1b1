#pragma once

#include <juce_core/juce_core.h>

// Reads stored text up to a zero byte (the zero is consumed, not returned), like InputStream::readString,
// into a buffer that starts at growthStep bytes and grows in steps of growthStep (or by half once it is
// larger, so values of many megabytes are not copied over and over). An immediate zero byte gives the
// empty text; there is no length limit. The reader keeps its buffer from one text to the next, so
// reading many short texts allocates once. Bytes that are not valid UTF-8 are kept as the escapes of
// OutsideText, so writing the text with OutsideText::writeZeroTerminated gives back the same bytes.
class ZeroTerminatedTextReader
{
public:
    explicit ZeroTerminatedTextReader (int growthStep);

    // When terminated is given it tells whether the zero byte was found (false when the stream ended first).
    juce::String read (juce::InputStream& stream, bool* terminated = nullptr);

private:
    size_t step;
    size_t capacity = 0;
    juce::HeapBlock<char> buffer;
};

// One text read with a fresh buffer.
juce::String readStringWithGrowthStep (juce::InputStream& stream, int growthStep, bool* terminated = nullptr);
