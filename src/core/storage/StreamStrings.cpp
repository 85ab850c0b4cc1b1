/*
 * Collects bytes up to a zero byte and turns them into text through OutsideText. The stream is
 * read one byte at a time so that nothing after the zero is consumed.
 */
#include "core/storage/StreamStrings.h"

#include "core/storage/OutsideText.h"

ZeroTerminatedTextReader::ZeroTerminatedTextReader (int growthStep)
    : step ((size_t) juce::jmax (1, growthStep))
{
}

juce::String ZeroTerminatedTextReader::read (juce::InputStream& stream, bool* terminated)
{
    size_t used = 0;
    bool foundZero = false;

    for (;;)
    {
        char c = 0;
        if (stream.read (&c, 1) != 1)
            break;
        if (c == 0)
        {
            foundZero = true;
            break;
        }
        if (used == capacity)
        {
            // With a step of 100 the capacity goes 100, 200, 300, 450: half the capacity takes
            // over once it exceeds the step.
            capacity += juce::jmax (step, capacity / 2);
            buffer.realloc (capacity);
        }
        buffer[used++] = c;
    }

    // Ending early is not an error here: the bytes read so far are still returned, and only this
    // flag tells a cut text from a finished one.
    if (terminated != nullptr)
        *terminated = foundZero;
    if (used == 0)
        return {};
    // Outside bytes: invalid sequences are carried as escapes, so the text is valid and writes back as read.
    return OutsideText::fromBytes (buffer.get(), used);
}

juce::String readStringWithGrowthStep (juce::InputStream& stream, int growthStep, bool* terminated)
{
    ZeroTerminatedTextReader reader (growthStep);
    return reader.read (stream, terminated);
}
