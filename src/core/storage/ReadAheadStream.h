#pragma once

#include <juce_core/juce_core.h>

// Reads a source stream through a buffer of up to bufferSize bytes, filled only with what the source
// gives (the framework's buffered stream zero-fills its whole buffer on every fill, which costs more
// than the read for the small sets of a project file). The buffer is allocated on the first fill, no
// larger than the source's remaining length when that is known. Seeks inside the buffered bytes stay in
// the buffer; others go to the source. The source is not owned.
class ReadAheadStream : public juce::InputStream
{
public:
    ReadAheadStream (juce::InputStream& source, int bufferSize);

    juce::int64 getTotalLength() override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;

    // Bytes of buffer allocated so far (0 before the first fill).
    size_t getBufferCapacity() const noexcept { return capacity; }

private:
    bool refill();

    juce::InputStream& source;
    const size_t bufferSize;
    juce::HeapBlock<char> buffer;
    size_t capacity = 0;
    size_t used = 0, next = 0;      // buffered bytes, and the next one to hand out
    juce::int64 bufferStart = 0;    // source position of buffer[0]
};
