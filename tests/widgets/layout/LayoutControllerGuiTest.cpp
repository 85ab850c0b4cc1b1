/*
 * Tests how the layout controller stacks its rows: the heights it measures, the bounds it gives,
 * the order of insertion and the stages of showing and hiding. The same rows can go through
 * measureContentHeight, layoutControls and relayout, which do not count spacing in the same way.
 * Visibility changes are queued with setControlVisible, started by applyVisibilityChanges and then
 * passed from one timer to the next; the tests call timerCallback with a timer's id instead of
 * waiting, and finishAnimations brings moves and fades to their end.
 */
#include "framework-adaptations/BoundsExpression.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/sliders/SxSlider.h"

#include "support/GuiTestSupport.h"

namespace
{
    // A controller with owned stand-in rows: the controller owns laid-out rows, the fixture the rest.
    struct Column
    {
        explicit Column (int width = 300)
        {
            controller.topMargin = 10;
            controller.setSize (width, 800);
        }
        // The rows array deletes the rows, so the controller has to let go of them first;
        // removeAllChildren detaches without deleting.
        ~Column()
        {
            controller.removeAllChildren();
        }

        // The fixture keeps ownership and hands out a plain pointer. The row still has to be added
        // to the controller, whose layout replaces the width of 100 unless the row keeps its own
        // layout.
        juce::Component* row (int height, const juce::String& name = {})
        {
            auto* c = rows.add (new juce::Component (name));
            c->setSize (100, height);
            return c;
        }

        SxLayoutController controller { 10 };
        juce::OwnedArray<juce::Component> rows;
    };
}

TEST (SxLayoutController, EmptyColumnIsTheTopMargin)
{
    Column column;
    EXPECT_EQ (column.controller.measureContentHeight (true), 10);
    column.controller.layoutControls();
    EXPECT_EQ (column.controller.getContentHeight(), 10);
    column.controller.relayout (0, 9);
    EXPECT_EQ (column.controller.getContentHeight(), 10);
}

TEST (SxLayoutController, SpacingOfOneRowInEachPass)
{
    Column column;
    auto* c = column.row (30);
    column.controller.addControl (c);
    column.controller.setSpaceBefore (c, 4);
    column.controller.setSpaceAfter (c, 6);

    // 10 margin + 4 before + 30 row = 44, without the 6 after the row. The animated pass below
    // adds that 6 and the gap of 10, which makes 60.
    EXPECT_EQ (column.controller.measureContentHeight (true), 44);
    column.controller.layoutControls();
    EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (0, 14, 300, 30));
    EXPECT_EQ (column.controller.getContentHeight(), 44); // no gap after the last row
    column.controller.relayout (0, 9);
    EXPECT_EQ (column.controller.getContentHeight(), 60); // the animated pass counts it
    EXPECT_EQ (c->getY(), 14);
}

TEST (SxLayoutController, PlainPassRules)
{
    Column column;
    auto* zeroHigh = column.row (0);
    auto* transparent = column.row (20);
    auto* after = column.row (30);
    transparent->setAlpha (0.0f);
    for (auto* c : { zeroHigh, transparent, after })
        column.controller.addControl (c);
    column.controller.layoutControls();

    // A row of height 0 is given 45, so the next top is 10 + 45 + 10 = 65.
    EXPECT_EQ (zeroHigh->getBounds(), juce::Rectangle<int> (0, 10, 300, 45));
    EXPECT_EQ (transparent->getY(), 65);
    EXPECT_EQ (after->getY(), 65); // the transparent row takes no room
    EXPECT_EQ (column.controller.getContentHeight(), 95);
    EXPECT_EQ (column.controller.getChildren().size(), 3);
    EXPECT_EQ (column.controller.getChildComponent (2), after);
}

TEST (SxLayoutController, KeepOwnLayoutMovesOnlyTheTop)
{
    Column column;
    juce::Component holder;
    holder.setSize (300, 800);
    auto* own = column.row (30);
    // The expression needs a parent for parent.width, so the row gets a temporary one of the
    // controller's width before it moves over.
    holder.addAndMakeVisible (own);
    setBoundsExpression (*own, "(parent.width / 2) - 50, 0, left + 100, top + 30");
    holder.removeChildComponent (own);
    auto* first = column.row (20);
    column.controller.addControl (first);
    column.controller.addControl (own, true);

    column.controller.layoutControls();
    // The left edge is 300 / 2 - 50 = 100 and the right edge is left + 100, both from the row's
    // own expression. The controller replaces the top of 0 with 10 + 20 + 10 = 40, and the bottom
    // follows as top + 30.
    EXPECT_EQ (own->getBounds(), juce::Rectangle<int> (100, 40, 100, 30));
    column.controller.setSpaceBefore (own, 10);
    column.controller.relayout (0, 9);
    EXPECT_EQ (own->getBounds(), juce::Rectangle<int> (100, 50, 100, 30));
}

