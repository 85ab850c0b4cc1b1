/*
 * Checks the stored form of a sprite list by saving and loading it through a property set, and by
 * loading blocks written by hand. The block holds a version, the name, three floats, the locked
 * flag and a dab count, followed by a type name and the fields of each dab. The hand-written
 * blocks must follow that order exactly, since nothing in the stream marks where a field begins.
 * Loaded dabs are heap objects that the test has to delete.
 */
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteList.h"
#include "imaging/storage/Base64Block.h"
#include "imaging/storage/SxPropertySet.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    // Deletes the dabs when a test ends, also after a failed assertion. Everything put into the
    // list must therefore come from new and belong to no one else.
    struct OwnedList
    {
        SpriteList list;
        ~OwnedList() { for (auto* dab : list.dabs) delete dab; }
    };

    juce::MemoryBlock storedBytes (const SxPropertySet& set, const juce::String& key)
    {
        juce::MemoryBlock block;
        Base64Block::decode (set.getValue (key, {}), block);
        return block;
    }
}

TEST (SpriteList, RoundTripKeepsKindsOrderAndFields)
{
    OwnedList original;
    // The derived kind comes first, so a loader that lost either the type names or the order would
    // show up.
    auto* faded = new Sprite3Color();
    faded->setPosition (3.0f, 4.0f);
    faded->setFadeTip1 (9);
    auto* plain = new Sprite();
    plain->setSize (12.0f, 6.0f);
    plain->tipIndex = 7;
    original.list.dabs = { faded, plain };
    original.list.name = "strokes";
    original.list.locked = true;
    original.list.values[1] = 0.25f;

    SxPropertySet set;
    SpriteList::save (original.list, set, "SpriteList_0");
    OwnedList loaded;
    SpriteList::load (loaded.list, set, "SpriteList_0");

    // Stops the test here if the count is wrong, as the lines below index both dabs.
    ASSERT_EQ (loaded.list.dabs.size(), 2u);
    EXPECT_EQ (loaded.list.dabs[0]->getTypeName(), "Sprite3Color");
    EXPECT_EQ (loaded.list.dabs[1]->getTypeName(), "Sprite");
    EXPECT_EQ (loaded.list.dabs[0]->position.y, 4.0f);
    EXPECT_EQ (static_cast<Sprite3Color*> (loaded.list.dabs[0])->fadeTip1, 9);
    EXPECT_EQ (loaded.list.dabs[1]->size.x, 12.0f);
    EXPECT_EQ (loaded.list.dabs[1]->tipIndex, 7);
    EXPECT_EQ (loaded.list.name, "strokes");
    EXPECT_TRUE (loaded.list.locked);
    EXPECT_EQ (loaded.list.values[1], 0.25f);
}

TEST (SpriteList, EmptyListIsVersionNameValuesLockedAndZero)
{
    SpriteList list;
    list.name = "x";
    SxPropertySet set;
    SpriteList::save (list, set, "k");
    const auto block = storedBytes (set, "k");
    // Version 4 bytes, "x" with its closing zero 2, three floats 12, the locked flag 4 and the
    // zero count 4: 26 bytes in all.
    ASSERT_EQ (block.getSize(), 4u + 2u + 12u + 4u + 4u);
    juce::MemoryInputStream in (block, false);
    EXPECT_EQ (in.readInt(), 258);
    EXPECT_EQ (in.readString(), "x");
}

TEST (SpriteList, UnknownAndEmptyTypeNamesLoadAsPlainDabs)
{
    juce::MemoryOutputStream out;
    out.writeInt (258);
    out.writeString ("n");
    for (int i = 0; i < 3; ++i)
        out.writeFloat (0.0f);
    out.writeInt (0);
    out.writeInt (2);
    for (const char* type : { "Brush", "" })
    {
        // Both entries carry the fields of a plain Sprite. Reading more or fewer for the unknown
        // name would shift the start of the second entry.
        out.writeString (type);
        Sprite().writeToStream (out);
    }
    SxPropertySet set;
    set.setValue ("k", Base64Block::encode (out.getData(), out.getDataSize()));
    OwnedList loaded;
    SpriteList::load (loaded.list, set, "k");
    ASSERT_EQ (loaded.list.dabs.size(), 2u);
    for (auto* dab : loaded.list.dabs)
        EXPECT_EQ (dab->getTypeName(), "Sprite");
}

TEST (SpriteList, MissingKeyLeavesNoDabsAndTheFieldsAsTheyWere)
{
    SxPropertySet set;
    OwnedList loaded;
    // Values other than the defaults, so that a load which reset the fields would be noticed.
    loaded.list.name = "kept";
    loaded.list.values[0] = 2.0f;
    SpriteList::load (loaded.list, set, "absent");
    EXPECT_TRUE (loaded.list.dabs.empty());
    EXPECT_EQ (loaded.list.name, "kept");
    EXPECT_EQ (loaded.list.values[0], 2.0f);
}

TEST (SpriteList, TruncatedBlockCreatesNoMoreDabsThanItsBytesHold)
{
    // A stored count of two million over the bytes of three dabs.
    juce::MemoryOutputStream out;
    out.writeInt (258);
    out.writeString ("cut");
    for (int i = 0; i < 3; ++i)
        out.writeFloat (0.0f);
    out.writeInt (0);
    // The loader has to stop at the end of the bytes rather than at this count.
    out.writeInt (2000000);
    for (int i = 0; i < 3; ++i)
    {
        out.writeString ("Sprite");
        Sprite dab;
        dab.setPosition ((float) i, 0.0f);
        dab.writeToStream (out);
    }
    SxPropertySet set;
    set.setValue ("k", Base64Block::encode (out.getData(), out.getDataSize()));
    OwnedList loaded;
    SpriteList::load (loaded.list, set, "k");
    // Two or three dabs are accepted, which leaves open whether the entry that ends exactly with
    // the data is kept.
    EXPECT_LE (loaded.list.dabs.size(), 3u);
    ASSERT_GE (loaded.list.dabs.size(), 2u);
    // Dab i was stored at x = i, so 1 shows that the second dab was read from its own bytes.
    EXPECT_EQ (loaded.list.dabs[1]->position.x, 1.0f);

    // Text that is not a block gives no dabs.
    for (auto* dab : loaded.list.dabs)
        delete dab;
    // The list still holds the pointers just deleted, so this load must drop them without
    // following them. The empty result also keeps OwnedList from deleting them again.
    set.setValue ("k", "not a block");
    SpriteList::load (loaded.list, set, "k");
    EXPECT_TRUE (loaded.list.dabs.empty());
}
