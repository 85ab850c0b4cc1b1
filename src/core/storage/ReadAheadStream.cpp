/*
 * Serves small reads from a block of source bytes, so the source is asked less often. read copies
 * from the buffer and calls refill once next reaches used. Callers see the position bufferStart +
 * next while the source itself stands at bufferStart + used, so nothing else may move the source
 * in the meantime.
 */
#include "core/storage/ReadAheadStream.h"

#include <algorithm>
#include <cstring>

ReadAheadStream::ReadAheadStream (juce::InputStream& s, int size)
    : source (s), bufferSize ((size_t) juce::jmax (1, size)), bufferStart (s.getPosition())
{
}

juce::int64 ReadAheadStream::getTotalLength()
{
    return source.getTotalLength();
}

juce::int64 ReadAheadStream::getPosition()
{
    return bufferStart + (juce::int64) next;
}

bool ReadAheadStream::setPosition (juce::int64 newPosition)
{
    // The end of the buffered bytes counts as inside: the source already stands there, and the
    // next read refills.
    if (newPosition >= bufferStart && newPosition <= bufferStart + (juce::int64) used)
    {
        next = (size_t) (newPosition - bufferStart);
        return true;
    }
    if (! source.setPosition (newPosition))
        return false;
    // The source may land somewhere else than asked, so its real position is taken over and then
    // compared.
    bufferStart = source.getPosition();
    used = next = 0;
    return bufferStart == newPosition;
}

bool ReadAheadStream::isExhausted()
{
    return next == used && source.isExhausted();
}

bool ReadAheadStream::refill()
{
    // The old block's length must be added before used is cleared, or the reported position would
    // fall behind.
    bufferStart += (juce::int64) used;
    used = next = 0;
    if (capacity == 0)
    {
        size_t wanted = bufferSize;
        const auto total = source.getTotalLength();
        // A negative total means an unknown length. The lower limit of 1 keeps the allocation from
        // being empty at the end of the source.
        if (total >= 0)
            wanted = (size_t) juce::jlimit<juce::int64> (1, (juce::int64) bufferSize, total - bufferStart);
        buffer.malloc (wanted);
        capacity = wanted;
    }
    const int got = source.read (buffer.get(), (int) capacity);
    used = got > 0 ? (size_t) got : 0;
    return used > 0;
}

int ReadAheadStream::read (void* destBuffer, int maxBytesToRead)
{
    auto* out = static_cast<char*> (destBuffer);
    size_t wanted = maxBytesToRead > 0 ? (size_t) maxBytesToRead : 0, done = 0;
    while (done < wanted)
    {
        if (next == used && ! refill())
            break;
        const size_t n = std::min (wanted - done, used - next);
        std::memcpy (out + done, buffer.get() + next, n);
        next += n;
        done += n;
    }
    return (int) done;
}
