/*
 * Checks two ways of keeping a compound value inside a property set: a whole set stored as XML
 * text under one key, and a colour spread over four channel entries. Both are written through the
 * set, inspected as stored text and read back. Damaged or absent text is then fed in, where a
 * record must leave its target unchanged and a colour channel must give a defined value.
 */
#include "imaging/storage/SxPropertySet.h"

#include <gtest/gtest.h>

TEST (SxPropertySetRecords, RecordRoundTripsAsOneLineOfXmlAndMissingRecordLeavesTheTargetAlone)
{
    SxPropertySet record;
    record.setFloat ("a.x", 1.5f);
    record.setInt ("count", 3);
    SxPropertySet owner;
    owner.setRecord ("inner", record);

    const auto text = owner.getValue ("inner");
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_FALSE (text.containsChar ('\n'));

    SxPropertySet back;
    ASSERT_TRUE (owner.getRecord ("inner", back));
    EXPECT_EQ (back.getAllProperties().getAllKeys(), record.getAllProperties().getAllKeys());
    EXPECT_EQ (back.getValue ("a.x"), "1.5");

    struct Case { const char* name; const char* stored; };
    const Case cases[] = { { "missing", nullptr }, { "empty", "" }, { "not xml", "mPt1.x=3" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxPropertySet holder;
        // A null stored text leaves the key out altogether, which separates a missing record from
        // an empty one.
        if (c.stored != nullptr)
            holder.setValue ("inner", juce::String (c.stored));
        SxPropertySet target;
        target.setInt ("kept", 7);
        EXPECT_FALSE (holder.getRecord ("inner", target));
        EXPECT_EQ (target.getIntValue ("kept", 0), 7);
    }
}

TEST (SxPropertySetRecords, ColourIsFourChannelEntriesInOrderAndReadsBackTruncated)
{
    SxPropertySet set;
    set.setColour ("tint", packColor (10, 20, 30, 40));
    EXPECT_EQ (set.getAllProperties().getAllKeys(),
               juce::StringArray ({ "tint.red", "tint.green", "tint.blue", "tint.alpha" }));
    // packColor takes alpha first, so 10 is the alpha and 20 the red.
    EXPECT_EQ (set.getValue ("tint.red"), "20");
    EXPECT_EQ (set.getValue ("tint.alpha"), "10");
    EXPECT_EQ (set.getColour ("tint"), packColor (10, 20, 30, 40));

    struct Case { const char* name; const char* red; PackedColor expected; };
    // The number is cut to an integer and its low eight bits are kept: 255.9 gives 255, 256 gives
    // 0 and -1 gives 255.
    const Case cases[] = {
        { "fraction truncated", "255.9", packColor (0, 255, 0, 0) },
        { "low eight bits kept", "256", packColor (0, 0, 0, 0) },
        { "negative wraps", "-1", packColor (0, 255, 0, 0) },
        { "not a number", "nan", 0 },
        { "huge", "1e30", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxPropertySet stored;
        stored.setValue ("tint.red", juce::String (c.red));
        EXPECT_EQ (stored.getColour ("tint"), c.expected);  // the other channels are missing: 0
    }
}
