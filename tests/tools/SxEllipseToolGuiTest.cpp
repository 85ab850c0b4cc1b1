/*
 * Checks how the ellipse tool picks a drag mode at the press, edits the ellipse during the drag
 * and notifies its owner. The tool works directly on the owner's list through `getEllipses()`, so
 * the tests fill that list, send pointer events through the view and read the same list back.
 * `changes` counts notifications: edits and list changes count, while selection alone and drags
 * without effect do not.
 */
#include "support/GuiTestSupport.h"
#include "support/ToolTestSupport.h"
#include "tools/SxEllipseTool.h"
#include "tools/SxEllipseToolCallback.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using ToolTestSupport::ToolView;
    using P = juce::Point<float>;

    struct Owner : SxEllipseToolCallback
    {
        std::vector<SxEllipse> list;
        int changes = 0;
        void ellipsesChanged() override { ++changes; }
        // Returns the list itself, not a copy, so the tool's edits show up in `list`.
        std::vector<SxEllipse>& getEllipses() override { return list; }
    };

    // `updateRotation()` comes last because it has to follow any change of the angle made by hand.
    SxEllipse ellipse (float cx, float cy, float rx, float ry, double angle = 0.0, bool selected = false)
    {
        SxEllipse e;
        e.centre = { cx, cy };
        e.radii = { rx, ry };
        e.angle = angle;
        e.selected = selected;
        e.updateRotation();
        return e;
    }

    struct Fixture
    {
        explicit Fixture (float zoom = 1.0f) : view (800, 600, zoom)
        {
            // The callback is set before the tool is taken into use. Tests may fill or replace
            // `list` later, since the tool fetches it through the callback.
            tool.ellipseCallback = &owner;
            view.use (tool);
        }
        Owner owner;
        SxEllipseTool tool;
        ToolView view;
    };
}

TEST (SxEllipseToolPress, HandleGrabsWithinThirtyViewPixelsAndTiesGoToTheLowerHandle)
{
    struct Case
    {
        const char* name;
        float zoom;
        SxEllipse e;
        P press;                  // view pixels
        SxEllipseTool::EllipseDragMode expected;
    };
    // The reach is measured in view pixels and excludes 30 itself. Handles 0, 1 and 2 of an
    // unturned ellipse lie at the top, right and bottom. For the radii of 20, the press at (310,
    // 290) is about 14.1 px from handle 0, handle 1 and the centre alike, and the lowest handle
    // wins. Turned by a quarter, handle 2 moves from (300, 360) to (240, 300). In the last case
    // the press is 20 px from where handle 1 would be, but an unselected ellipse offers none.
    const Case cases[] = {
        // Handle 1 at image (400, 300) is view (800, 600) at zoom 2; the press lies outside the ellipse.
        { "29 view px right of handle 1", 2.0f, ellipse (300, 300, 100, 60, 0, true), { 829, 600 }, SxEllipseTool::handle1 },
        { "30 view px right of handle 1", 2.0f, ellipse (300, 300, 100, 60, 0, true), { 830, 600 }, SxEllipseTool::none },
        { "handle 1 and centre equally near", 1.0f, ellipse (300, 300, 40, 40, 0, true), { 320, 300 }, SxEllipseTool::handle1 },
        { "handles 0, 1 and centre equally near", 1.0f, ellipse (300, 300, 20, 20, 0, true), { 310, 290 }, SxEllipseTool::handle0 },
        { "nearest the centre", 1.0f, ellipse (300, 300, 40, 40, 0, true), { 305, 300 }, SxEllipseTool::moveEllipse },
        { "inside, far from handles", 1.0f, ellipse (300, 300, 200, 150, 0, true), { 360, 350 }, SxEllipseTool::moveEllipse },
        { "handle 2 of a turned ellipse", 1.0f, ellipse (300, 300, 100, 60, juce::MathConstants<double>::halfPi, true),
          { 240, 300 }, SxEllipseTool::handle2 },
        { "not selected: no handles", 1.0f, ellipse (300, 300, 100, 60, 0, false), { 420, 300 }, SxEllipseTool::none },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f (c.zoom);
        f.owner.list = { c.e };
        f.view.press (c.press);
        EXPECT_EQ (f.tool.getDragMode(), c.expected);
        f.view.release (c.press);
    }
}

