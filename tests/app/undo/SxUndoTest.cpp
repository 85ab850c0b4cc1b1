/*
 * Drives a five-slot snapshot history through scripted pushes, undos and redos and compares, after
 * each step, the snapshot handed back, the slot contents, the position and the top. Each snapshot
 * is a property set with one letter under "name", so the whole history reads as a short string
 * such as "ADC--". Steps build on the ones before them, so every table case starts with its own
 * history. A second test clears a filled history and pushes again.
 */
#include "app/undo/SxUndo.h"

#include <gtest/gtest.h>

namespace
{
    SxPropertySet snapshot (const juce::String& name)
    {
        SxPropertySet set;
        set.setString ("name", name);
        return set;
    }

    juce::String nameOf (const SxPropertySet* set)
    {
        return set != nullptr ? set->getValue ("name") : juce::String ("none");
    }

    // Gives one character per slot, lowest index first, with "-" where a slot holds no name:
    // pushes of A, B and C read "ABC--".
    juce::String slots (const SxUndo& history)
    {
        juce::StringArray names;
        for (int i = 0; i < SxUndo::slotCount; ++i)
            names.add (history.getSlot (i).getValue ("name", "-"));
        return names.joinIntoString ("");
    }
}

TEST (SxUndo, StepsThroughAHistoryTable)
{
    // Each step: an action ("push X", "undo", "redo"), then the expected snapshot applied, slots,
    // position and top.
    struct Step { const char* action; const char* applied; const char* slots; int position; int top; };
    struct Case { const char* name; std::vector<Step> steps; };
    // Position is the slot in effect and top the last slot redo can reach. D pushed at position 0
    // of "ABC--" lands in slot 1, and C is dropped as top falls to 1.
    const Case cases[] = {
        { "six pushes keep the newest five; four undos reach the oldest, a fifth does nothing",
          { { "push A", "none", "A----", 0, 0 }, { "push B", "none", "AB---", 1, 1 }, { "push C", "none", "ABC--", 2, 2 },
            { "push D", "none", "ABCD-", 3, 3 }, { "push E", "none", "ABCDE", 4, 4 }, { "push F", "none", "BCDEF", 4, 4 },
            { "undo", "E", "BCDEF", 3, 4 }, { "undo", "D", "BCDEF", 2, 4 }, { "undo", "C", "BCDEF", 1, 4 },
            { "undo", "B", "BCDEF", 0, 4 }, { "undo", "none", "BCDEF", 0, 4 } } },
        { "a push after two undos cuts redo off",
          { { "push A", "none", "A----", 0, 0 }, { "push B", "none", "AB---", 1, 1 }, { "push C", "none", "ABC--", 2, 2 },
            { "undo", "B", "ABC--", 1, 2 }, { "undo", "A", "ABC--", 0, 2 }, { "push D", "none", "ADC--", 1, 1 },
            { "redo", "none", "ADC--", 1, 1 } } },
        { "redo applies the newer snapshot again, then nothing at the top",
          { { "push A", "none", "A----", 0, 0 }, { "push B", "none", "AB---", 1, 1 }, { "undo", "A", "AB---", 0, 1 },
            { "redo", "B", "AB---", 1, 1 }, { "redo", "none", "AB---", 1, 1 } } },
        { "undo and redo on an empty history apply nothing",
          { { "undo", "none", "-----", 0, -1 }, { "redo", "none", "-----", -1, -1 } } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxUndo history;
        EXPECT_EQ (history.getPosition(), -1);
        EXPECT_EQ (history.getTop(), -1);
        for (auto& step : c.steps)
        {
            const juce::String action (step.action);
            SCOPED_TRACE (step.action);
            // Stays null for a push, which is why push steps expect "none".
            const SxPropertySet* applied = nullptr;
            if (action.startsWith ("push "))
                history.push (snapshot (action.fromFirstOccurrenceOf (" ", false, false)));
            else if (action == "undo")
                applied = history.stepBack();
            else
                applied = history.stepForward();
            EXPECT_EQ (nameOf (applied), step.applied);
            EXPECT_EQ (slots (history), step.slots);
            EXPECT_EQ (history.getPosition(), step.position);
            EXPECT_EQ (history.getTop(), step.top);
        }
    }
}

TEST (SxUndo, RestartEmptiesEverySlot)
{
    SxUndo history;
    history.push (snapshot ("A"));
    history.push (snapshot ("B"));
    history.restart();
    EXPECT_EQ (history.getPosition(), -1);
    EXPECT_EQ (history.getTop(), -1);
    EXPECT_EQ (slots (history), "-----");
    // Has to land in slot 0, not behind the two slots used before the restart.
    history.push (snapshot ("C"));
    EXPECT_EQ (slots (history), "C----");
}
