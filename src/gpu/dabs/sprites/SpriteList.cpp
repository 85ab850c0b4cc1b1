/*
 * Packs a stroke list into one text property and rebuilds it from there. Saving writes each dab's
 * type name before its virtual stream form; loading uses that name to create the matching object,
 * which then reads its own fields.
 */
#include "gpu/dabs/sprites/SpriteList.h"

#include "gpu/dabs/sprites/Sprite3Color.h"
#include "imaging/storage/Base64Block.h"
#include "core/storage/OutsideText.h"
#include "core/storage/StreamStrings.h"
#include "imaging/storage/SxPropertySet.h"

namespace
{
    // The least a stored dab takes: an empty type name's zero byte and the plain dab's fields.
    constexpr int64_t smallestStoredDab = 1 + 4 * Sprite::streamFieldCount;
}

Sprite* SpriteList::createDab (const juce::String& typeName)
{
    // A dab type with extra stream fields needs its own branch here: read as a plain Sprite it
    // would leave those bytes behind, and the dabs after it would start at the wrong place.
    if (typeName == Sprite3Color::typeName)
        return new Sprite3Color();
    return new Sprite();
}

void SpriteList::save (const SpriteList& list, SxPropertySet& owner, const juce::String& key)
{
    juce::MemoryOutputStream stream;
    stream.writeInt (formatVersion);
    OutsideText::writeZeroTerminated (stream, list.name);
    for (float value : list.values)
        stream.writeFloat (value);
    stream.writeInt (list.locked ? 1 : 0);
    stream.writeInt ((int) list.dabs.size());
    for (const auto* dab : list.dabs)
    {
        OutsideText::writeZeroTerminated (stream, dab->getTypeName());
        dab->writeToStream (stream);
    }
    owner.setValue (key, Base64Block::encode (stream.getData(), stream.getDataSize()));
}

void SpriteList::load (SpriteList& list, const SxPropertySet& owner, const juce::String& key)
{
    // Only the pointers are dropped; the owner must delete the old dabs itself.
    list.dabs.clear();
    const juce::String text = owner.getValue (key, {});
    if (text.isEmpty())
        return;

    juce::MemoryBlock block;
    // Text that does not decode also leaves the list without dabs and its other fields as they
    // were.
    if (! Base64Block::decode (text, block))
        return;
    // The stream reads the block in place, so the block must outlive it.
    juce::MemoryInputStream stream (block, false);
    ZeroTerminatedTextReader texts (64);
    const int version = stream.readInt();
    list.name = texts.read (stream);
    for (float& value : list.values)
        value = stream.readFloat();
    list.locked = stream.readInt() != 0;
    const int stored = stream.readInt();

    const int64_t fits = stream.getNumBytesRemaining() / smallestStoredDab;
    // A negative stored count becomes 0.
    const int count = (int) juce::jlimit ((int64_t) 0, fits, (int64_t) stored);
    list.dabs.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        auto* dab = createDab (texts.read (stream));
        dab->readFromStream (stream, version);
        list.dabs.push_back (dab);
    }
}
