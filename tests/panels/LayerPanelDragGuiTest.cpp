/*
 * Checks how dragging reorders layer rows and FX rows, and when a drop is committed. A layer row
 * has to be held, or pulled by its grip box, before it reorders; otherwise the drag scrolls the
 * list. The order changes during the drag, but the undo step and the renders follow only after a
 * delay or at the next press. Tests therefore clear the render flags, drag, compare the stack at
 * once, then run the message loop and compare again.
 */
#include "layers/base/LayerCenterItem.h"
#include "widgets/layout/SxScroller.h"

#include "support/LayerPanelFixture.h"

// Reordering by dragging rows, with mouse events through the window's peer and the message loop
// running between them (the hold that arms a reorder is a real timer).
using namespace LayerPanelFixture;

namespace
{
    // A point on the row's band right of its name, clear of its controls.
    juce::Point<int> grip (Panel& p, LayerItem& row) { return p.inWindow (row, { 236, 30 }); }

    // Press, wait, then move in steps of at most 10 pixels (pumping between them), release.
    void dragRow (Panel& p, juce::Point<int> from, juce::Point<int> to, int holdMs, bool release = true)
    {
        // The press starts the hold timer, and a hold of 0 goes straight on to moving.
        p.window.press (from);
        if (holdMs > 0)
            pump (holdMs);
        // At least one step, so a drag without vertical distance neither divides by zero nor skips
        // its move. 84 pixels give 8 steps.
        const int steps = std::max (1, std::abs (to.y - from.y) / 10);
        for (int i = 1; i <= steps; ++i)
        {
            // Multiplying before dividing keeps the fractions from adding up, and the last step
            // lands exactly on the target.
            p.window.drag (from + (to - from) * i / steps);
            pump (10);
        }
        // Without the release the button stays down and the caller can go on dragging from the
        // target.
        if (release)
        {
            p.window.release (to);
            pump (10);
        }
    }

    void settle (Panel& p)
    {
        // Leaves only the flags that the following drag sets. Index 0 has no row and is left
        // alone.
        for (int i = 1; i < p.manager.getNumLayers(); ++i)
            p.manager.getLayer (i)->setNeedsRender (false);
    }

    juce::String needingRender (Panel& p)
    {
        // The names come out from the bottom of the stack up, whatever order the flags were set
        // in.
        juce::StringArray names;
        for (int i = 1; i < p.manager.getNumLayers(); ++i)
            if (p.manager.getLayer (i)->needsRender())
                names.add (p.manager.getLayer (i)->getLayerName());
        return names.joinIntoString (",");
    }
}

TEST (LayerPanelDrag, AQuickDragScrollsAndNeverReorders)
{
    Panel p (12);
    auto& row = p.row ("L8");
    const auto from = grip (p, row);
    // Twelve rows are more than the view shows, so an upward drag without a hold has room to
    // scroll.
    dragRow (p, from, from - juce::Point<int> (0, 120), 0);
    EXPECT_GT (p.panel.getViewport()->getViewPositionY(), 0) << "the list scrolled";
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L0,L1,L2,L3,L4,L5,L6,L7,L8,L9,L10,L11");
    // Long enough for a delayed commit to show itself, if the drag had started one.
    pump (500);
    EXPECT_EQ (p.recorder.undoSteps, 0);
    EXPECT_FALSE (row.getLayer().isSelected()) << "a scrolling drag selects nothing";
}

TEST (LayerPanelDrag, AHoldArmsAndTheDropCommitsFromTheLowestMovedLayer)
{
    Panel p (4);
    settle (p);
    auto& row = p.row ("L3");   // the top row
    const auto from = grip (p, row);
    // Two rows of 42 take the top row from y 0 to 84, past L2 and L1.
    dragRow (p, from, from + juce::Point<int> (0, 2 * (LayerItem::rowHeight + 1)), 500);
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L0,L3,L1,L2");
    EXPECT_EQ (p.rowNames(), p.stackNames());
    // This counts rows, not stack positions: L3 landed in row 1, which is layer 2 in the manager.
    EXPECT_EQ (p.panel.getLowestTouchedIndex(), 1);
    EXPECT_EQ (p.recorder.undoSteps, 0) << "the commit waits";
    pump (400);
    EXPECT_EQ (p.recorder.undoSteps, 1);
    // L0 lies below the lowest moved layer, so its render is still good.
    EXPECT_EQ (needingRender (p), "L3,L1,L2") << "re-rendered from stack index 2 and the layers above that depend on it";
    EXPECT_EQ (p.row ("L3").getY(), 2 * (LayerItem::rowHeight + 1)) << "slid home";
}

TEST (LayerPanelDrag, APressBeforeTheCommitCommitsTheDropAtOnce)
{
    Panel p (4);
    settle (p);
    const auto from = grip (p, p.row ("L3"));
    // Here dragRow returns with the drop made but the commit still pending.
    dragRow (p, from, from + juce::Point<int> (0, 2 * (LayerItem::rowHeight + 1)), 500);
    EXPECT_EQ (p.recorder.undoSteps, 0) << "the commit waits";
    // A quick press on another row: the drop is committed and rendered from its lowest moved layer.
    p.window.press (grip (p, p.row ("L0")));
    p.window.release (grip (p, p.row ("L0")));
    pump (400);
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L0,L3,L1,L2");
    // Exactly one step: the early commit replaces the waiting one and is not followed by a second.
    EXPECT_EQ (p.recorder.undoSteps, 1);
    EXPECT_EQ (needingRender (p), "L3,L1,L2");
}

