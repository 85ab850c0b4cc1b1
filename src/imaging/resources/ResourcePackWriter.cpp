/*
 * Collects named items in memory and serialises them as one pack. addFolder walks a directory tree
 * and passes each file it reads to addItem; write turns the collected groups into header, item
 * bytes and index; writeToFile wraps write in a temporary file. write goes over the groups twice,
 * first to give each item its offset and then to emit the bytes, so both passes must visit the
 * items in the same order or the index will point at the wrong data.
 */
#include "imaging/resources/ResourcePackWriter.h"

#include "imaging/resources/ResourcePack.h"
#include "imaging/storage/SxPropertySet.h"

#include <algorithm>
#include <limits>

namespace
{
    bool isHidden (const juce::File& f)
    {
        return f.getFileName().startsWithChar ('.');
    }

    // Children of a folder in name order (byte order, so the result does not depend on the locale).
    juce::Array<juce::File> sortedChildren (const juce::File& folder, int whatToFind)
    {
        // Lists direct children only, because addGroupFolder does the recursion itself to build
        // each item's path prefix.
        auto children = folder.findChildFiles (whatToFind, false, "*", juce::File::FollowSymlinks::no);
        std::sort (children.begin(), children.end(), [] (const juce::File& a, const juce::File& b) {
            return a.getFileName().compare (b.getFileName()) < 0;
        });
        return children;
    }

    // Recurses with a growing prefix: in group "brushes", the file brushes/round/soft.png is added
    // as "round/soft.png". A folder's own files come before those of its subfolders. The first
    // unreadable file stops the walk, and items added before it stay in the writer.
    bool addGroupFolder (ResourcePackWriter& writer, const juce::String& group, const juce::File& folder,
                         const juce::String& prefix)
    {
        for (const auto& file : sortedChildren (folder, juce::File::findFiles))
        {
            if (isHidden (file))
                continue;
            juce::MemoryBlock data;
            if (! file.loadFileAsData (data))
                return false;
            writer.addItem (group, prefix + file.getFileName(), data);
        }
        for (const auto& sub : sortedChildren (folder, juce::File::findDirectories))
            if (! isHidden (sub) && ! addGroupFolder (writer, group, sub, prefix + sub.getFileName() + "/"))
                return false;
        return true;
    }
}

void ResourcePackWriter::addItem (const juce::String& group, const juce::String& name, const juce::MemoryBlock& data)
{
    auto g = std::find_if (groups.begin(), groups.end(), [&] (const Group& x) { return x.name == group; });
    if (g == groups.end())
    {
        groups.push_back ({ group, {} });
        // push_back may have moved the vector's storage, so the iterator has to be taken again.
        g = groups.end() - 1;
    }
    // A replaced item keeps its place in the group. That matters because readers take the first
    // item whose stored or reduced name matches.
    auto it = std::find_if (g->items.begin(), g->items.end(), [&] (const Item& x) { return x.name == name; });
    if (it != g->items.end())
        it->data = data;
    else
        g->items.push_back ({ name, data });
}

bool ResourcePackWriter::addFolder (const juce::File& root)
{
    // A root that is missing or is a plain file fails here, while an empty folder succeeds. A
    // group folder without usable files creates no group, since groups only come into being in
    // addItem.
    if (! root.isDirectory())
        return false;
    for (const auto& folder : sortedChildren (root, juce::File::findDirectories))
        if (! isHidden (folder) && ! addGroupFolder (*this, folder.getFileName(), folder, {}))
            return false;
    return true;
}

int ResourcePackWriter::getItemCount() const noexcept
{
    int n = 0;
    for (const auto& g : groups)
        n += (int) g.items.size();
    return n;
}

bool ResourcePackWriter::write (juce::OutputStream& out, int version) const
{
    // Items follow the 8-byte header back to back; the index comes last.
    int64_t position = 8;
    SxPropertySet index;
    index.setInt (ResourcePackFormat::versionKey, version);
    for (const auto& g : groups)
    {
        SxPropertySet set;
        set.setInt (ResourcePackFormat::countKey, (int) g.items.size());
        for (size_t i = 0; i < g.items.size(); ++i)
        {
            const auto& item = g.items[i];
            // Compared by subtraction so that position never passes the largest int, which keeps
            // the casts below exact. At position 8 the largest item that fits is 2147483639 bytes.
            if ((int64_t) item.data.getSize() > std::numeric_limits<int>::max() - position)
                return false;
            const juce::String n ((int) i);
            set.setString (ResourcePackFormat::nameKey + n, item.name);
            set.setInt (ResourcePackFormat::locationKey + n, (int) position);
            set.setInt (ResourcePackFormat::sizeKey + n, (int) item.data.getSize());
            // Items of 100 and 50 bytes get locations 8 and 108, and position ends at 158, where
            // the index will start.
            position += (int64_t) item.data.getSize();
        }
        const auto xml = set.createXml();
        index.setValue (g.name, xml.get());
    }

    // The index is built in memory because its length precedes it in the file, and so that both
    // size checks finish before the first byte reaches the stream.
    juce::MemoryOutputStream indexBytes;
    index.writeToStreamUncompressed (indexBytes);
    if ((int64_t) indexBytes.getDataSize() + 8 > std::numeric_limits<int>::max() - position)
        return false;

    bool ok = out.writeInt64 (position);
    for (const auto& g : groups)
    {
        for (const auto& item : g.items)
        {
            if (version > 0)
            {
                // The mask is applied to a copy, so the collected items stay plain and the writer
                // can write again. Header and index are never masked.
                juce::MemoryBlock masked (item.data);
                ResourcePackFormat::applyMask (static_cast<uint8_t*> (masked.getData()), masked.getSize());
                ok = ok && out.write (masked.getData(), masked.getSize());
            }
            else
            {
                ok = ok && out.write (item.data.getData(), item.data.getSize());
            }
        }
    }
    ok = ok && out.writeInt64 ((juce::int64) indexBytes.getDataSize());
    ok = ok && out.write (indexBytes.getData(), indexBytes.getDataSize());
    out.flush();
    return ok;
}

bool ResourcePackWriter::writeToFile (const juce::File& target, int version) const
{
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        // The inner scope closes the stream before the temporary file is moved over the target.
        juce::FileOutputStream out (temp.getFile());
        if (out.failedToOpen() || ! out.truncate().wasOk() || ! write (out, version))
            return false;
        // Buffered bytes may only reach the disk here, so the status is checked after this flush
        // to catch a late failure.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
