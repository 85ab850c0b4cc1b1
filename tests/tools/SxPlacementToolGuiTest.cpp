/*
 * Exercises the placement tool with simulated pointers and keys, and checks the placements and the
 * reports that the owner collects. The fixture joins an owner, which holds the placements, to a
 * tool and a large view; a press picks a drag mode, moves edit the selected placements in place,
 * and the owner is told of the changes. Tests that inspect the mode do so before the release.
 * Expected positions are worked out in view pixels, which here equal placement coordinates. The
 * last test runs the tool with no owner at all.
 */
#include "support/GuiTestSupport.h"
#include "support/PlacementOwner.h"
#include "support/ToolTestSupport.h"
#include "tools/SxPlacementTool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using ToolTestSupport::ToolView;
    using P = juce::Point<float>;
    using Mode = SxPlacementTool::PlacementDragMode;

    struct Fixture
    {
        Fixture() : view (1000, 800)
        {
            // Set before the view takes the tool, so the owner is already there when the tool is
            // attached.
            tool.callback = &owner;
            view.use (tool);
        }
        // Destroyed in reverse order: the view goes first, then the tool, then the owner that the
        // tool points to.
        PlacementOwner owner;
        SxPlacementTool tool;
        ToolView view;
    };

    juce::KeyPress arrow (int code) { return juce::KeyPress (code, juce::ModifierKeys(), 0); }

    // Compares centre, size and orientation only, not the selection. Orientations are radians and
    // are compared modulo a full turn: 3.1415 and -3.1415 differ by 6.283, which the remainder
    // reduces to about -0.0002.
    void expectSameTransform (const SxTransform& a, const SxTransform& b, float tolerance)
    {
        EXPECT_NEAR (a.centre.x, b.centre.x, tolerance);
        EXPECT_NEAR (a.centre.y, b.centre.y, tolerance);
        EXPECT_NEAR (a.size.x, b.size.x, tolerance);
        EXPECT_NEAR (a.size.y, b.size.y, tolerance);
        EXPECT_NEAR (std::remainder (a.orientation - b.orientation, juce::MathConstants<double>::twoPi), 0.0, tolerance);
    }
}

TEST (SxPlacementToolPress, SingleHitOrder)
{
    // The placement spans x 300..500, y 250..350; corners 0 (300, 250), 2 (500, 250), 3 (500, 350), 1 (300, 350).
    struct Case
    {
        const char* name;
        P press;
        bool edges, deleteButton;
        Mode expected;
    };
    // Presses come in pairs around the limit: 14.9 px hits a handle and 15 px does not. (310, 260)
    // lies inside the placement but 14.1 px from corner 0, so a corner wins over moving. The
    // delete button is 24 px above the top edge, beyond the edge handle's reach, so the same press
    // finds nothing when the button is not shown.
    const Case cases[] = {
        { "14.9 px right of corner 2", { 514.9f, 250 }, true, false, SxPlacementTool::corner2 },
        { "15 px right of corner 2", { 515, 250 }, true, false, SxPlacementTool::none },
        { "inside near corner 0 scales", { 310, 260 }, true, false, SxPlacementTool::corner0 },
        { "near the centre moves", { 405, 300 }, true, false, SxPlacementTool::moveMode },
        { "14.9 px above the top edge", { 400, 235.1f }, true, false, SxPlacementTool::topEdge },
        { "15 px above the top edge", { 400, 235 }, true, false, SxPlacementTool::none },
        { "edge handles off", { 400, 240 }, false, false, SxPlacementTool::none },
        { "right edge", { 510, 300 }, true, false, SxPlacementTool::rightEdge },
        { "inside far from handles", { 350, 280 }, true, false, SxPlacementTool::moveMode },
        { "delete button, 24 px outside the top", { 400, 226 }, true, true, SxPlacementTool::deleteButton },
        { "delete button within 15 px", { 412, 226 }, true, true, SxPlacementTool::deleteButton },
        { "no delete button unless shown", { 400, 226 }, true, false, SxPlacementTool::none },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        f.tool.edgeHandles = c.edges;
        f.tool.showDeleteButton = c.deleteButton;
        // Added as already selected, because a press on an unselected placement would only select
        // it and start no drag.
        f.owner.add (400, 300, 200, 100, 0.0, true);
        f.view.press (c.press);
        EXPECT_EQ (f.tool.getDragMode(), c.expected);
        f.view.release (c.press);
    }
}