TEST (LayerPanelDrag, TheGripBoxArmsAtOnce)
{
    Panel p (3);
    settle (p);
    auto& top = p.row ("L2");
    // A nudge inside the box, then on down without waiting.
    const auto from = p.inWindow (top, { 120, 4 });
    p.window.press (from);
    // Four pixels are enough here, with no pump in between, so no hold timer can have armed it.
    p.window.drag (from + juce::Point<int> (0, 4));
    EXPECT_TRUE (p.panel.isReorderArmed());
    // dragRow presses once more, at the nudged point and with no hold, then moves two rows down.
    dragRow (p, from + juce::Point<int> (0, 4), from + juce::Point<int> (0, 2 * (LayerItem::rowHeight + 1) + 4), 0);
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L2,L0,L1");
    pump (400);
    EXPECT_EQ (p.recorder.undoSteps, 1);
    EXPECT_EQ (needingRender (p), "L2,L0,L1") << "the bottom row was touched: every layer";
}

TEST (LayerPanelDrag, TheCanvasRowStartsNothingAndADropBelowItPutsItBack)
{
    Panel p (3, true);
    settle (p);
    auto& canvas = p.row ("Canvas");
    const auto canvasPoint = grip (p, canvas);
    // The hold would arm any other row. Here it must neither reorder nor scroll.
    dragRow (p, canvasPoint, canvasPoint - juce::Point<int> (0, 90), 500);
    EXPECT_EQ (p.stackNames().joinIntoString (","), "Canvas,L0,L1,L2");
    EXPECT_EQ (p.panel.getViewport()->getViewPositionY(), 0);

    // The top row dropped below the canvas row.
    const auto from = grip (p, p.row ("L2"));
    // That is 3 * 42 + 12 = 138, past the canvas row's top at 126.
    dragRow (p, from, from + juce::Point<int> (0, 3 * (LayerItem::rowHeight + 1) + 12), 500);
    // The canvas keeps the bottom place and L2 goes right above it.
    EXPECT_EQ (p.stackNames().joinIntoString (","), "Canvas,L2,L0,L1");
    EXPECT_EQ (p.rowNames(), p.stackNames());
    EXPECT_EQ (p.panel.getLowestTouchedIndex(), 1);
    pump (400);
    EXPECT_EQ (needingRender (p), "L2,L0,L1") << "from stack index 2 up (colour layers depend on those below)";
    EXPECT_EQ (p.recorder.undoSteps, 1);
}

TEST (LayerPanelDrag, ARowThatNeverMovedStartsNoCommit)
{
    Panel p (3);
    settle (p);
    const auto from = grip (p, p.row ("L1"));
    // L1 moves from y 42 to 56, so its centre at 76 is still nearer to its own slot at 63 than to
    // the next at 105.
    dragRow (p, from, from + juce::Point<int> (0, 14), 500);
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L0,L1,L2");
    pump (400);
    EXPECT_EQ (p.recorder.undoSteps, 0);
    // No commit means no render either.
    EXPECT_EQ (needingRender (p), "");

    // Moved on the way and brought back: still a commit.
    dragRow (p, from, from + juce::Point<int> (0, 44), 500, false);
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L1,L0,L2");
    for (int i = 0; i < 5; ++i)
    {
        // The offsets are 35, 26, 17, 8 and -1, so the row passes back over the border between the
        // slots.
        p.window.drag (from + juce::Point<int> (0, 44 - 9 * (i + 1)));
        pump (10);
    }
    p.window.release (from);
    pump (400);
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L0,L1,L2");
    // Having moved at all is what counts, even though the final order equals the first.
    EXPECT_EQ (p.recorder.undoSteps, 1);
}

TEST (LayerPanelDrag, ABlockKeepsItsOrderAndTheOthersTheirs)
{
    Panel p (5);
    p.clickRow (p.row ("L4"));
    // L3 stays unselected between the two, so the selection has a gap that the drag must close.
    p.clickRow (p.row ("L2"), juce::ModifierKeys::commandModifier);
    // The pressed row is selected: both selected rows move, down past L1.
    const auto from = grip (p, p.row ("L2"));
    dragRow (p, from, from + juce::Point<int> (0, LayerItem::rowHeight + 1), 500);
    // L2 and L4 now lie together in their old order, and L1 and L3 also keep theirs.
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L0,L2,L4,L1,L3");
    EXPECT_EQ (p.rowNames(), p.stackNames());
    // Lets the first drop commit and the rows settle before the next point is measured.
    pump (400);
    EXPECT_EQ (p.recorder.undoSteps, 1);

    // An unselected pressed row moves alone.
    const auto single = grip (p, p.row ("L3"));
    dragRow (p, single, single + juce::Point<int> (0, LayerItem::rowHeight + 1), 500);
    // L4 and L2 were part of the last block but stay put, because the pressed row L3 was not in
    // the selection.
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L0,L2,L4,L3,L1");
}