TEST (SxLayoutController, InsertionOrder)
{
    struct Case
    {
        const char* name;
        int referenceIndex; // -1: not listed
        bool before;
        juce::StringArray expected;
    };
    // Before index 0 and before index 1 both lead to the top, while before index 2 puts the row
    // directly in front of its reference. A reference that is not listed makes either call append.
    const Case cases[] = {
        { "before the first", 0, true, { "new", "a", "b", "c" } },
        { "before the second goes on top", 1, true, { "new", "a", "b", "c" } },
        { "before the third", 2, true, { "a", "b", "new", "c" } },
        { "before an unlisted one appends", -1, true, { "a", "b", "c", "new" } },
        { "after the second", 1, false, { "a", "b", "new", "c" } },
        { "after an unlisted one appends", -1, false, { "a", "b", "c", "new" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Column column;
        juce::Array<juce::Component*> listed { column.row (10, "a"), column.row (10, "b"), column.row (10, "c") };
        for (auto* r : listed)
            column.controller.addControl (r);
        auto* stranger = column.row (10, "x");
        auto* reference = c.referenceIndex < 0 ? stranger : listed[c.referenceIndex];
        auto* added = column.row (10, "new");
        if (c.before)
            column.controller.insertBefore (added, reference, false);
        else
            column.controller.insertAfter (added, reference, false);
        juce::StringArray names;
        for (auto* r : column.controller.getControls())
            names.add (r->getName());
        EXPECT_EQ (names, c.expected);
    }
}

TEST (SxLayoutController, PairsAndTriples)
{
    Column column;
    auto* a = column.row (30);
    auto* b = column.row (40);
    auto* x = column.row (20);
    auto* y = column.row (30);
    auto* z = column.row (50);
    column.controller.addControlPair (a, b, false);
    column.controller.addControlTriple (x, y, z, false);
    // the rows now belong to the combined rows
    column.rows.removeObject (a, false);
    column.rows.removeObject (b, false);
    column.rows.removeObject (x, false);
    column.rows.removeObject (y, false);
    column.rows.removeObject (z, false);
    column.controller.layoutControls();

    auto* pair = column.controller.getControls()[0];
    auto* triple = column.controller.getControls()[1];
    EXPECT_EQ (pair->getBounds(), juce::Rectangle<int> (0, 10, 300, 40));
    // The gap of 10 is taken out before halving: (300 - 10) / 2 = 145, so the second row starts at
    // 145 + 10 = 155. Both keep their own heights and the pair takes the larger, 40.
    EXPECT_EQ (a->getBounds(), juce::Rectangle<int> (0, 0, 145, 30));
    EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (155, 0, 145, 40));
    EXPECT_EQ (triple->getHeight(), 50); // the tallest of the three
    // In a triple the rows lose their own heights of 20, 30 and 50 and get 34; the widths 105 + 95
    // + 100 fill the 300 without gaps.
    EXPECT_EQ (x->getBounds(), juce::Rectangle<int> (0, 10, 105, 34));
    EXPECT_EQ (y->getBounds(), juce::Rectangle<int> (105, 10, 95, 34)); // its expression holds a tab
    EXPECT_EQ (z->getBounds(), juce::Rectangle<int> (200, 10, 100, 34));
    // The combined rows were made by the controller and are not in the fixture's array, so the
    // test detaches and deletes them, and the rows inside go with them.
    column.controller.removeAllChildren();
    delete pair;
    delete triple;
}

TEST (SxLayoutController, FindsSlidersAndControlsByName)
{
    Column column;
    auto* plain = column.row (10, "brushThicknessSlider");
    SxSlider slider ("brushThicknessSlider", nullptr);
    column.controller.addControl (plain);
    column.controller.addControl (&slider);
    // Both components have the same name: the slider search passes over the plain one listed
    // first, while the general search returns it.
    EXPECT_EQ (column.controller.findSliderByName ("brushThicknessSlider"), &slider);
    EXPECT_EQ (column.controller.findControlByName ("brushThicknessSlider"), plain);
    EXPECT_EQ (column.controller.findSliderByName ("nothing"), nullptr);
    column.controller.removeAll();
}

TEST (SxLayoutController, VisibilityQueueAndPendingHides)
{
    Column column;
    auto* showing = column.row (30);
    auto* hidden = column.row (30);
    column.controller.addControl (hidden);
    column.controller.addControl (showing);
    column.controller.layoutControls();
    hidden->setVisible (false);

    column.controller.setControlVisible (showing, true);
    column.controller.setControlVisible (hidden, false); // queues nothing but is a pending hide
    column.controller.setControlVisible (nullptr, false);
    // Neither row has to change its visibility and the null control is ignored, so no stage has
    // work and no timer starts.
    column.controller.applyVisibilityChanges (400, false);
    EXPECT_FALSE (column.controller.isTimerRunning (SxLayoutController::closeGapsTimer));
    EXPECT_FALSE (column.controller.isTimerRunning (SxLayoutController::moveTimer));
    // With true, pending hides are left out: 10 + 30 = 40. With false both rows count, even the
    // invisible one: 10 + 30 + 10 + 30 = 80.
    EXPECT_EQ (column.controller.measureContentHeight (true), 40);
    EXPECT_EQ (column.controller.measureContentHeight (false), 80);
}

TEST (SxLayoutController, StageTimersOfHidingAndShowing)
{
    Column column;
    auto* stays = column.row (30);
    auto* goes = column.row (30);
    auto* comes = column.row (30);
    for (auto* c : { stays, goes, comes })
        column.controller.addControl (c);
    column.controller.layoutControls();
    comes->setVisible (false);

    // Hiding only: the fade, then the gaps close after 155 ms and the records go 150 ms later.
    column.controller.setControlVisible (goes, false);
    column.controller.applyVisibilityChanges (400, false);
    EXPECT_FALSE (goes->isVisible());
    ASSERT_TRUE (column.controller.isTimerRunning (SxLayoutController::closeGapsTimer));
    EXPECT_EQ (column.controller.getTimerInterval (SxLayoutController::closeGapsTimer), 155);
    column.controller.timerCallback (SxLayoutController::closeGapsTimer);
    EXPECT_EQ (column.controller.getTimerInterval (SxLayoutController::clearTimer), 150);
    column.controller.finishAnimations();
    EXPECT_EQ (stays->getY(), 10);
    column.controller.timerCallback (SxLayoutController::clearTimer);
    // Once the record is gone the invisible rows count again: 10 + 3 * 30 + 2 * 10 = 120. The
    // measurement goes by pending hides, not by isVisible.
    EXPECT_EQ (column.controller.measureContentHeight (true), 120); // the hide is no longer pending

    // Showing only: the rest moves after 1 ms and the newcomer fades in 150 ms later.
    column.controller.setControlVisible (comes, true);
    column.controller.applyVisibilityChanges (400, false);
    EXPECT_EQ (comes->getAlpha(), 0.0f);
    EXPECT_EQ (column.controller.getTimerInterval (SxLayoutController::moveTimer), 1);
    column.controller.timerCallback (SxLayoutController::moveTimer);
    EXPECT_EQ (column.controller.getTimerInterval (SxLayoutController::fadeInTimer), 150);
    // Also completes the fade that is still waiting for its timer: full opacity is expected below
    // without a fadeInTimer callback.
    column.controller.finishAnimations();
    EXPECT_TRUE (comes->isVisible());
    EXPECT_EQ (comes->getAlpha(), 1.0f);
    EXPECT_EQ (comes->getY(), 50); // its room comes right after the remaining row
    column.controller.stopTimer (SxLayoutController::clearTimer);
}

TEST (SxLayoutController, ImmediateChangesAndFinishing)
{
    Column column;
    auto* first = column.row (30);
    auto* hidden = column.row (30);
    auto* last = column.row (30);
    for (auto* c : { first, hidden, last })
        column.controller.addControl (c);
    column.controller.layoutControls();

    column.controller.setControlVisible (hidden, false);
    column.controller.applyVisibilityChanges (0, true);
    column.controller.finishAnimations();
    EXPECT_EQ (hidden->getAlpha(), 0.0f);
    // With the middle row gone, the last one moves up to 10 + 30 + 10 = 50; showing the middle row
    // again pushes it back to 90.
    EXPECT_EQ (last->getY(), 50);
    EXPECT_FALSE (column.controller.getAnimator().isAnimating());
    // Drops the record of the hide before the same row is queued for showing.
    column.controller.clearVisibilityChanges();

    column.controller.setControlVisible (hidden, true);
    column.controller.applyVisibilityChanges (0, true);
    column.controller.finishAnimations();
    EXPECT_EQ (hidden->getAlpha(), 1.0f);
    EXPECT_EQ (hidden->getY(), 50);
    EXPECT_EQ (last->getY(), 90);
}
