/*
 * Reads the resource pack: a file whose first field gives the offset of an index, which names
 * groups of items with their locations and sizes. ResourcePackIndex parses that index and reads
 * single items from a stream the caller supplies. The free functions share one process-wide index,
 * loaded at the first lookup and tried again while it stays empty. The image, data and text
 * loaders go through readResourceItem, which opens the pack anew for each item, so index and
 * stream must belong to the same pack.
 */
#include "imaging/resources/ResourcePack.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"
#include "core/storage/OutsideText.h"
#include "core/storage/OutsideXml.h"
#include "imaging/storage/SxPropertySet.h"
#include "core/system/DevLog.h"
#include "core/services/AppServices.h"
#include "core/system/RunningExecutable.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
    // Low 32 bits of a stored 64-bit field, read as the unsigned offset or length they are.
    bool readLow32 (juce::InputStream& in, int64_t& value)
    {
        // The field is little-endian, and its upper four bytes are read but ignored, which leaves
        // the stream just past it. Bytes 10 02 00 00 (hex) at the start give 0x210 = 528.
        uint8_t bytes[8];
        if (in.read (bytes, 8) != 8)
            return false;
        value = (int64_t) ((uint32_t) bytes[0] | ((uint32_t) bytes[1] << 8) | ((uint32_t) bytes[2] << 16)
                           | ((uint32_t) bytes[3] << 24));
        return true;
    }

    // Whether [start, start + length) lies inside a stream of the given total length (-1: unknown).
    bool liesInside (int64_t start, int64_t length, int64_t total) noexcept
    {
        if (start < 0 || length < 0)
            return false;
        // Subtracting instead of adding start and length keeps the test free of overflow. With a
        // total of 100 and a start of 90, a length of 10 fits and 11 does not.
        return total < 0 || (start <= total && length <= total - start);
    }

    // Reads exactly size bytes at location. A stream of unknown length is read through a growing block,
    // so a damaged size cannot allocate more than the stream holds.
    bool readExactly (juce::InputStream& in, int64_t location, int size, std::unique_ptr<uint8_t[]>& out)
    {
        const int64_t total = in.getTotalLength();
        // The position is read back because a stream may clamp a seek and still report success;
        // the bytes would then come from the wrong place.
        if (! liesInside (location, size, total) || ! in.setPosition (location) || in.getPosition() != location)
            return false;
        if (total >= 0)
        {
            // An item of size 0 still gets a one-byte buffer, so success gives a non-null pointer.
            // The result is handed over only after a full read, so a failure leaves out unchanged.
            std::unique_ptr<uint8_t[]> buffer (new uint8_t[(size_t) juce::jmax (1, size)]);
            if (size > 0 && in.read (buffer.get(), size) != size)
                return false;
            out = std::move (buffer);
            return true;
        }
        juce::MemoryBlock block;
        if (in.readIntoMemoryBlock (block, size) != (size_t) size)
            return false;
        std::unique_ptr<uint8_t[]> buffer (new uint8_t[(size_t) juce::jmax (1, size)]);
        if (size > 0)
            std::memcpy (buffer.get(), block.getData(), (size_t) size);
        out = std::move (buffer);
        return true;
    }

    ResourcePackIndex::Group readGroup (const juce::String& key, const juce::String& value)
    {
        ResourcePackIndex::Group group;
        group.name = key;
        // A value that parses as XML describes items; other non-empty text becomes the group's own
        // text.
        if (auto xml = OutsideXml::parse (value))
        {
            SxPropertySet set;
            set.restoreFromXml (*xml);
            // A count beyond the entries present is damage: bound it by what the set holds.
            const int stored = set.getAllProperties().size();
            // The bound counts all properties, not items. A set with one count and three entries
            // for each of 2 items holds 7, so a stored count of 1000 becomes 7, and the indexes
            // without entries get an empty name with location and size 0.
            const int n = juce::jlimit (0, stored, set.getIntValue (ResourcePackFormat::countKey, 0));
            group.count = n;
            group.itemNames.ensureStorageAllocated (n);
            for (int i = 0; i < n; ++i)
            {
                const juce::String index (i);
                group.itemNames.add (set.getValue (ResourcePackFormat::nameKey + index, {}));
                group.locations.add (set.getIntValue (ResourcePackFormat::locationKey + index, 0));
                group.sizes.add (set.getIntValue (ResourcePackFormat::sizeKey + index, 0));
            }
        }
        else if (value.isNotEmpty())
        {
            group.text = value;
        }
        return group;
    }
}

