// The binary property-set forms (plain and compressed): read, read every value as a number and as a
// record, and check that what was read writes back and reads again to the same pairs.

#include "FuzzSupport.h"

#include "imaging/storage/SxPropertySet.h"

VELIMORA_FUZZ_SEEDS (property_set_stream)
{
    SxPropertySet set;
    set.setString ("name", "value");
    set.setInt ("count", 3);
    set.setFloat ("strength", 0.62f);
    set.setString (juce::String (juce::CharPointer_UTF8 ("caf\xC3\xA9")), "1e+06");
    SxPropertySet inner;
    inner.setFloat ("lightStrength", 0.5f);
    set.setValue ("light", inner.createXml().get());
    juce::MemoryOutputStream plain, compressed, twice;
    set.writeToStreamUncompressed (plain);
    set.writeToStream (compressed);
    // Compressed content that is itself the compressed form.
    twice.writeInt (SxPropertySet::compressedMagic);
    {
        juce::GZIPCompressorOutputStream zipped (twice, 6);
        zipped.write (compressed.getData(), compressed.getDataSize());
        zipped.flush();
    }
    return { FuzzSupport::bytesOf (plain), FuzzSupport::bytesOf (compressed), FuzzSupport::bytesOf (twice) };
}

VELIMORA_FUZZ_TARGET (property_set_stream)
{
    SxPropertySet set;
    FuzzSupport::readSet (set, data, size);

    const auto& all = set.getAllProperties();
    for (int i = 0; i < all.size() && i < 32; ++i)
    {
        const auto& key = all.getAllKeys()[i];
        set.getIntValue (key);
        set.getFloatValue (key);
        set.getBoolValue (key);
        set.getXmlValue (key);
    }

    juce::MemoryOutputStream out;
    set.writeToStreamUncompressed (out);
    SxPropertySet again;
    juce::MemoryInputStream back (out.getData(), out.getDataSize(), false);
    FuzzSupport::require (again.readFromStream (back), "a written set reads back whole");
    FuzzSupport::require (again.getAllProperties() == set.getAllProperties(), "a written set reads back the same pairs");
    juce::MemoryOutputStream second;
    again.writeToStreamUncompressed (second);
    FuzzSupport::require (second.getMemoryBlock() == out.getMemoryBlock(), "stored bytes round-trip exactly");
    return 0;
}