TEST (LayerPanelDrag, FindDropSlotTable)
{
    Panel p (4);
    auto& row = p.row ("L3");
    // Takes away the row's positioner so the test can place it by hand.
    row.setPositioner (nullptr);
    // The slot is a row index, so 3 is the top and 0 the bottom.
    struct Case { int y; int slot; };
    // Slots from the top: centres at 21, 63, 105, 147 (rows 41 high, 1 apart).
    // The dragged row's centre is y + 20; ties keep the upper slot.
    for (auto c : { Case { -30, 3 }, Case { 0, 3 }, Case { 22, 3 }, Case { 23, 2 }, Case { 64, 2 }, Case { 65, 1 },
                    Case { 106, 1 }, Case { 107, 0 }, Case { 400, 0 } })
    {
        // At y 22 the centre is 42, 21 away from both 21 and 63, so the tie gives slot 3; at 23 it
        // gives slot 2. Values far outside, such as -30 and 400, end at the first and last slot.
        row.setTopLeftPosition (0, c.y);
        EXPECT_EQ (p.panel.findDropSlot (&row), c.slot) << "y " << c.y;
    }
}

TEST (LayerPanelDrag, AnFxStaysInItsStageAndAReturnRecordsNothing)
{
    Panel p (1);
    auto& layer = *p.manager.getLayer (1);
    p.attachFx (layer, FxStage::before, "b1");
    p.attachFx (layer, FxStage::before, "b2");
    p.attachFx (layer, FxStage::after, "a1");
    p.panel.update();
    // The FX rows must have reached their places before positions and press points are taken from
    // them.
    pump (400);
    auto order = [&layer]
    {
        juce::StringArray names;
        for (auto* fx : layer.getSubLayers())
            names.add (fx->getLayerName());
        return names.joinIntoString (",");
    };
    // Display from the top: a1, b2, b1. b1 dragged to the very top stops at the top of BEFORE.
    auto* b1 = p.row ("L0").getFxRows()[0];
    EXPECT_GT (b1->getY(), p.row ("L0").getFxRows()[2]->getY()) << "the last FX on top";
    const auto from = p.inWindow (*b1, { 200, 13 });
    // FX rows need no hold: the drag reorders at once.
    dragRow (p, from, from - juce::Point<int> (0, 80), 0);
    // b1 passes b2 but not a1, which belongs to the after stage.
    EXPECT_EQ (order(), "b2,b1,a1");
    EXPECT_EQ (p.recorder.undoSteps, 1);
    EXPECT_TRUE (b1->getLayer().isSelected());

    // Dragged away and back: no undo step.
    pump (400);
    // Index 1 is now b1, after the first drag swapped the two.
    auto* moved = p.row ("L0").getFxRows()[1];
    const auto start = p.inWindow (*moved, { 200, 13 });
    // Kept pressed, so the swapped order can be checked in the middle of the drag.
    dragRow (p, start, start + juce::Point<int> (0, 26), 0, false);
    EXPECT_EQ (order(), "b1,b2,a1");
    p.window.drag (start);
    pump (10);
    p.window.release (start);
    pump (10);
    EXPECT_EQ (order(), "b2,b1,a1");
    // Still the one step from the first drag. A layer row brought back does commit, an FX row does
    // not.
    EXPECT_EQ (p.recorder.undoSteps, 1);
}

TEST (LayerPanelDrag, FxDisplayOrderTable)
{
    struct Case { std::vector<std::pair<FxStage, const char*>> fx; const char* topDown; };
    // The names are attached from left to right. Within a stage the last one shows on top, and the
    // after stage shows above the before stage.
    const Case cases[] = {
        { { { FxStage::before, "A" }, { FxStage::before, "B" }, { FxStage::before, "C" } }, "C,B,A" },
        { { { FxStage::after, "A" }, { FxStage::before, "B" } }, "A,B" },
        { { { FxStage::before, "A" } }, "A" },
    };
    for (auto& c : cases)
    {
        Panel p (1);
        for (auto& [stage, name] : c.fx)
            p.attachFx (*p.manager.getLayer (1), stage, name);
        p.panel.update();
        // Sorting by y means something only once the rows have stopped sliding.
        pump (400);
        auto rows = p.row ("L0").getFxRows();
        // getFxRows() follows the sub-layers and not the screen, so the copy is sorted from the
        // top down.
        std::sort (rows.begin(), rows.end(), [] (LayerItem* a, LayerItem* b) { return a->getY() < b->getY(); });
        juce::StringArray names;
        for (auto* r : rows)
            names.add (r->getLayer().getLayerName());
        EXPECT_EQ (names.joinIntoString (","), juce::String (c.topDown));
        // The top FX row starts one pixel down, whatever the number of rows.
        EXPECT_EQ (rows.front()->getY(), 1);
    }
}