// Strips the folders and the last extension: "a/round.soft.png" becomes "round.soft". A dot in
// first place is kept, so ".png" stays ".png" instead of becoming empty.
juce::String ResourcePackFormat::reduceName (const juce::String& name)
{
    const int slash = name.lastIndexOfChar ('/');
    juce::String part = slash >= 0 ? name.substring (slash + 1) : name;
    const int dot = part.lastIndexOfChar ('.');
    if (dot > 0)
        part = part.substring (0, dot);
    return part;
}

void ResourcePackFormat::applyMask (uint8_t* data, size_t size) noexcept
{
    // XOR with the same value undoes itself, so one function both masks and unmasks.
    for (size_t i = 0; i < size; ++i)
        data[i] ^= packMask;
}

bool ResourcePackIndex::loadFrom (juce::InputStream& pack)
{
    // Cleared first, so a load that fails leaves no groups and version 0 instead of an older
    // pack's index.
    clear();
    const int64_t total = pack.getTotalLength();
    int64_t indexOffset = 0, indexLength = 0;
    if (! pack.setPosition (0) || ! readLow32 (pack, indexOffset))
        return false;
    // The index is an 8-byte length field followed by that many bytes. With offset 500 and length
    // 200, the pack must hold at least 500 + 8 + 200 = 708 bytes.
    if (! liesInside (indexOffset, 8, total) || ! pack.setPosition (indexOffset) || pack.getPosition() != indexOffset
        || ! readLow32 (pack, indexLength) || ! liesInside (indexOffset + 8, indexLength, total))
        return false;

    juce::MemoryBlock block;
    // For a stream of unknown length, this is where an index length beyond the real end is caught.
    if (pack.readIntoMemoryBlock (block, (juce::pointer_sized_int) indexLength) != (size_t) indexLength)
        return false;

    SxPropertySet index;
    // With false the stream reads the block in place without copying, so the block must outlive
    // it.
    juce::MemoryInputStream indexStream (block, false);
    index.readFromStream (indexStream);

    const auto& entries = index.getAllProperties();
    std::vector<Group> loaded;
    loaded.reserve ((size_t) entries.size());
    for (int i = 0; i < entries.size(); ++i)
        loaded.push_back (readGroup (entries.getAllKeys()[i], entries.getAllValues()[i]));

    groups = std::move (loaded);
    // The version is an entry of the index itself; without it the value is 0, and readItem then
    // leaves item bytes unmasked.
    version = index.getIntValue (ResourcePackFormat::versionKey, 0);
    return ! groups.empty();
}

void ResourcePackIndex::clear()
{
    groups.clear();
    version = 0;
}

int ResourcePackIndex::getResourceCount (const juce::String& group) const
{
    for (const auto& g : groups)
        if (g.name == group)
            return g.count;
    return 0;
}

juce::StringArray ResourcePackIndex::getResourceNames (const juce::String& group, bool fullNames) const
{
    juce::StringArray names;
    for (const auto& g : groups)
        if (g.name == group)
            for (const auto& name : g.itemNames)
                names.add (fullNames ? name : ResourcePackFormat::reduceName (name));
    return names;
}