TEST (SxPlacementToolPress, TopmostSelectedWinsAndAPressThatSelectsDoesNotDrag)
{
    Fixture f;
    // Turned off so that the two selected placements are hit one by one and not as a group.
    f.tool.allowMultipleSelection = false;
    f.owner.add (400, 300, 200, 100, 0.0, true);
    f.owner.add (420, 300, 200, 100, 0.0, true);
    f.view.press ({ 410, 300 });
    EXPECT_EQ (f.tool.getDragMode(), SxPlacementTool::moveMode);
    // The press is 10 px from both centres, so distance cannot decide; the placement added later,
    // at index 1, wins.
    EXPECT_EQ (f.tool.getCurrentIndex(), 1);
    f.view.release ({ 410, 300 });

    Fixture g;
    auto& a = g.owner.add (200, 200, 100, 100);
    g.view.dragAlong ({ 200, 200 }, { { 260, 260 } });
    EXPECT_TRUE (a.isSelected);
    // The first drag covers 60 px but is spent on selecting, so the centre stays at 200. Only the
    // second, identical drag moves it to 260.
    EXPECT_EQ (a.centre.x, 200.0f);
    g.view.dragAlong ({ 200, 200 }, { { 260, 260 } });
    EXPECT_EQ (a.centre.x, 260.0f);
}

