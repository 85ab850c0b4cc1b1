/*
 * Drives the brush line tool with hand-built pointer events and checks which dabs come out, with
 * what pressure and in what order. A `Stroke` joins the tool, a view and a `RecordingOwner`:
 * events go through the view to the tool, which calls back into the owner, and the tests read the
 * owner's records. A stroke is a press, any number of drags and a release, and its painted points
 * arrive together at the end. The last tests look at the cursor ring, its diameter, its pixels and
 * when it is rebuilt.
 */
#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "support/ToolTestSupport.h"
#include "tools/SxBrushLineTool.h"
#include "tools/SxBrushLineToolCallback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
    using ToolTestSupport::ToolView;
    using P = juce::Point<float>;

    // Records every call of a stroke in order.
    struct RecordingOwner : SxBrushLineToolCallback
    {
        // One `paintSegment` call. The points are copied, so they stay valid after the call.
        struct Segment
        {
            SxVertex to, from;
            bool erase;
        };
        std::vector<Segment> segments;
        std::vector<SxVertexList> finished;
        std::vector<juce::String> calls;
        // The answer to `canPaint`; tests change it between events to see when the tool asks.
        bool allow = true;
        std::optional<float> spacing;   // none: the default (dab width / 5)

        // Logs the question, then answers with the test's own spacing if one is set, even an
        // unusable one, or else with the base class rule.
        float getDabSpacing (float dabWidth) override
        {
            calls.push_back ("spacing");
            return spacing.has_value() ? *spacing : SxBrushLineToolCallback::getDabSpacing (dabWidth);
        }
        void paintSegment (SxTool*, const SxVertex& to, const SxVertex& from, SxBrush* brush, bool erase) override
        {
            EXPECT_NE (brush, nullptr);
            segments.push_back ({ to, from, erase });
            calls.push_back ("paint");
        }
        void flushRegion (SxTool*) override { calls.push_back ("flush"); }
        void strokeFinished (SxTool*, const SxVertexList& points) override
        {
            finished.push_back (points);
            calls.push_back ("finished");
        }
        bool canPaint (SxTool*) override { return allow; }

        // The end points alone are enough, since the strokes that use this run along one row.
        std::vector<float> xs() const
        {
            std::vector<float> out;
            for (auto& s : segments)
                out.push_back (s.to.x);
            return out;
        }
    };

    // A brush line tool on a 1:1 view, pointer events with chosen pen pressures.
    struct Stroke
    {
        // The owner and the brush size are in place before the view takes the tool into use.
        explicit Stroke (float brushSize = 40.0f) : view (800, 600), tool ("brushOnTool", false)
        {
            tool.lineCallback = &owner;
            tool.setBrushSize (brushSize);
            view.use (tool);
        }

        // Builds the event by hand because the tests need to choose the pressure; orientation,
        // rotation and tilt stay 0. The cast is needed since this method is const while the event
        // takes a mutable component. The event counts as dragged as soon as its position differs
        // from `pressPoint`.
        juce::MouseEvent event (P at, float pressure, bool down) const
        {
            const auto now = juce::Time::getCurrentTime();
            auto& v = const_cast<GenericAppDocument&> (view.view);
            const auto mods = down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, pressure, 0.0f, 0.0f, 0.0f,
                                     0.0f, &v, &v, now, pressPoint, now, 1, at != pressPoint);
        }
        // `pressPoint` must be set before the event is built, or the press would carry the
        // previous stroke's start and count as dragged.
        void press (P at, float pressure = 0.0f) { pressPoint = at; view.view.mouseDown (event (at, pressure, true)); }
        void drag (P to, float pressure = 0.0f) { view.view.mouseDrag (event (to, pressure, true)); }
        void release (P at, float pressure = 0.0f) { view.view.mouseUp (event (at, pressure, false)); }

        RecordingOwner owner;
        ToolView view;
        SxBrushLineTool tool;
        P pressPoint;
    };

    // Both ends are included; the small slack keeps the last value when repeated float additions
    // end slightly above `to`. `every (100, 196, 8)` gives 13 values.
    std::vector<float> every (float from, float to, float step)
    {
        std::vector<float> out;
        for (float x = from; x <= to + 0.001f; x += step)
            out.push_back (x);
        return out;
    }
}