bool ResourcePackIndex::findItem (const juce::String& group, const juce::String& item, int& location, int& size) const
{
    for (const auto& g : groups)
    {
        if (g.name != group)
            continue;
        // The names, locations and sizes were added together in readGroup, so one index serves the
        // three lists. Either the full or the reduced name matches, and the first match in stored
        // order wins: "paper" finds "a/paper.png" before a later "b/paper.jpg".
        for (int i = 0; i < g.itemNames.size(); ++i)
        {
            const auto& stored = g.itemNames[i];
            if (item == stored || item == ResourcePackFormat::reduceName (stored))
            {
                location = g.locations[i];
                size = g.sizes[i];
                return true;
            }
        }
    }
    return false;
}

bool ResourcePackIndex::readItem (juce::InputStream& pack, const juce::String& group, const juce::String& item,
                                  std::unique_ptr<uint8_t[]>& data, int& size) const
{
    int location = 0, length = 0;
    if (! findItem (group, item, location, length))
        return false;
    // Read into a local buffer, so data and size change only when the whole item was read.
    std::unique_ptr<uint8_t[]> buffer;
    if (! readExactly (pack, location, length, buffer))
        return false;
    // Packs with a version above 0 store their item bytes masked; the index itself is read without
    // unmasking.
    if (version > 0)
        ResourcePackFormat::applyMask (buffer.get(), (size_t) length);
    data = std::move (buffer);
    size = length;
    return true;
}

//==============================================================================
juce::File findResourcePackFile (const juce::String& packName)
{
    const auto fileName = packName + ResourcePackFormat::fileExtension;
    const auto exeFolder = RunningExecutable::folder();
    // The order is the precedence: a pack beside the executable wins over one in the share folder
    // next to the executable's folder.
    const juce::File candidates[] = {
        exeFolder.getChildFile (fileName),
        exeFolder.getParentDirectory().getChildFile ("share").getChildFile (ResourcePackFormat::installFolderName).getChildFile (fileName),
    };
    for (const auto& f : candidates)
        if (f.existsAsFile())
            return f;
    // When neither exists, the first path is still returned, so the caller gets a definite file
    // whose opening then fails.
    return candidates[0];
}

std::unique_ptr<juce::InputStream> openResourcePackStream()
{
    juce::String name (ResourcePackFormat::defaultPackName);
    if (auto* services = AppServices::installed())
    {
        // A stream from the services takes precedence; null falls through to the pack file named
        // by them.
        if (auto stream = services->createResourcePackStream())
            return stream;
        name = services->getResourcePackName();
    }
    // A name from the main component is a plain file name, never a path.
    if (name.isEmpty() || name.containsAnyOf ("/\\") || name == "." || name == "..")
        return std::make_unique<juce::MemoryInputStream> (nullptr, 0, false);
    auto file = std::make_unique<juce::FileInputStream> (findResourcePackFile (name));
    if (file->failedToOpen())
        return std::make_unique<juce::MemoryInputStream> (nullptr, 0, false);
    return file;
}

ResourcePackIndex& getResourcePackIndex()
{
    static ResourcePackIndex index;
    return index;
}

void loadResourcePackIndex()
{
    auto stream = openResourcePackStream();
    if (getResourcePackIndex().loadFrom (*stream))
        return;
    // Lookups retry while the pack is unreadable; say so once.
    static std::atomic<bool> reported { false };
    // The exchange returns the earlier value, so just one caller writes the message even when
    // several threads fail at once.
    if (! reported.exchange (true))
        DevLog::write ("ResourcePack", "the resource pack is missing or its index does not read");
}

namespace
{
    const ResourcePackIndex& loadedIndex()
    {
        // An index that has groups is not loaded again here. While it is empty each lookup makes
        // another attempt, so a pack that becomes readable later is picked up without a restart.
        if (getResourcePackIndex().isEmpty())
            loadResourcePackIndex();
        return getResourcePackIndex();
    }
}

int getResourceCount (const juce::String& group)
{
    return loadedIndex().getResourceCount (group);
}

juce::StringArray getResourceNames (const juce::String& group, bool fullNames)
{
    return loadedIndex().getResourceNames (group, fullNames);
}

