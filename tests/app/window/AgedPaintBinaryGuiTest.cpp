#include "support/CaptureDifference.h"
#include "support/GuiTestSupport.h"
#include "support/BinarySession.h"

#include <algorithm>

// Aged Paint in the real binary, driven by XTest only: over an Impressionism painting a person adds
// "Aged Paint" from the add-layer menu (a craquelure over the whole picture), picks the remove brush and
// drags it across the picture: the cracks leave the path while the drag lasts and stay off it after the
// release, which is one undo step; Ctrl+Z brings them back.
using namespace XTestSession;

namespace
{
    struct Road : BinarySession
    {
        juce::Rectangle<int> windowBounds;

        juce::Image view (const juce::String& name) { return settledView ("aged-paint/" + name); }
    };
}

TEST (AgedPaintBinary, APersonBrushesTheCracksOffAPath)
{
    TestPaths::testOutput ("aged-paint").createDirectory();
    Road s;
    ASSERT_TRUE (s.start (true, { "Tolv Velimora Studio", "fruits.jpg" })) << "no window";
    auto& x = *s.display;
    s.windowBounds = x.boundsOf (s.window);
    auto map = s.waitForIdle();
    ASSERT_TRUE (map.commandEnabled ("Save Photo...")) << map.summary();
    map = s.addLayer ("Velimora Pro >", "Impressionism");
    ASSERT_NE (map.findText ("ADJUST : Impressionism"), nullptr) << map.summary();
    const auto painting = s.view ("binary-0-painting.png");

    map = s.addLayer (nullptr, "Aged Paint");
    const juce::String title ("ADJUST : Aged Paint");
    ASSERT_NE (map.findText (title), nullptr) << map.summary();
    for (const char* row : { "crackStyleSegmentController", "shadowColorPicker", "brushOnTool", "brushOffTool" })
        EXPECT_NE (map.find (row), nullptr) << row;
    const auto cracked = s.view ("binary-1-cracked.png");

    // The remove brush, clicked again until its options (its own Clear) show.
    for (int attempt = 0; attempt < 3 && ComponentMap (s.map).find ("clearButton2") == nullptr; ++attempt)
    {
        if (const auto* off = ComponentMap (s.map).find ("brushOffTool"))
            x.click (off->centre());
        s.waitFor ([] (const ComponentMap& m) { return m.find ("clearButton2") != nullptr; }, 10000);
    }
    map = s.waitForIdle (120000);
    ASSERT_NE (map.find ("clearButton2"), nullptr) << "the remove brush is not active";

    const auto* viewEntry = map.find ("GenericAppDocument");
    ASSERT_NE (viewEntry, nullptr);
    const auto viewBounds = viewEntry->bounds;
    const auto at = [&] (float fx) {
        return juce::Point<int> (viewBounds.getX() + (int) (fx * (float) viewBounds.getWidth()), viewBounds.getCentreY());
    };
    // The path's middle (the brush's 120 pixels are a few in the fitted view; its rim is soft), and a band
    // the stroke never reaches.
    const juce::Rectangle<int> path ((int) (0.3f * (float) viewBounds.getWidth()), viewBounds.getHeight() / 2 - 2,
                                     (int) (0.15f * (float) viewBounds.getWidth()), 4);
    const juce::Rectangle<int> rest ((int) (0.3f * (float) viewBounds.getWidth()), viewBounds.getHeight() / 8,
                                     (int) (0.4f * (float) viewBounds.getWidth()), 10);
    const double cracks = bandDifference (painting, cracked, path);
    ASSERT_GT (cracks, 0.5) << "the cracks do not show along the path";

    // A slow drag across the middle of the picture, held halfway: the cracks leave the path before the
    // release. A press or a release a loaded machine lost leaves no stroke: the drag is made again.
    const int position = map.undoPosition();
    juce::Image during;
    bool kept = false;
    for (int attempt = 0; attempt < 3 && ! kept; ++attempt)
    {
        map = s.waitForIdle (120000);
        const int steps = 30;
        x.press (at (0.25f));
        x.pause (80);
        for (int i = 1; i <= steps / 2; ++i)
        {
            x.moveTo (at (0.25f + 0.5f * (float) i / (float) steps));
            x.pause (40);
        }
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        do
        {
            during = viewPixels (x.capture (s.window), s.windowBounds, ComponentMap (s.map));
            if (bandDifference (cracked, during, path) > 0.3 * cracks)
                break;
            juce::Thread::sleep (250);
        } while (juce::Time::getMillisecondCounter() < end);
        for (int i = steps / 2 + 1; i <= steps; ++i)
        {
            x.moveTo (at (0.25f + 0.5f * (float) i / (float) steps));
            x.pause (40);
        }
        x.pause (100);
        x.release (at (0.75f));
        map = s.waitFor ([&] (const ComponentMap& c) { return c.undoPosition() != position; }, 20000);
        kept = map.undoPosition() != position;
    }
    ASSERT_TRUE (kept) << "no stroke after three drags: " << map.summary();
    EXPECT_TRUE (writeReviewPng (during, "aged-paint/binary-2-during-drag.png"));
    // Measured against the cracked view: a fitted view shows the cracks as a fine shimmer over the paint.
    EXPECT_GT (bandDifference (cracked, during, path), 0.3 * cracks) << "the cracks did not leave the path during the drag";
    EXPECT_LT (bandDifference (painting, during, path), 0.75 * cracks);
    EXPECT_LT (bandDifference (cracked, during, rest), 0.1 * cracks) << "cracks went away off the path";

    const auto brushed = s.view ("binary-3-brushed.png");
    map = ComponentMap (s.map);
    // The history keeps five snapshots: its position stops at the last slot.
    EXPECT_EQ (map.undoPosition(), std::min (position + 1, 4)) << "the stroke is one undo step";
    EXPECT_GT (bandDifference (cracked, brushed, path), 0.3 * cracks) << "the stroke is not kept";
    EXPECT_LT (bandDifference (painting, brushed, path), 0.75 * cracks);
    EXPECT_LT (bandDifference (cracked, brushed, rest), 0.1 * cracks);

    // One Ctrl+Z: the cracks over the path again, the layer's page stays. A key a loaded machine lost is
    // given again; the view is taken once the undo's render has ended.
    const int brushedPosition = map.undoPosition();
    const int rendersBefore = map.completedRenders();
    for (int attempt = 0; attempt < 3 && map.undoPosition() == brushedPosition; ++attempt)
    {
        x.focus (s.window);
        x.key (XK_z, { XK_Control_L });
        map = s.waitFor ([&] (const ComponentMap& c) { return c.undoPosition() != brushedPosition; }, 20000);
    }
    ASSERT_NE (map.undoPosition(), brushedPosition) << "Ctrl+Z undid nothing: " << map.summary();
    map = s.waitFor ([&] (const ComponentMap& c) { return c.completedRenders() > rendersBefore && BinarySession::idle (c); }, 120000);
    // A loaded machine may show the view a moment before the undo's last repaint: looked at again for a
    // few seconds before it counts as wrong.
    auto undone = s.view ("binary-4-undone.png");
    for (int look = 0; look < 8 && bandDifference (cracked, undone, path) >= 0.1 * cracks; ++look)
    {
        x.pause (1000);
        undone = s.view ("binary-4-undone.png");
    }
    EXPECT_LT (bandDifference (cracked, undone, path), 0.1 * cracks)
        << "Ctrl+Z did not bring the cracks back (from the painting " << bandDifference (painting, undone, path)
        << ", from the brushed view " << bandDifference (brushed, undone, path) << ", off the path "
        << bandDifference (cracked, undone, rest) << "): " << ComponentMap (s.map).summary();
    EXPECT_NE (ComponentMap (s.map).findText (title), nullptr) << "the undo went past the stroke";

    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
