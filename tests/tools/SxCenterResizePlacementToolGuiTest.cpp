/*
 * Checks a placement tool that resizes about the centre: which placement it starts with, where
 * moves are refused, how corner drags scale and turn, and what it reports. Each test adds its
 * placements to the owner first, then calls `start()`, then sends pointer or key events. The
 * references returned by `add()` show the tool's edits directly, while the owner's reports show
 * each step and whether it was the last.
 */
#include "support/GuiTestSupport.h"
#include "support/PlacementOwner.h"
#include "support/ToolTestSupport.h"
#include "tools/SxCenterResizePlacementTool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using ToolTestSupport::ToolView;
    using P = juce::Point<float>;

    struct Fixture
    {
        Fixture() : view (1000, 800)
        {
            tool.callback = &owner;
            tool.reportEveryDragStep = true;
        }
        // Separate from the constructor because activation picks the current placement, so the
        // placements must be there first.
        void start() { view.use (tool); }
        PlacementOwner owner;
        SxCenterResizePlacementTool tool;
        ToolView view;
    };
}

TEST (SxCenterResizePlacementTool, ActivationMakesTheFirstPlacementCurrent)
{
    Fixture f;
    auto& a = f.owner.add (300, 300, 100, 60);
    // Added as selected, to show that activation moves the selection to the first placement.
    f.owner.add (600, 300, 100, 60, 0.0, true);
    f.start();
    EXPECT_EQ (f.tool.getCurrentPlacement(), &a);
    EXPECT_TRUE (a.isSelected);
    EXPECT_FALSE (f.owner.items[1]->isSelected);
}

TEST (SxCenterResizePlacementTool, MovesKeepTheCentreInsideTheImageAndEveryStepIsReported)
{
    struct Case
    {
        const char* name;
        float toX;
        float expectedX;
    };
    // The image is 1000 pixels wide: x = 0 is refused, x = 1000 allowed.
    const Case cases[] = { { "onto x = 0", 0.0f, 100.0f }, { "onto x = width", 1000.0f, 1000.0f },
                           { "beyond the width", 1000.5f, 100.0f }, { "inside", 400.0f, 400.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        auto& p = f.owner.add (100, 300, 60, 40);
        f.start();
        f.view.dragAlong ({ 100, 300 }, { { c.toX, 300 } });
        EXPECT_EQ (p.centre.x, c.expectedX);
        // One report for the drag step and one for the release, even when the move was refused.
        ASSERT_EQ (f.owner.reports.size(), 2u);
        EXPECT_FALSE (f.owner.reports[0].finished);
        EXPECT_TRUE (f.owner.reports[1].finished);
        EXPECT_EQ (f.owner.reports[1].previous.centre.x, 100.0f);
    }
}

TEST (SxCenterResizePlacementTool, CornersResizeAboutTheCentreAndShiftKeepsTheAngle)
{
    Fixture f;
    auto& p = f.owner.add (400, 300, 200, 100);
    f.start();
    // Corner 3 at (500, 350), pressed from inside; the pointer goes twice as far out, a quarter turn on.
    f.view.press ({ 495, 345 });
    // The scale is measured from the pressed point, not from the corner: the offset (95, 45)
    // becomes (190, 90), so the width doubles from 200 to 400.
    f.view.drag ({ 400.0f + 2.0f * 95.0f, 300.0f + 2.0f * 45.0f }, ToolTestSupport::shift);
    EXPECT_NEAR (p.size.x, 400.0f, 1.0e-3f);
    EXPECT_EQ (p.orientation, 0.0);
    EXPECT_EQ (p.centre.x, 400.0f);
    f.view.release ({ 590, 390 });

    // Now 400 x 200: corner 3 at (600, 400); without Shift the box turns with the pointer.
    f.view.press ({ 600, 400 });
    f.view.drag ({ 400.0f + 50.0f, 300.0f - 100.0f });
    // The pointer goes from offset (200, 100) to (50, -100), which is at right angles to it: 2.678
    // - 1.107 = 1.571. The remainder ignores whole turns.
    EXPECT_NEAR (std::remainder (p.orientation - (std::atan2 (50.0, -100.0) - std::atan2 (200.0, 100.0)),
                                 juce::MathConstants<double>::twoPi), 0.0, 1.0e-6);
    f.view.release ({ 450, 200 });
}

TEST (SxCenterResizePlacementTool, APressOnTheCentreOfATinyPlacementKeepsFiniteSizes)
{
    Fixture f;
    auto& p = f.owner.add (400, 300, 8, 8);
    f.start();
    // Every corner lies within 15 px of the centre, so the press takes a corner at distance 0.
    f.view.press ({ 400, 300 });
    f.view.drag ({ 430, 300 });
    f.view.drag ({ 460, 300 });
    f.view.release ({ 460, 300 });
    EXPECT_TRUE (std::isfinite (p.size.x) && std::isfinite (p.size.y));
    // Dividing by the press distance of 0 would give an infinite size. The first drag, 30 px out,
    // leaves the size at 8 and serves as the reference; the second, at 60 px, doubles it to 16.
    EXPECT_NEAR (p.size.x, 16.0f, 1.0e-3f);
    for (const auto& r : f.owner.reports)
        EXPECT_TRUE (std::isfinite (r.placement->size.x));
}

TEST (SxCenterResizePlacementTool, NudgesReportEveryStepAndCommandAIsNotUsed)
{
    Fixture f;
    auto& p = f.owner.add (400, 300, 100, 100);
    f.start();
    for (int i = 0; i < 21; ++i)
        EXPECT_TRUE (f.tool.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    // 21 presses move 25 pixels, so the step grows as the key repeats.
    EXPECT_FLOAT_EQ (p.centre.x, 375.0f);
    EXPECT_EQ (f.owner.reports.size(), 21u);
    // With the key up, the timer closes the run with one finished report. Calling it by hand saves
    // the wait.
    f.tool.keyStateChanged (false);
    f.tool.timerCallback (SxPlacementTool::nudgeTimerId);
    EXPECT_EQ (f.owner.reports.size(), 22u);
    EXPECT_TRUE (f.owner.reports.back().finished);
    EXPECT_FALSE (f.tool.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a')));
}
