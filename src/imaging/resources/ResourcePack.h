#pragma once

#include "imaging/buffers/SxSmartPtr.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

// The resource pack: one file of named groups of named items (pictures, property lists, presets).
//
// File layout (integers little-endian):
//   0             8  index offset (signed 64-bit; the low 32 bits are used)
//   index offset  8  index length L (signed 64-bit; the low 32 bits are used)
//   + 8           L  the index: a property set in its binary stream form
// Item bytes lie anywhere else in the file. The index holds "binaryFileVersion" (decimal text) and one
// entry per group whose value is a property set in its XML form with "Count" and, per item i,
// "Name<i>", "Location<i>" (offset in the file) and "Size<i>". From version 1 on, every item byte is
// stored combined by exclusive or with the pack mask.
namespace ResourcePackFormat
{
    constexpr uint8_t packMask = 0xA5;
    constexpr const char* versionKey = "binaryFileVersion";
    constexpr const char* countKey = "Count";
    constexpr const char* nameKey = "Name";
    constexpr const char* locationKey = "Location";
    constexpr const char* sizeKey = "Size";

    // Base name the product's main component answers, and the file extension on Linux.
    constexpr const char* defaultPackName = "VelimoraStudio";
    constexpr const char* fileExtension = ".bin";
    // Folder under the install prefix's share folder that holds the installed pack.
    constexpr const char* installFolderName = "velimora-studio";

    // An item name without folders and without its last extension: "brushes/Tip_1.png" gives "Tip_1",
    // "a.b/c" gives "c", ".hidden" and "noext" stay as they are.
    juce::String reduceName (const juce::String& name);

    // Applies the pack mask to every byte (the same call scrambles and unscrambles).
    void applyMask (uint8_t* data, size_t size) noexcept;
}

// The loaded index of a pack: its groups in index order and its version.
class ResourcePackIndex
{
public:
    struct Group
    {
        int count = 0;
        juce::String name;
        juce::StringArray itemNames;
        juce::Array<int> sizes;
        juce::Array<int> locations;
        juce::String text;   // value of an entry that is not XML ("binaryFileVersion" keeps its version here)
    };

    // Replaces the index with the one read from the pack. Returns false and leaves the index empty
    // when the header or the index does not lie inside the stream or does not read.
    bool loadFrom (juce::InputStream& pack);

    void clear();
    bool isEmpty() const noexcept { return groups.empty(); }
    int getVersion() const noexcept { return version; }
    const std::vector<Group>& getGroups() const noexcept { return groups; }
    void addGroup (Group group) { groups.push_back (std::move (group)); }

    // Item count of the first group with that name; 0 when there is none.
    int getResourceCount (const juce::String& group) const;

    // Item names of every group with that name, in index order: as stored, or reduced.
    juce::StringArray getResourceNames (const juce::String& group, bool fullNames) const;

    // Finds the first item of a group with that name whose stored or reduced name equals item.
    bool findItem (const juce::String& group, const juce::String& item, int& location, int& size) const;

    // Reads the first matching item from the pack and unscrambles it. Leaves the outputs unchanged and
    // returns false when nothing matches or when the item's bytes do not lie wholly inside the pack.
    bool readItem (juce::InputStream& pack, const juce::String& group, const juce::String& item,
                   std::unique_ptr<uint8_t[]>& data, int& size) const;

private:
    std::vector<Group> groups;
    int version = 0;
};

// The process-wide pack. Every lookup loads the index first when it is empty (and retries on the next
// lookup while the pack cannot be read). The first lookup happens on the message thread during
// start-up; afterwards the index is only read, and every item read opens its own stream.

// The pack stream: the main component's override stream when it gives one, otherwise the pack file
// (see findResourcePackFile); a missing file gives a stream that reads nothing. Owned by the caller.
std::unique_ptr<juce::InputStream> openResourcePackStream();

// "<name>.bin" next to the running executable, links resolved (the build tree and an installed copy),
// else in a share folder beside it (<exe folder>/../share/velimora-studio/). A non-existent file when neither exists.
juce::File findResourcePackFile (const juce::String& packName);

void loadResourcePackIndex();
ResourcePackIndex& getResourcePackIndex();   // the process-wide index (tests clear it between packs)

int getResourceCount (const juce::String& group);
juce::StringArray getResourceNames (const juce::String& group, bool fullNames);

// On a match: a new buffer owned by the caller and its size. Otherwise both outputs keep their values.
bool readResourceItem (const juce::String& group, const juce::String& item, std::unique_ptr<uint8_t[]>& data, int& size);

// Decoded by the system's own decoders (decodeImageData), never the framework's loaders; a null image
// when the item is missing, 4 bytes long or shorter, or not decodable.
juce::Image loadResourceImage (const juce::String& group, const juce::String& item);

// The item as a colour buffer, straight from the decoder (null when the image is null).
SxRef<SxImageRgbaBytes> loadResourceRgba (const juce::String& group, const juce::String& item);

// The item as a one-byte mask: (red + green + blue) / 3 of the straight colour; alpha is not used.
SxRef<SxImageAlphaByte> loadResourceAlpha (const juce::String& group, const juce::String& item);

// A decoded pack picture as loadResourceAlpha reduces it to a mask.
SxRef<SxImageAlphaByte> resourceAlphaOf (const SxImageRgbaBytes& colour);

// Replaces the block's content with the item's bytes; leaves it unchanged when the item is missing.
void loadResourceData (const juce::String& group, const juce::String& item, juce::MemoryBlock& block);

// The item's bytes as text: pack bytes, so carried as valid text that gives them back (OutsideText),
// never read as UTF-8 unchecked. Empty when the item is missing or empty.
juce::String loadResourceText (const juce::String& group, const juce::String& item);
