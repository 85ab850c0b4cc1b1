// The binary stream forms of SxPropertySet: plain (int32 count, then key\0 value\0 pairs) and
// compressed ("CPRP" then a zlib stream of the plain form).

#include "imaging/storage/SxPropertySet.h"

#include "core/storage/ReadAheadStream.h"
#include "core/storage/StreamStrings.h"
#include "core/storage/OutsideText.h"

#include <limits>

namespace
{
    constexpr int compressedFormLevel = 6;

    // Deflate expands at most about 1032:1.
    constexpr juce::int64 maxInflateRatio = 1032;

    // What one level of inflating can make of the rest of a stream; -1 when its length is unknown.
    juce::int64 oneLevelInflateBound (juce::InputStream& stream)
    {
        const auto remaining = stream.getNumBytesRemaining();
        if (stream.getTotalLength() < 0 || remaining > std::numeric_limits<juce::int64>::max() / maxInflateRatio)
            return -1;
        return juce::jmax ((juce::int64) 0, remaining) * maxInflateRatio;
    }
}

void SxPropertySet::writeToStreamUncompressed (juce::OutputStream& stream) const
{
    const auto& all = const_cast<SxPropertySet&> (*this).getAllProperties();
    const auto& keys = all.getAllKeys();
    const auto& values = all.getAllValues();

    stream.writeInt (keys.size());
    for (int i = 0; i < keys.size(); ++i)
    {
        // The stored bytes and a zero byte (the framework's writer measures invalid text wrongly).
        OutsideText::writeZeroTerminated (stream, keys[i]);
        OutsideText::writeZeroTerminated (stream, values[i]);
    }
}

void SxPropertySet::writeToStream (juce::OutputStream& stream) const
{
    stream.writeInt (compressedMagic);
    juce::GZIPCompressorOutputStream zipped (stream, compressedFormLevel); // zlib format, window 15
    writeToStreamUncompressed (zipped);
    zipped.flush();
}

bool SxPropertySet::readFromStream (juce::InputStream& stream)
{
    return readFromStreamAtDepth (stream, 0, oneLevelInflateBound (stream));
}

bool SxPropertySet::readFromStreamAtDepth (juce::InputStream& source, int depth, juce::int64 inflateBound)
{
    ReadAheadStream in (source, streamBufferSize);

    char header[4];
    if (in.read (header, 4) != 4)
        return false;
    const int first = (int) juce::ByteOrder::littleEndianInt (header);

    if (first == compressedMagic)
    {
        // Inflated content that starts with the magic again is inflated once more and no further, and
        // gives no more than one level could make of the source: a crafted file can neither nest
        // compressed streams without end nor multiply its size twice.
        if (depth > 1)
            return false;
        juce::GZIPDecompressorInputStream inflated (&in, false, juce::GZIPDecompressorInputStream::zlibFormat);
        if (depth == 0)
            return readFromStreamAtDepth (inflated, 1, inflateBound);
        juce::SubregionStream bounded (&inflated, 0, inflateBound, false);
        return readFromStreamAtDepth (bounded, 2, inflateBound);
    }

    PairWriter writer (getAllProperties());
    ZeroTerminatedTextReader text (streamBufferSize);
    bool complete = true;
    for (int i = 0; i < first; ++i)
    {
        if (in.isExhausted())
        {
            complete = false;
            break;
        }
        bool keyEnded = false, valueEnded = false;
        const auto key = text.read (in, &keyEnded);
        const auto value = keyEnded ? text.read (in, &valueEnded) : juce::String();
        // A pair cut by the end of the stream keeps what arrived of it (its value may be empty).
        if (key.isNotEmpty())
            writer.set (key, value);
        if (! valueEnded)
        {
            complete = false;
            break;
        }
    }

    // Leave a plain-form source just after what was read, so a caller can read what follows it.
    if (depth == 0)
        source.setPosition (in.getPosition());
    return complete;
}
