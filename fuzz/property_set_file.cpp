// Project and preset files: "VER3", "VER2", the legacy project form (int, XML, zero byte, photo block)
// and the XML preset form; whatever reads whole writes back and reads again to the same pairs.

#include "FuzzSupport.h"

#include "imaging/storage/PropertySetFile.h"

namespace
{
    SxPropertySet seedSet()
    {
        SxPropertySet set;
        set.setString ("LayerCount", "1");
        set.setString ("ClassName0", "CanvasEffectV2");
        set.setFloat ("doc_WidthDPI", 300.0f);
        set.setInt ("totalColors", 27);
        return set;
    }
}

VELIMORA_FUZZ_SEEDS (property_set_file)
{
    const auto set = seedSet();
    juce::MemoryOutputStream version3, version2, legacy, xml;
    // Without a picture to render from, this seed covers the path for a null preview source.
    PropertySetFile::write (version3, set, PropertySetFile::makePreviewJpeg (nullptr), false);
    version2.writeInt (PropertySetFile::version2Magic);
    set.writeToStream (version2);
    legacy.writeInt (1);
    // writeString ends the text with a zero byte, which separates the XML from the photo block in
    // the legacy form.
    legacy.writeString (set.createXml()->toString (juce::XmlElement::TextFormat().singleLine()));
    {
        juce::MemoryOutputStream block;
        {
            // The inner scope matters: destroying the compressor flushes its last bytes into the
            // block, and the length written below counts those compressed bytes.
            juce::GZIPCompressorOutputStream zipped (block, 9);
            zipped.writeByte (0);
            // The content unpacks to 13 bytes: one byte, two shorts (2 and 1) and two 32-bit
            // values.
            zipped.writeShort (2);
            zipped.writeShort (1);
            zipped.writeInt (-1);
            zipped.writeInt (0x55667788);
        }
        legacy.write ("IMAG", 4);
        legacy.writeInt ((int) block.getDataSize());
        legacy << block.getMemoryBlock();
    }
    xml << set.createXml()->toString();
    return { FuzzSupport::bytesOf (version3), FuzzSupport::bytesOf (version2), FuzzSupport::bytesOf (legacy),
             FuzzSupport::bytesOf (xml) };
}

VELIMORA_FUZZ_TARGET (property_set_file)
{
    // Both fallbacks run on the same input, with a fresh stream, since reading moves the position.
    for (auto fallback : { PropertySetFile::Fallback::legacyProject, PropertySetFile::Fallback::xmlDocument })
    {
        juce::MemoryInputStream in (data, size, false);
        const auto contents = PropertySetFile::read (in, fallback);
        if (! contents.isComplete())
        {
            // A partly read file must not leak the pairs it got so far: an incomplete result has
            // to be empty.
            FuzzSupport::require (! contents.holdsSettings() && SxPropertySet (contents.properties).getAllProperties().size() == 0, "a damaged file gives no settings");
            continue;
        }
        if (contents.legacyPhoto)
            FuzzSupport::require (contents.legacyPhoto->getWidth() > 0 && contents.legacyPhoto->getHeight() > 0,
                                  "a legacy photo has pixels");
        juce::MemoryOutputStream out;
        FuzzSupport::require (PropertySetFile::write (out, contents.properties, {}, false), "a read set writes");
        juce::MemoryInputStream back (out.getData(), out.getDataSize(), false);
        // With no fallback allowed, the rewritten file must be recognised by its own header,
        // whichever form the input had.
        const auto again = PropertySetFile::read (back, PropertySetFile::Fallback::none);
        FuzzSupport::require (again.isComplete(), "a written file reads back whole");
        // Pairs are compared, not bytes, because an XML or legacy input is written back in another
        // form.
        FuzzSupport::require (SxPropertySet (again.properties).getAllProperties() == SxPropertySet (contents.properties).getAllProperties(),
                              "a written file reads back the same pairs");
    }
    return 0;
}
