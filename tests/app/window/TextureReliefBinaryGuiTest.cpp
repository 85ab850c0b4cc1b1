#include "support/CaptureDifference.h"
#include "support/GuiTestSupport.h"
#include "support/BinarySession.h"

#include <algorithm>

// Texture Relief in the real binary, driven by XTest only: over an Impressionism painting a person adds
// "Texture Relief" from the add-layer menu, picks the "Wear Through" style when a new layer did not draw
// it (the paint wears through to the canvas in patches), clicks "Generate Wear Mask" (other patches, one
// undo step), picks the "Texture Relief" style (the painting on a lit woven canvas), picks another canvas
// from its combo box by the keys of its open list (another weave, one undo step), drags the remove
// brush across the picture (the relief leaves the path while the drag lasts) and takes the stroke back
// with Ctrl+Z.
using namespace XTestSession;

namespace
{
    int renders (const ComponentMap& m) { return m.document.isObject() ? (int) m.document["renders"] : 0; }

    // The text inside a row of the page (a segment's caption), or nullptr.
    const ComponentMap::Entry* textInRow (const ComponentMap& m, const char* row, const juce::String& text)
    {
        const auto* r = m.find (row);
        if (r == nullptr)
            return nullptr;
        for (auto& e : m.entries)
            if (e.visible && e.text == text && r->bounds.contains (e.centre()))
                return &e;
        return nullptr;
    }

    // The canvas the combo box shows (the box shares its name with its labelled row).
    juce::String canvasShown (const ComponentMap& m)
    {
        for (auto& e : m.entries)
            if (e.name == "textureComboBox" && e.text.isNotEmpty())
                return e.text;
        return {};
    }

    // A row of the page that shows: a layout fades a hidden row out (alpha 0) before it lets it go.
    bool rowShows (const ComponentMap& m, const char* row)
    {
        const auto* r = m.find (row);
        return r != nullptr && r->alpha > 0.0f;
    }

    struct Road : BinarySession
    {
        juce::Rectangle<int> windowBounds;

        juce::Image view (const juce::String& name) { return settledView ("texture-relief/" + name); }

        /** Gives the input act makes (again when a loaded machine lost it) until the render it starts
            has ended, which is one undo step. The map then. */
        template <typename Act>
        ComponentMap actForOneStep (Act act, const char* what)
        {
            auto m = waitForIdle (120000);
            const int position = m.undoPosition(), rendered = renders (m);
            const auto taken = [&] (const ComponentMap& c) { return c.undoPosition() != position || renders (c) > rendered; };
            for (int attempt = 0; attempt < 3 && ! taken (m); ++attempt)
            {
                if (! act (m))
                {
                    ADD_FAILURE() << "no " << what << ": " << m.summary();
                    return m;
                }
                m = waitFor (taken, 20000);
            }
            m = waitFor ([&] (const ComponentMap& c) { return idle (c) && renders (c) > rendered; }, 120000);
            // The history keeps five snapshots: its position stops at the last slot.
            EXPECT_EQ (m.undoPosition(), std::min (position + 1, 4)) << what << " is one undo step";
            return m;
        }

        /** Clicks what find gives until its render has ended (see actForOneStep). */
        template <typename Find>
        ComponentMap clickForOneStep (Find find, const char* what)
        {
            return actForOneStep ([&] (const ComponentMap& m)
            {
                const auto* target = find (m);
                if (target == nullptr)
                    return false;
                display->click (target->centre());
                return true;
            }, what);
        }
    };
}