TEST (SxEllipseToolPress, PressInsideAnUnselectedEllipseOnlySelectsIt)
{
    Fixture f;
    f.owner.list = { ellipse (200, 200, 60, 60, 0, true), ellipse (600, 300, 80, 50) };
    // A copy, because the list entry itself may change.
    const auto before = f.owner.list[1];
    f.view.press ({ 600, 300 });
    EXPECT_EQ (f.tool.getDragMode(), SxEllipseTool::selectionChanged);
    EXPECT_FALSE (f.owner.list[0].selected);
    EXPECT_TRUE (f.owner.list[1].selected);
    // The press has been used up by the selection, so this drag must not move the ellipse.
    f.view.drag ({ 650, 350 });
    f.view.release ({ 650, 350 });
    EXPECT_EQ (f.owner.list[1].centre.x, before.centre.x);
    EXPECT_EQ (f.owner.list[1].centre.y, before.centre.y);
    EXPECT_EQ (f.owner.changes, 0);
}

TEST (SxEllipseToolDrag, HandleOneFollowsThePointerAboveTwentyImagePixels)
{
    Fixture f;
    f.owner.list = { ellipse (300, 300, 100, 60, 0.3, true) };
    const auto h1 = f.owner.list[0].handlePoint (1);
    f.view.press ({ h1.x, h1.y });
    ASSERT_EQ (f.tool.getDragMode(), SxEllipseTool::handle1);
    // The pointer is 150 px to the right of the centre, which gives angle 0 and radius 150. The
    // other radius stays at 60.
    f.view.drag ({ 450, 300 });
    EXPECT_NEAR (f.owner.list[0].angle, 0.0, 1.0e-6);
    EXPECT_FLOAT_EQ (f.owner.list[0].radii.x, 150.0f);
    EXPECT_FLOAT_EQ (f.owner.list[0].radii.y, 60.0f);
    // 15 image pixels from the centre: the radius stays, the angle still follows (straight down here).
    f.view.drag ({ 300, 315 });
    EXPECT_FLOAT_EQ (f.owner.list[0].radii.x, 150.0f);
    EXPECT_NEAR (f.owner.list[0].angle, juce::MathConstants<double>::halfPi, 1.0e-6);
    f.view.release ({ 300, 315 });
    // Two drag steps, but one notification, at the release.
    EXPECT_EQ (f.owner.changes, 1);
}

TEST (SxEllipseToolDrag, ShiftKeepsTheProportions)
{
    Fixture f;
    f.owner.list = { ellipse (400, 300, 80, 100, 0, true) };
    f.view.press ({ 400, 200 }, ToolTestSupport::shift);
    ASSERT_EQ (f.tool.getDragMode(), SxEllipseTool::handle0);
    // Handle 0 goes from 100 to 150 px above the centre, a factor of 1.5, so the other radius
    // grows from 80 to 120.
    f.view.drag ({ 400, 150 }, ToolTestSupport::shift);
    EXPECT_FLOAT_EQ (f.owner.list[0].radii.y, 150.0f);
    EXPECT_FLOAT_EQ (f.owner.list[0].radii.x, 120.0f);
    f.view.release ({ 400, 150 });
}

TEST (SxEllipseToolDrag, MoveAndNotificationOnlyWhenSomethingChanged)
{
    Fixture f;
    f.owner.list = { ellipse (300, 300, 150, 100, 0, true) };
    // Moved there and back: nothing to report.
    f.view.dragAlong ({ 360, 340 }, { { 400, 380 }, { 360, 340 } });
    EXPECT_EQ (f.owner.changes, 0);
    // A click on a handle reports nothing either.
    f.view.click ({ 450, 300 });
    EXPECT_EQ (f.owner.changes, 0);
    f.view.dragAlong ({ 360, 340 }, { { 400, 380 } });
    EXPECT_EQ (f.owner.changes, 1);
    // The centre moves by the pointer's 40 px on each axis; it does not jump to the pointer.
    EXPECT_FLOAT_EQ (f.owner.list[0].centre.x, 340.0f);
    EXPECT_FLOAT_EQ (f.owner.list[0].centre.y, 340.0f);
}

