/*
 * Reads and writes a property set as binary data: a four-byte magic, a little-endian count, then
 * keys and values that each end in a zero byte. The magic tells the plain form from the compressed
 * one, which is unpacked in memory first; both then go through the same pair parser. Saving
 * produces the plain form only, by way of a temporary file. The parser gathers the pairs aside and
 * changes the caller's set only after the whole data has proved intact.
 */
#include "core/settings/PropertiesFileBinary.h"

#include "core/storage/OutsideText.h"

#include <cstring>

namespace
{
    constexpr char plainMagic[4] = { 'P', 'R', 'O', 'P' };
    constexpr char packedMagic[4] = { 'C', 'P', 'R', 'P' };

    // The pairs after the magic number, every string ending inside the data.
    PropertiesFileBinary::Read readPairs (const char* data, size_t size, juce::PropertySet& set)
    {
        using Read = PropertiesFileBinary::Read;
        if (size < 4)
            return Read::damaged;
        const auto count = (juce::int32) juce::ByteOrder::littleEndianInt (data);
        // Refuses an impossible count before the loop: of 10 bytes six follow the count, so at
        // most three pairs are accepted.
        size_t at = 4;
        // Each pair needs at least its two terminating zeros.
        if (count < 0 || (size_t) count > (size - at) / 2)
            return Read::damaged;

        bool repaired = false;
        auto nextString = [&] (juce::String& text)
        {
            const auto* end = static_cast<const char*> (std::memchr (data + at, 0, size - at));
            if (end == nullptr)
                return false;
            const auto length = (size_t) (end - (data + at));
            if (OutsideText::isWellFormed (data + at, length))
            {
                text = juce::String::fromUTF8 (data + at, (int) length);
            }
            else
            {
                // Malformed text does not fail the read; it is converted and the result becomes
                // repaired instead of ok.
                text = OutsideText::fromBytes (data + at, length);
                repaired = true;
            }
            at += length + 1;
            return true;
        };

        juce::StringPairArray pairs;
        for (juce::int32 i = 0; i < count; ++i)
        {
            juce::String key, value;
            if (! nextString (key) || ! nextString (value))
                return Read::damaged;
            // A pair with an empty key is dropped, though its value has been read to keep the
            // position right. A repeated key keeps its last value.
            if (key.isNotEmpty())
                pairs.set (key, value);
        }
        // Bytes left after the last pair mean that the count and the data disagree.
        if (at != size)
            return Read::damaged;
        for (int i = 0; i < pairs.size(); ++i)
            set.setValue (pairs.getAllKeys()[i], pairs.getAllValues()[i]);
        return repaired ? Read::repaired : Read::ok;
    }
}

PropertiesFileBinary::Read PropertiesFileBinary::read (const void* data, size_t size, juce::PropertySet& set)
{
    const auto* bytes = static_cast<const char*> (data);
    if (size < 4 || (std::memcmp (bytes, plainMagic, 4) != 0 && std::memcmp (bytes, packedMagic, 4) != 0))
        return Read::notBinary;
    if ((juce::int64) size > maxFileBytes)
        return Read::damaged;
    if (std::memcmp (bytes, plainMagic, 4) == 0)
        return readPairs (bytes + 4, size - 4, set);

    // Unpacked no further than the size limit allows.
    juce::MemoryInputStream packed (bytes + 4, size - 4, false);
    juce::GZIPDecompressorInputStream unzip (packed);
    juce::MemoryOutputStream unpacked;
    // One byte beyond the limit is requested, so output of exactly maxFileBytes passes and longer
    // output is noticed.
    if (unpacked.writeFromInputStream (unzip, maxFileBytes + 1) > maxFileBytes || ! unzip.isExhausted())
        return Read::damaged;
    return readPairs (static_cast<const char*> (unpacked.getData()), unpacked.getDataSize(), set);
}

bool PropertiesFileBinary::save (const juce::File& file, const juce::PropertySet& set)
{
    // The framework offers the pairs only through a non-const accessor; they are only read here.
    const auto& all = const_cast<juce::PropertySet&> (set).getAllProperties();
    // On an early return the target file keeps its old content.
    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.write (plainMagic, 4) || ! out.writeInt (all.size()))
            return false;
        for (int i = 0; i < all.size(); ++i)
            if (! out.writeString (all.getAllKeys()[i]) || ! out.writeString (all.getAllValues()[i]))
                return false;
        // Flushed before the status is read, so that errors in writing buffered data show up. The
        // block then closes the file before it replaces the target.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