TEST (SxBrushLineToolStroke, DabsFollowThePressPointRuleAndTheSpacing)
{
    struct Case
    {
        const char* name;
        std::vector<P> drags;     // from a press at (100, 100)
        P release;
        std::vector<float> dabXs; // every dab on the row y = 100
    };
    // In the 100 px drag the dabs sit at 100, 108 and so on to 196, across the borders between
    // events; the last 4 px up to 200 are shorter than a spacing and get no dab, not even at the
    // release. Only a stroke that has painted nothing by then gets its dab at the release point,
    // as at 105 in the last case.
    const Case cases[] = {
        // 40-px brush: spacing 8. The first full spacing paints the press point only.
        { "first step paints only the press point", { { 130, 100 } }, { 130, 100 }, { 100 } },
        { "100 px drag: every 8 px, the rest carried over",
          { { 110, 100 }, { 150, 100 }, { 175, 100 }, { 200, 100 } }, { 200, 100 }, every (100, 196, 8) },
        { "a click paints one dab at the release", {}, { 100, 100 }, { 100 } },
        { "shorter than a spacing: one dab at the release", { { 103, 100 } }, { 105, 100 }, { 105 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Stroke s;
        s.press ({ 100, 100 });
        EXPECT_TRUE (s.owner.segments.empty()) << "no dab at the press";
        for (auto p : c.drags)
            s.drag (p);
        s.release (c.release);
        const auto xs = s.owner.xs();
        // Stops here on a wrong count, since the loop reads both lists by the same index.
        ASSERT_EQ (xs.size(), c.dabXs.size());
        for (size_t i = 0; i < xs.size(); ++i)
        {
            EXPECT_NEAR (xs[i], c.dabXs[i], 1.0e-3f) << "dab " << i;
            EXPECT_FLOAT_EQ (s.owner.segments[i].to.y, 100.0f);
        }
        ASSERT_EQ (s.owner.finished.size(), 1u);
        // The finished stroke holds one point for each dab, not one for each pointer event.
        EXPECT_EQ (s.owner.finished[0].size(), xs.size());
        EXPECT_EQ (s.owner.calls.back(), "finished");
    }
}

TEST (SxBrushLineToolStroke, ThePressPointDabTakesTheHighestPressureWhileThePenSettles)
{
    // The first two drags end 3 and about 4.1 px from the press, below the spacing of 8, so
    // nothing is painted yet. The drag to 140 releases the waiting dab: it lies at the press point
    // and takes 0.7, the highest of 0.3, 0.7 and 0.5, not the 0.4 of the event that triggered it.
    Stroke s;
    s.press ({ 100, 100 }, 0.3f);
    s.drag ({ 103, 100 }, 0.7f);
    s.drag ({ 104, 101 }, 0.5f);
    EXPECT_TRUE (s.owner.segments.empty());
    s.drag ({ 140, 100 }, 0.4f);
    ASSERT_EQ (s.owner.segments.size(), 1u);
    const auto& first = s.owner.segments[0];
    EXPECT_FLOAT_EQ (first.to.x, 100.0f);
    EXPECT_FLOAT_EQ (first.to.weight, 0.7f);
    // The first dab has no predecessor, so its segment starts and ends at the same point. The next
    // segment then starts from there.
    EXPECT_FLOAT_EQ (first.from.x, first.to.x);
    // From the press point on, dabs carry the pressure of their own event.
    s.drag ({ 160, 100 }, 0.6f);
    ASSERT_GE (s.owner.segments.size(), 2u);
    EXPECT_FLOAT_EQ (s.owner.segments.back().to.weight, 0.6f);
    EXPECT_FLOAT_EQ (s.owner.segments[1].from.x, 100.0f);
    s.release ({ 160, 100 });
}

TEST (SxBrushLineToolStroke, MouseEventsWithoutPenDataPaintAtFullPressure)
{
    // X11 mouse events carry pressure 0: such a stroke must not paint zero-pressure dabs.
    Stroke s;
    s.press ({ 100, 100 }, 0.0f);
    s.drag ({ 130, 100 }, 0.0f);
    s.drag ({ 150, 100 }, 0.0f);
    s.release ({ 150, 100 });
    ASSERT_FALSE (s.owner.segments.empty());
    for (const auto& seg : s.owner.segments)
    {
        EXPECT_FLOAT_EQ (seg.to.weight, 1.0f);
        EXPECT_FLOAT_EQ (seg.to.extra[0], 0.0f);
        EXPECT_FLOAT_EQ (seg.to.extra[1], 0.0f);
        EXPECT_FLOAT_EQ (seg.to.extra[2], 0.0f);
    }
    // Only a pressure of 0 is replaced by 1; a real pen value passes through unchanged.
    const auto e = s.event ({ 1, 1 }, 0.45f, true);
    EXPECT_FLOAT_EQ (s.tool.eventPoint (e).weight, 0.45f);
}

TEST (SxBrushLineToolStroke, RefusedPressStaysSilentUntilTheNextPress)
{
    Stroke s;
    // Permission is settled at the press, so the tool must remember the refusal through the drag
    // and the release.
    s.owner.allow = false;
    s.press ({ 100, 100 });
    s.owner.allow = true;   // a later yes does not revive the refused press
    s.drag ({ 150, 100 });
    s.release ({ 150, 100 });
    EXPECT_TRUE (s.owner.segments.empty());
    EXPECT_TRUE (s.owner.finished.empty());
    EXPECT_EQ (std::count (s.owner.calls.begin(), s.owner.calls.end(), "flush"), 0);

    // A new press asks again; this click paints its one dab at the release.
    s.press ({ 100, 100 });
    s.release ({ 100, 100 });
    EXPECT_EQ (s.owner.segments.size(), 1u);
    EXPECT_EQ (s.owner.finished.size(), 1u);
}

TEST (SxBrushLineToolStroke, UnusableSpacingPaintsOneSegmentPerEvent)
{
    // None of these can divide a drag into steps: adding 0 never advances, a negative step moves
    // backwards and comparisons with NaN are false. The tool then paints straight to each event's
    // position.
    for (float spacing : { std::numeric_limits<float>::quiet_NaN(), 0.0f, -3.0f })
    {
        SCOPED_TRACE (spacing);
        Stroke s;
        s.owner.spacing = spacing;
        s.press ({ 100, 100 }, 0.4f);
        s.drag ({ 110, 100 }, 0.4f);   // the press-point dab
        s.drag ({ 140, 100 }, 0.4f);
        s.drag ({ 141, 100 }, 0.4f);
        s.release ({ 141, 100 });
        // One dab at the press point, then one segment each to 140 and 141; the release adds none.
        // The later segments have weight 1 although the events carry 0.4.
        ASSERT_EQ (s.owner.segments.size(), 3u);
        EXPECT_FLOAT_EQ (s.owner.segments[0].to.x, 100.0f);
        EXPECT_FLOAT_EQ (s.owner.segments[1].to.x, 140.0f);
        EXPECT_FLOAT_EQ (s.owner.segments[1].to.weight, 1.0f);
        EXPECT_FLOAT_EQ (s.owner.segments[1].from.x, 100.0f);
        EXPECT_FLOAT_EQ (s.owner.segments[2].to.x, 141.0f);
    }
}

TEST (SxBrushLineToolStroke, GivenPointsPaintFromTheBeginAndNotAtTheEnd)
{
    // With spacing 8 the first call to continue paints 10, 18 and 26 at once, unlike a pointer
    // stroke, whose first step paints only the press point. The end at 35 adds no dab, though 34
    // would be within reach.
    Stroke s;
    s.tool.beginStrokeAt (10, 10);
    s.tool.continueStrokeAt (30, 10);
    s.tool.endStrokeAt (35, 10);
    EXPECT_EQ (s.owner.xs(), (std::vector<float> { 10, 18, 26 }));
    for (auto& seg : s.owner.segments)
        EXPECT_FLOAT_EQ (seg.to.weight, 1.0f);
    ASSERT_EQ (s.owner.finished.size(), 1u);
    EXPECT_EQ (s.owner.finished[0].size(), 3u);
}

TEST (SxBrushLineToolCursor, RingSitsInsideTheDabEdgeAndNeverBelowEightPixels)
{
    struct Case
    {
        float size, hardness, zoom;
        int diameter;
    };
    // The values fit a radius of size x factor x zoom, cut to a whole number and then doubled: 40
    // x 0.97 = 38.8 gives 38 and so 76, and at zoom 2 77.6 gives 77 and so 154. The result stays
    // between 8 and 2048.
    const Case cases[] = {
        { 40, 1.0f, 1.0f, 68 },     // 85 %
        { 40, 0.2f, 1.0f, 76 },     // 97 %
        { 40, 0.2f, 2.0f, 154 },
        { 3, 1.0f, 1.0f, 8 },
        { 2000, 1.0f, 4.0f, 2048 },
        { 40, -1.0f, 1.0f, 80 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SxBrushTool::cursorDiameter (c.size, c.hardness, c.zoom), c.diameter) << c.size << " " << c.hardness;

    const auto ring = SxBrushTool::makeCursorImage (120.0f, 0.2f, 1.0f);
    ASSERT_EQ (ring.getWidth(), 232);
    EXPECT_TRUE (writeReviewPng (ring, "brush-tool-cursor.png"));
    // The checks run up the middle column: clear at the centre, white at row 2 and dark at row 0.
    const int mid = ring.getWidth() / 2;
    EXPECT_EQ (ring.getPixelAt (mid, mid).getAlpha(), 0) << "the ring is hollow";
    EXPECT_GT (ring.getPixelAt (mid, 2).getBrightness(), 0.8f) << "white ring near the edge";
    EXPECT_GT (ring.getPixelAt (mid, 0).getAlpha(), 0) << "dark outline outside the white";
    EXPECT_LT (ring.getPixelAt (mid, 0).getBrightness(), 0.3f);
}

TEST (SxBrushLineToolCursor, ThePictureIsRebuiltOnlyWhenItsSizeChanges)
{
    Stroke s;
    // The address of the pixel data tells whether the picture was kept or replaced. Opacity has no
    // part in the ring's size, so even an explicit update must keep it.
    const auto* first = s.tool.getCursorImage().getPixelData();
    ASSERT_NE (first, nullptr);
    s.tool.setBrushOpacity (0.3f);
    s.tool.updateCursor();
    EXPECT_EQ (s.tool.getCursorImage().getPixelData(), first);
    s.tool.setBrushSize (60.0f);
    EXPECT_NE (s.tool.getCursorImage().getPixelData(), first);
    EXPECT_EQ (s.tool.getCursorImage().getWidth(), SxBrushTool::cursorDiameter (60.0f, 1.0f, 1.0f));
}
