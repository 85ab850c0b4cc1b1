/*
 * Checks how an SxTool subclass is reached through a document view: which paint hooks run, and
 * which mouse events count as single-pointer ones. One test repaints the view with painting
 * suspended and then with the tool deselected. The other sends one press, then two overlapping
 * ones, and reads what beginPress, isSingleDrag and endPress answered. The counters are not reset
 * within a test, so expected values are running totals.
 */
#include "support/GuiTestSupport.h"
#include "support/ToolTestSupport.h"
#include "tools/SxTool.h"

#include <gtest/gtest.h>

namespace
{
    // Counts what reaches it and which presses it goes on with under the two-pointer rule.
    struct RecordingTool : SxTool
    {
        int underlays = 0, overlays = 0, presses = 0, singlePresses = 0, singleDrags = 0, singleReleases = 0;
        void paintUnderlay (juce::Graphics&) override { ++underlays; }
        void paintOverlay (juce::Graphics&, const SxBox&) override { ++overlays; }
        void mouseDown (const juce::MouseEvent&) override
        {
            ++presses;
            singlePresses += beginPress() ? 1 : 0;
        }
        void mouseDrag (const juce::MouseEvent&) override { singleDrags += isSingleDrag() ? 1 : 0; }
        void mouseUp (const juce::MouseEvent&) override { singleReleases += endPress() ? 1 : 0; }
        bool inGesture() const { return gestureActive; }
    };

    void paint (GenericAppDocument& view)
    {
        juce::Image out (juce::Image::ARGB, 200, 200, true);
        juce::Graphics g (out);
        view.paintEntireComponent (g, false);
    }
}

TEST (SxToolRouting, BothPaintHooksAreSkippedWhileTheViewRendersForSaving)
{
    ToolTestSupport::ToolView view (100, 100);
    RecordingTool tool;
    view.use (tool);
    paint (view.view);
    EXPECT_EQ (tool.underlays, 1);
    EXPECT_EQ (tool.overlays, 1);
    view.view.toolPaintSuspended = true;
    paint (view.view);
    // Still 1 from the first paint, because toolPaintSuspended was set during the second.
    EXPECT_EQ (tool.underlays, 1);
    EXPECT_EQ (tool.overlays, 1);
    view.view.toolPaintSuspended = false;
    tool.setSelected (false);
    paint (view.view);
    EXPECT_EQ (tool.underlays, 1);
}

TEST (SxToolRouting, ATwoPointerPressIsAGestureUntilNoPointerIsLeft)
{
    ToolTestSupport::ToolView view (100, 100);
    RecordingTool tool;
    view.use (tool);

    view.dragAlong ({ 10, 10 }, { { 20, 20 } });
    EXPECT_EQ (tool.singlePresses, 1);
    EXPECT_EQ (tool.singleDrags, 1);
    EXPECT_EQ (tool.singleReleases, 1);

    view.press ({ 10, 10 });
    // No release comes in between, so this press arrives while the first is still held.
    view.press ({ 50, 50 });
    EXPECT_TRUE (tool.inGesture());
    view.drag ({ 60, 60 });
    view.release ({ 60, 60 });
    EXPECT_EQ (tool.presses, 3);
    EXPECT_EQ (tool.singlePresses, 2);   // the first pointer's press, not the second
    EXPECT_EQ (tool.singleDrags, 1);
    // Still 1 from the opening one-pointer drag: the two-pointer gesture adds no single release,
    // yet gestureActive is cleared once it ends.
    EXPECT_EQ (tool.singleReleases, 1);
    EXPECT_FALSE (tool.inGesture());

    // No image shown: nothing reaches the tool.
    view.view.setDisplayImage (nullptr);
    view.click ({ 10, 10 });
    EXPECT_EQ (tool.presses, 3);
}