TEST (SxPlacementToolPress, GroupCentreCountsOnlyForASmallGroupBox)
{
    struct Case
    {
        const char* name;
        float secondCentre;   // the first 10 x 10 placement sits at (100, 100)
        Mode expected;
    };
    // Group boxes 25 (diagonal 35 px) and 40 (diagonal 57 px) wide; the press lies 14.5 px from corner 0
    // on the diagonal, nearer the centre than the corner in both.
    const Case cases[] = { { "small group moves", 115.0f, SxPlacementTool::moveMode },
                           { "large group scales", 130.0f, SxPlacementTool::corner0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        f.owner.add (100, 100, 10, 10, 0.0, true);
        f.owner.add (c.secondCentre, c.secondCentre, 10, 10, 0.0, true);
        // Done once both placements are in, so that the group box read next spans the two of them.
        f.tool.setSelected (true);
        const auto& g = f.tool.getGroupBox();
        // 14.5 px along the diagonal is 10.25 px on each axis, so the press is at about (104.75,
        // 104.75). That is 3.2 px from the small group's centre and 13.8 px from the large one's,
        // so nearness to the centre alone would give moveMode in both cases.
        const float along = 94.5f + 14.5f / std::sqrt (2.0f);
        // The press position is built on this corner, so the test stops here if the box starts
        // elsewhere.
        ASSERT_FLOAT_EQ (g.corner0.x, 94.5f);
        f.view.press ({ along, along });
        EXPECT_EQ (f.tool.getDragMode(), c.expected);
        f.view.release ({ along, along });
    }
}

TEST (SxPlacementToolPress, EmptyClicksDeselectAndReselect)
{
    Fixture f;
    f.tool.toggleSelectionOnEmptyClick = true;
    f.owner.add (100, 100, 50, 50);
    auto& b = f.owner.add (300, 100, 50, 50);
    f.view.click ({ 300, 100 });
    ASSERT_TRUE (b.isSelected);
    f.view.click ({ 700, 600 });
    EXPECT_FALSE (b.isSelected);
    // An index of -1 stands for no current placement.
    EXPECT_EQ (f.tool.getCurrentIndex(), -1);
    f.view.click ({ 700, 600 });
    // The second empty click brings back the placement that was selected before, not the first in
    // the list.
    EXPECT_TRUE (b.isSelected);
    EXPECT_FALSE (f.owner.items[0]->isSelected);
}

TEST (SxPlacementToolKeys, TwentyOneNudgesAndTheFinalReport)
{
    Fixture f;
    auto& p = f.owner.add (400, 300, 100, 100, 0.0, true);
    for (int i = 0; i < 21; ++i)
        EXPECT_TRUE (f.tool.keyPressed (arrow (juce::KeyPress::rightKey)));
    // The first 20 presses move 1 px each and the 21st moves 5 px, which makes 425.
    EXPECT_FLOAT_EQ (p.centre.x, 400.0f + 20.0f * 1.0f + 5.0f);
    ASSERT_EQ (f.owner.reports.size(), 21u);
    // While nudging goes on, each press is reported as unfinished; the closing report has to wait
    // for the timer.
    EXPECT_FALSE (f.owner.reports.back().finished);

    // Passing false signals a key release. It only starts the timer, so another press could still
    // follow before the run is closed.
    f.tool.keyStateChanged (false);
    EXPECT_TRUE (f.tool.isTimerRunning (SxPlacementTool::nudgeTimerId));
    // The timer needs a running message loop to fire, so the test keeps one going long enough.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1300);
    ASSERT_EQ (f.owner.reports.size(), 22u);
    EXPECT_TRUE (f.owner.reports.back().finished);
    EXPECT_EQ (f.owner.reports.back().placement, &p);
    // The closing report carries the state from before the first nudge, so the whole run counts as
    // one change and not just its last step.
    EXPECT_FLOAT_EQ (f.owner.reports.back().previous.centre.x, 400.0f);

    // After the release the count starts again.
    f.tool.keyPressed (arrow (juce::KeyPress::upKey));
    // Up by 1 px and not 5: the long run before the release no longer counts.
    EXPECT_FLOAT_EQ (p.centre.y, 299.0f);
    // Called directly to close this second run without waiting for the timer.
    f.tool.timerCallback (SxPlacementTool::nudgeTimerId);

    // Command-A selects all but is not used; Delete asks the owner and is not used either.
    f.owner.add (700, 500, 50, 50);
    const auto commandA = juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a');
    // False tells the caller that the key was not consumed, although the selection did change.
    EXPECT_FALSE (f.tool.keyPressed (commandA));
    EXPECT_TRUE (f.owner.items[1]->isSelected);
    EXPECT_FALSE (f.tool.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (f.owner.deleteKeys, 1);
}

TEST (SxPlacementToolDrag, ACornerTakenOnceRoundTheCentreReturnsItsOrientation)
{
    Fixture f;
    auto& p = f.owner.add (400, 300, 200, 100, 0.2, true);
    // A copy, because the drag changes the placement itself. The corner is copied for the same
    // reason.
    const SxPlacement start = p;
    const auto c3 = p.corner3;
    const float r = pointDistance (c3, p.centre);
    // The arguments are x before y, so the angle runs from straight down and a point on the circle
    // is (sin, cos). This must match the way the drag points are built below.
    const double a0 = std::atan2 ((double) c3.x - 400.0, (double) c3.y - 300.0);
    f.view.press ({ c3.x, c3.y });
    ASSERT_EQ (f.tool.getDragMode(), SxPlacementTool::corner3);
    double stored = p.orientation;
    bool jumped = false;
    for (int i = 1; i <= 72; ++i)
    {
        // Steps of 5 degrees at a constant distance from the centre, so the size should stay and
        // only the orientation change.
        const double a = a0 + juce::MathConstants<double>::twoPi * i / 72.0;
        f.view.drag ({ 400.0f + r * (float) std::sin (a), 300.0f + r * (float) std::cos (a) });
        // One step turns the placement by about 0.087 rad, so a difference above 3 can only be the
        // stored angle wrapping round by a full turn.
        jumped = jumped || std::abs (p.orientation - stored) > 3.0;
        stored = p.orientation;
    }
    f.view.release ({ c3.x, c3.y });
    expectSameTransform (p, start, 1.0e-3f);
    EXPECT_TRUE (jumped); // crossing straight up from the centre
    EXPECT_GE (f.owner.reports.size(), 72u);
}

TEST (SxPlacementToolDrag, MinimumSizeAndGuardedZeroDistance)
{
    Fixture f;
    auto& p = f.owner.add (400, 300, 60, 40, 0.0, true);
    f.view.press ({ 430, 320 });
    ASSERT_EQ (f.tool.getDragMode(), SxPlacementTool::corner3);
    // To 10 px from the centre: the larger side would fall below 3 x 15 px, so the size stays.
    f.view.drag ({ 400.0f + 10.0f * 30.0f / 36.055513f, 300.0f + 10.0f * 20.0f / 36.055513f });
    // The corner started 36.06 px out, so 10 px would scale the larger side to 60 * 10 / 36.06 =
    // 16.6, below the limit of 45.
    EXPECT_FLOAT_EQ (p.size.x, 60.0f);
    // Onto the centre and out again: the step from distance 0 keeps a finite size.
    f.view.drag ({ 400, 300 });
    f.view.drag ({ 440, 300 });
    EXPECT_TRUE (std::isfinite (p.size.x) && std::isfinite (p.size.y));
    // There is no ratio to take from distance 0, so the step out to 40 px leaves the width as it
    // was.
    EXPECT_FLOAT_EQ (p.size.x, 60.0f);
    // Moving further out grows it again from where it stopped.
    f.view.drag ({ 480, 300 });
    // Going from 40 px to 80 px from the centre doubles the width, 60 to 120. The scale comes from
    // the previous pointer distance, not from the one at the press.
    EXPECT_FLOAT_EQ (p.size.x, 120.0f);
    f.view.release ({ 480, 300 });
    EXPECT_TRUE (std::isfinite (f.owner.reports.back().placement->size.x));
}

TEST (SxPlacementToolDrag, EdgesWithAndWithoutShift)
{
    struct Case
    {
        const char* name;
        bool shift;
        float to;
        float width, centreX;
    };
    // The right edge starts at 500 and the left one at 300. A plain drag to 540 gives a width of
    // 240 about 420. With Shift the half width becomes 140, so the width is 280 and the centre
    // stays at 400. A drag to 310 would leave 10 px, but the width is held at 50, which puts the
    // centre at 325.
    const Case cases[] = {
        { "plain: the left edge stays", false, 540.0f, 240.0f, 420.0f },
        { "Shift: symmetric about the centre", true, 540.0f, 280.0f, 400.0f },
        { "never below the minimum", false, 310.0f, 50.0f, 325.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        auto& p = f.owner.add (400, 300, 200, 100, 0.0, true);
        const auto mods = c.shift ? ToolTestSupport::shift : juce::ModifierKeys();
        f.view.dragAlong ({ 500, 300 }, { { c.to, 300 } }, mods);
        EXPECT_NEAR (p.size.x, c.width, 1.0e-3f);
        EXPECT_NEAR (p.centre.x, c.centreX, 1.0e-3f);
        EXPECT_NEAR (p.size.y, 100.0f, 1.0e-3f);
    }
}

TEST (SxPlacementToolDrag, AGroupEdgeDraggedBackRestoresItsMembers)
{
    Fixture f;
    f.tool.groupEdgeHandles = true;
    auto& a = f.owner.add (300, 300, 100, 60, 0.0, true);
    auto& b = f.owner.add (500, 400, 80, 80, 0.3, true);
    const SxPlacement a0 = a, b0 = b;
    f.tool.setSelected (true);
    // Taken by value before the press, because the box and its handles move during the drag.
    const auto right = f.tool.getGroupBox().getHandlePoint (SxPlacement::rightEdge);
    f.view.press ({ right.x, right.y });
    ASSERT_EQ (f.tool.getDragMode(), SxPlacementTool::rightEdge);
    f.view.drag ({ right.x + 80.0f, right.y });
    // Shows that the drag did stretch the group; without this, the final comparison would also
    // pass if nothing had happened.
    EXPECT_GT (b.centre.x, b0.centre.x + 10.0f);
    f.view.drag ({ right.x + 30.0f, right.y });
    f.view.drag ({ right.x, right.y });
    f.view.release ({ right.x, right.y });
    // The edge went out by 80, back to 30 and then to 0, so errors left by the steps would show
    // here. The second member is rotated, which makes its way back the harder one.
    expectSameTransform (a, a0, 2.0e-3f);
    expectSameTransform (b, b0, 2.0e-3f);
}

TEST (SxPlacementToolTwoPointers, ASecondPointerTurnsThePressIntoAGesture)
{
    Fixture f;
    auto& p = f.owner.add (400, 300, 200, 100, 0.0, true);
    f.view.press ({ 400, 300 });
    f.view.press ({ 700, 700 });
    // The first press on the centre would have started a move, and this step is long enough to
    // shift the placement, so an unchanged centre shows that the second press ended the drag.
    f.view.drag ({ 600, 500 });
    f.view.release ({ 600, 500 });
    EXPECT_EQ (p.centre.x, 400.0f);
    EXPECT_TRUE (f.owner.reports.empty());
}

TEST (SxPlacementToolWithoutCallback, EveryPathIsSkipped)
{
    // The callback is left unset. The tool is declared before the view, so it outlives the view
    // that uses it.
    SxPlacementTool tool;
    ToolView view (300, 200);
    view.use (tool);
    view.dragAlong ({ 100, 100 }, { { 150, 120 } });
    // With no owner there is nothing to nudge, so the key is left for others to handle.
    EXPECT_FALSE (tool.keyPressed (arrow (juce::KeyPress::leftKey)));
    tool.keyStateChanged (false);
    tool.timerCallback (SxPlacementTool::nudgeTimerId);
    juce::Image canvas (juce::Image::ARGB, 300, 200, true);
    juce::Graphics g (canvas);
    // Painting and hovering are tried as well, since they reach the tool without any press.
    tool.paintOverlay (g, view.view.getImageBoxInView());
    view.view.mouseMove (view.event ({ 20, 20 }, {}, false));
    EXPECT_TRUE (tool.getSelectedPlacements().empty());
}
