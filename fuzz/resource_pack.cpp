// The resource pack: its header and index, the groups' XML records, and every item it lists, read and
// (for pictures) decoded.

#include "FuzzSupport.h"

#include "imaging/input/PhotoInput.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/resources/ResourcePackWriter.h"
#include "support/ImageFixtures.h"

// Saves the same two-group pack in versions 0 and 1, so that mutation starts from both forms.
VELIMORA_FUZZ_SEEDS (resource_pack)
{
    ImageFixtures::PngContent png { 2, 2, 6, 8, false, { 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 255 }, {}, {} };
    ResourcePackWriter writer;
    // Only this item holds a picture. The two after it are plain text, which takes the path where
    // decoding has nothing to decode.
    writer.addItem ("Brushes", "brushes/Tip_1.png", ImageFixtures::makePng (png));
    writer.addItem ("Brushes", "brushes/notes.txt", juce::MemoryBlock ("text", 4));
    writer.addItem ("Presets", "Tip_1.xml", juce::MemoryBlock ("<preset/>", 9));
    FuzzSupport::Seeds seeds;
    for (const int version : { 0, 1 })
    {
        juce::MemoryOutputStream out;
        writer.write (out, version);
        seeds.push_back (FuzzSupport::bytesOf (out));
    }
    return seeds;
}

VELIMORA_FUZZ_TARGET (resource_pack)
{
    ResourcePackIndex index;
    // The false means the stream reads straight from the fuzzer's buffer without a copy.
    juce::MemoryInputStream pack (data, size, false);
    if (! index.loadFrom (pack))
        return 0;
    int items = 0;
    for (const auto& group : index.getGroups())
        for (const auto& name : group.itemNames)
        {
            // The count runs on across groups: item 65 ends the whole run, which bounds the
            // decoding work an input can ask for.
            if (++items > 64)
                return 0;
            std::unique_ptr<uint8_t[]> bytes;
            int length = 0;
            if (index.readItem (pack, group.name, name, bytes, length))
                SxRef<SxImageRgbaBytes>::adopt (decodeImageData (bytes.get(), (size_t) length));
        }
    return 0;
}