bool readResourceItem (const juce::String& group, const juce::String& item, std::unique_ptr<uint8_t[]>& data, int& size)
{
    const auto& index = loadedIndex();
    if (index.isEmpty())
        return false;
    int location = 0, length = 0;
    // Looked up before the pack is opened, so an unknown item costs no file access; readItem then
    // repeats the lookup for itself.
    if (! index.findItem (group, item, location, length))
        return false;
    auto stream = openResourcePackStream();
    return index.readItem (*stream, group, item, data, size);
}

namespace
{
    // Pack items are outside bytes: our own decoders, never the framework's loaders.
    SxRef<SxImageRgbaBytes> decodeResourceImage (const juce::String& group, const juce::String& item)
    {
        std::unique_ptr<uint8_t[]> data;
        int size = 0;
        if (! readResourceItem (group, item, data, size) || size <= 4)
            return {};
        auto image = SxRef<SxImageRgbaBytes>::adopt (decodeImageData (data.get(), (size_t) size));
        if (! image || image->isEmpty())
            return {};
        return image;
    }
}

juce::Image loadResourceImage (const juce::String& group, const juce::String& item)
{
    const auto image = decodeResourceImage (group, item);
    if (! image)
        return {};
    juce::Image result;
    image->toImage (result);
    return result;
}

SxRef<SxImageRgbaBytes> loadResourceRgba (const juce::String& group, const juce::String& item)
{
    return decodeResourceImage (group, item);
}

SxRef<SxImageAlphaByte> loadResourceAlpha (const juce::String& group, const juce::String& item)
{
    const auto colour = decodeResourceImage (group, item);
    if (! colour)
        return {};
    return resourceAlphaOf (*colour);
}

// Makes a mask from the brightness of the colour, not from its alpha channel; alpha serves only to
// undo the premultiplication.
SxRef<SxImageAlphaByte> resourceAlphaOf (const SxImageRgbaBytes& colour)
{
    auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (colour.getWidth(), colour.getHeight()));
    for (int y = 0; y < colour.getHeight(); ++y)
    {
        const uint8_t* in = colour.getRow (y);
        uint8_t* out = mask->getRow (y);
        for (int x = 0; x < colour.getWidth(); ++x, in += 4)
        {
            // The decoded colour is premultiplied where alpha is partial: the mean of the straight colour.
            const uint32_t a = in[PixelOffset::alpha];
            // With alpha 128, a stored 64 gives (16320 + 64) / 128 = 128. The cap covers a colour
            // byte larger than its alpha, and alpha 0 gives 0, which also avoids a division by
            // zero.
            const auto straight = [a] (uint32_t c) { return a == 0 ? 0u : std::min (255u, (c * 255u + a / 2) / a); };
            // The mean is truncated: straight values 128, 64 and 1 give 193 / 3 = 64.
            out[x] = (uint8_t) ((straight (in[PixelOffset::red]) + straight (in[PixelOffset::green])
                                 + straight (in[PixelOffset::blue])) / 3);
        }
    }
    return mask;
}

void loadResourceData (const juce::String& group, const juce::String& item, juce::MemoryBlock& block)
{
    std::unique_ptr<uint8_t[]> data;
    int size = 0;
    // When the item cannot be read, the block keeps its previous contents, and the caller gets no
    // other sign of the failure.
    if (readResourceItem (group, item, data, size))
        block.replaceAll (data.get(), (size_t) size);
}

juce::String loadResourceText (const juce::String& group, const juce::String& item)
{
    std::unique_ptr<uint8_t[]> data;
    int size = 0;
    // A missing item and an empty one both give an empty string, so callers cannot tell them
    // apart.
    if (! readResourceItem (group, item, data, size) || size <= 0)
        return {};
    // The size goes along because the buffer has no terminating zero.
    return OutsideText::fromBytes (reinterpret_cast<const char*> (data.get()), (size_t) size);
}