TEST (SxEllipseToolRelease, ClicksOnEmptyCanvasToggleTheOutlines)
{
    Fixture f;
    f.owner.list = { ellipse (300, 300, 60, 60, 0, true) };
    f.view.click ({ 700, 500 });
    EXPECT_TRUE (f.tool.ellipsesHidden);
    f.view.click ({ 700, 500 });
    EXPECT_FALSE (f.tool.ellipsesHidden);
    f.view.click ({ 700, 500 });
    ASSERT_TRUE (f.tool.ellipsesHidden);
    // A drag on an ellipse brings hidden outlines back, so the user sees what is being edited.
    f.view.dragAlong ({ 300, 300 }, { { 320, 300 } });
    EXPECT_FALSE (f.tool.ellipsesHidden);
    // Leaving the tool shows them too.
    f.view.click ({ 700, 500 });
    f.tool.setSelected (false);
    EXPECT_FALSE (f.tool.ellipsesHidden);
}

TEST (SxEllipseToolList, AtMostFourAndForcedOrUnforcedRemoval)
{
    Fixture f;
    for (int i = 0; i < 4; ++i)
        f.tool.addEllipse (ellipse (100.0f + 100.0f * (float) i, 100, 30, 30));
    EXPECT_EQ (f.owner.list.size(), 4u);
    EXPECT_EQ (f.owner.changes, 4);
    // Each added ellipse becomes the only selected one.
    EXPECT_TRUE (f.owner.list[3].selected);
    EXPECT_FALSE (f.owner.list[0].selected);
    // The fifth is refused: neither the list nor the count of changes moves.
    f.tool.addEllipse (ellipse (600, 100, 30, 30));
    EXPECT_EQ (f.owner.list.size(), 4u);
    EXPECT_EQ (f.owner.changes, 4);

    // Three left, the middle one selected: the first remaining is selected after the removal.
    f.owner.list = { ellipse (100, 100, 30, 30), ellipse (200, 100, 30, 30, 0, true), ellipse (300, 100, 30, 30) };
    // Starts the count afresh after the four additions above.
    f.owner.changes = 0;
    f.tool.removeSelectedEllipses (false);
    ASSERT_EQ (f.owner.list.size(), 2u);
    EXPECT_TRUE (f.owner.list[0].selected);
    EXPECT_EQ (f.owner.list[0].centre.x, 100.0f);
    EXPECT_EQ (f.owner.changes, 1);

    f.owner.list = { ellipse (100, 100, 30, 30, 0, true) };
    // Without force the last ellipse stays, and nothing is reported.
    f.tool.removeSelectedEllipses (false);
    EXPECT_EQ (f.owner.list.size(), 1u);
    EXPECT_EQ (f.owner.changes, 1);
    f.tool.removeSelectedEllipses (true);
    EXPECT_TRUE (f.owner.list.empty());
    EXPECT_EQ (f.owner.changes, 2);
}

TEST (SxEllipseToolTwoPointers, ASecondPointerTurnsThePressIntoAGesture)
{
    Fixture f;
    f.owner.list = { ellipse (300, 300, 100, 60, 0, true) };
    f.view.press ({ 400, 300 });
    // A second press without a release in between stands for a second pointer. The drag to (500,
    // 300) would otherwise have pulled handle 1 to a radius of 200.
    f.view.press ({ 500, 500 });
    f.view.drag ({ 500, 300 });
    f.view.release ({ 500, 300 });
    EXPECT_FLOAT_EQ (f.owner.list[0].radii.x, 100.0f);
    EXPECT_EQ (f.owner.changes, 0);
    // The next one-pointer press works again.
    f.view.dragAlong ({ 400, 300 }, { { 450, 300 } });
    EXPECT_FLOAT_EQ (f.owner.list[0].radii.x, 150.0f);
    EXPECT_EQ (f.owner.changes, 1);
}