TEST (TextureReliefBinary, APersonWearsThePaintAndLaysItOnAWovenCanvas)
{
    TestPaths::testOutput ("texture-relief").createDirectory();
    Road s;
    ASSERT_TRUE (s.start (true, { "Tolv Velimora Studio", "fruits.jpg" })) << "no window";
    auto& x = *s.display;
    s.windowBounds = x.boundsOf (s.window);
    auto map = s.waitForIdle();
    ASSERT_TRUE (map.commandEnabled ("Save Photo...")) << map.summary();
    map = s.addLayer ("Velimora Pro >", "Impressionism");
    ASSERT_NE (map.findText ("ADJUST : Impressionism"), nullptr) << map.summary();
    const auto painting = s.view ("binary-0-painting.png");

    map = s.addLayer (nullptr, "Texture Relief");
    const juce::String title ("ADJUST : Texture Relief");
    ASSERT_NE (map.findText (title), nullptr) << map.summary();
    for (const char* row : { "generateWearMaskButton", "styleModeSegment" })
        EXPECT_NE (map.find (row), nullptr) << row;
    // A new layer draws its style: nine in ten lay the woven canvas, the rest wear through.
    if (! rowShows (map, "thresholdSlider"))
        map = s.clickForOneStep ([] (const ComponentMap& m) { return textInRow (m, "styleModeSegment", "Wear Through"); },
                                 "the Wear Through style");
    map = s.waitFor ([] (const ComponentMap& m) { return rowShows (m, "thresholdSlider"); }, 10000);
    EXPECT_TRUE (rowShows (map, "thresholdSlider")) << "no Wear Through row";
    const auto worn = s.view ("binary-1-worn-through.png");
    EXPECT_GT (changedCapturePixels (painting, worn), 200) << "the paint does not wear through in patches";

    // Other patches.
    map = s.clickForOneStep ([] (const ComponentMap& m) { return m.find ("generateWearMaskButton"); }, "Generate Wear Mask");
    const auto rewoven = s.view ("binary-2-other-patches.png");
    EXPECT_GT (changedCapturePixels (worn, rewoven), 200) << "Generate Wear Mask did not move the worn patches";

    // The woven canvas: its rows show and the whole picture changes.
    map = s.clickForOneStep ([] (const ComponentMap& m) { return textInRow (m, "styleModeSegment", "Texture Relief"); },
                             "the Texture Relief style");
    map = s.waitFor ([] (const ComponentMap& m) { return rowShows (m, "textureDepthSlider"); }, 10000);
    EXPECT_TRUE (rowShows (map, "textureDepthSlider")) << "no relief rows";
    auto woven = s.view ("binary-3-woven.png");
    EXPECT_GT (changedCapturePixels (rewoven, woven), woven.getWidth() * woven.getHeight() / 20) << "no weave over the picture";
    EXPECT_GT (changedCapturePixels (painting, woven), woven.getWidth() * woven.getHeight() / 20);

    // Another canvas from the combo box: a click opens its list on the current canvas, the arrow key
    // moves to the next (the one before from the last) and Return takes it.
    const auto firstCanvas = canvasShown (map);
    ASSERT_TRUE (firstCanvas.startsWith ("Canvas ")) << map.summary();
    map = s.actForOneStep ([&] (const ComponentMap& m)
    {
        const auto* box = m.find ("textureComboBox");
        if (box == nullptr)
            return false;
        s.display->click (box->centre());
        if (s.waitFor ([] (const ComponentMap& c) { return c.modal.isNotEmpty(); }, 5000).modal.isEmpty())
            return true;   // the click was lost: given again
        s.display->key (firstCanvas == "Canvas Crosshatch" ? XK_Up : XK_Down);
        s.display->key (XK_Return);
        return true;
    }, "a canvas from the combo box");
    EXPECT_TRUE (canvasShown (map).startsWith ("Canvas ") && canvasShown (map) != firstCanvas) << "the canvas did not change";
    const auto recanvassed = s.view ("binary-3b-other-canvas.png");
    EXPECT_GT (changedCapturePixels (woven, recanvassed), woven.getWidth() * woven.getHeight() / 20) << "the same weave";
    woven = recanvassed;

    // The remove brush, clicked again until its options (its own Clear) show.
    for (int attempt = 0; attempt < 3 && ComponentMap (s.map).find ("clearButton2") == nullptr; ++attempt)
    {
        if (const auto* off = ComponentMap (s.map).find ("brushOffTool"))
            x.click (off->centre());
        s.waitFor ([] (const ComponentMap& m) { return m.find ("clearButton2") != nullptr; }, 10000);
    }
    map = ComponentMap (s.map);
    ASSERT_NE (map.find ("clearButton2"), nullptr) << "the remove brush is not active";

    // A slow drag across the middle of the picture, held: the relief leaves the path before the release.
    const auto* viewEntry = map.find ("GenericAppDocument");
    ASSERT_NE (viewEntry, nullptr);
    const auto viewBounds = viewEntry->bounds;
    const auto at = [&] (float fx) {
        return juce::Point<int> (viewBounds.getX() + (int) (fx * (float) viewBounds.getWidth()), viewBounds.getCentreY());
    };
    const juce::Rectangle<int> path ((int) (0.3f * (float) viewBounds.getWidth()), viewBounds.getHeight() / 2 - 4,
                                     (int) (0.15f * (float) viewBounds.getWidth()), 8);
    const juce::Rectangle<int> rest ((int) (0.62f * (float) viewBounds.getWidth()), viewBounds.getHeight() / 2 - 4,
                                     (int) (0.1f * (float) viewBounds.getWidth()), 8);
    const double weave = bandDifference (painting, woven, path);
    ASSERT_GT (weave, 2.0) << "the weave does not show along the path";
    const int steps = 30;
    x.press (at (0.25f));
    x.pause (80);
    for (int i = 1; i <= steps / 2; ++i)
    {
        x.moveTo (at (0.25f + 0.5f * (float) i / (float) steps));
        x.pause (40);
    }
    // The view as it stands once the path has lost its relief, or after the time-out.
    juce::Image during;
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    do
    {
        during = viewPixels (x.capture (s.window), s.windowBounds, ComponentMap (s.map));
        if (bandDifference (woven, during, path) > 0.5 * weave)
            break;
        juce::Thread::sleep (250);
    } while (juce::Time::getMillisecondCounter() < end);
    EXPECT_TRUE (writeReviewPng (during, "texture-relief/binary-4-during-drag.png"));
    EXPECT_GT (bandDifference (woven, during, path), 0.5 * weave) << "the view did not change during the drag";
    EXPECT_LT (bandDifference (woven, during, rest), 0.5 * weave) << "the stroke ran ahead of the pointer";
    for (int i = steps / 2 + 1; i <= steps; ++i)
    {
        x.moveTo (at (0.25f + 0.5f * (float) i / (float) steps));
        x.pause (40);
    }
    x.pause (100);
    x.release (at (0.75f));
    const auto brushed = s.view ("binary-5-brushed.png");
    // The painting shows again along the path without its weave.
    EXPECT_LT (bandDifference (painting, brushed, path), 0.5 * weave) << "the stroke is not kept";

    // One Ctrl+Z: the weave over the path again, the layer's page stays.
    auto beforeUndo = s.waitForIdle (120000);
    const int strokePosition = beforeUndo.undoPosition();
    for (int attempt = 0; attempt < 3 && beforeUndo.undoPosition() == strokePosition; ++attempt)
    {
        x.focus (s.window);
        x.key (XK_z, { XK_Control_L });
        beforeUndo = s.waitFor ([&] (const ComponentMap& m) { return m.undoPosition() != strokePosition; }, 10000);
    }
    EXPECT_EQ (beforeUndo.undoPosition(), strokePosition - 1) << "Ctrl+Z was not taken: " << beforeUndo.summary();
    s.waitForIdle (120000);
    const auto undone = s.view ("binary-6-undone.png");
    EXPECT_LT (bandDifference (woven, undone, path), 0.35 * weave) << "Ctrl+Z did not bring the weave back";
    EXPECT_NE (ComponentMap (s.map).findText (title), nullptr) << "the undo went past the stroke";

    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
