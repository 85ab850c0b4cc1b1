// The binary stream forms of SxPropertySet: plain (int32 count, then key\0 value\0 pairs) and
// compressed ("CPRP" then a zlib stream of the plain form).

#include "imaging/storage/SxPropertySet.h"

#include "core/storage/ReadAheadStream.h"
#include "core/storage/StreamStrings.h"
#include "core/storage/OutsideText.h"

namespace
{
    constexpr int compressedFormLevel = 6;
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
    return readFromStreamAtDepth (stream, 0);
}

bool SxPropertySet::readFromStreamAtDepth (juce::InputStream& source, int depth)
{
    ReadAheadStream in (source, streamBufferSize);

    char header[4];
    if (in.read (header, 4) != 4)
        return false;
    const int first = (int) juce::ByteOrder::littleEndianInt (header);

    if (first == compressedMagic)
    {
        // One level only: inflated content that starts with the magic again is refused, so a crafted
        // file cannot nest compressed streams without end.
        if (depth > 0)
            return false;
        juce::GZIPDecompressorInputStream inflated (&in, false, juce::GZIPDecompressorInputStream::zlibFormat);
        return readFromStreamAtDepth (inflated, depth + 1);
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
        if (! valueEnded)
        {
            // A pair cut by the end of the stream is not stored.
            complete = false;
            break;
        }
        if (key.isNotEmpty())
            writer.set (key, value);
    }

    // Leave a plain-form source just after what was read, so a caller can read what follows it.
    if (depth == 0)
        source.setPosition (in.getPosition());
    return complete;
}
