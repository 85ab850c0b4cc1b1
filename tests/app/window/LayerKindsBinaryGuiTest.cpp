#include "support/CaptureDifference.h"
#include "support/GuiTestSupport.h"
#include "support/MainWindowRoad.h"

#include <cmath>
#include <cstring>

// What a person does in the window, with the real binary on a display of the test's own: the
// components are found through the application's component map and driven by XTest input only.
using namespace MainWindowRoad;

// A Macchia layer from the add-layer menu; a drag on "Gloss" re-renders it, one Ctrl+Z takes the whole
// drag back.
TEST (LayerKindsBinary, APersonAddsMacchiaAndDragsGloss)
{
    Session s;
    auto map = startWithLayer (s, "Macchia");
    ASSERT_NE (s.window, 0u);
    const juce::String title ("ADJUST : Macchia");
    ASSERT_NE (map.findText (title), nullptr) << "no Macchia layer";
    s.display->pause (800);
    const auto before = s.viewShot ("macchia-window-1-added.png", map);

    // "Gloss" sits low on the page: the wheel over the ADJUST column brings it up.
    map = ComponentMap (s.map);
    const auto* heading = map.findText (title);
    ASSERT_NE (heading, nullptr);
    // The column shows about 270 pixels below its title.
    const int columnBottom = heading->bounds.getBottom() + 270;
    map = s.scrollIntoColumn (map, title, "glossSlider");
    const auto* gloss = innerSlider (map, "glossSlider");
    ASSERT_NE (gloss, nullptr) << "no Gloss slider";
    ASSERT_LT (gloss->bounds.getBottom(), columnBottom) << "Gloss out of sight";
    dragTowardFarEnd (s, *gloss);
    map = s.settle();
    const auto glossed = s.viewShot ("macchia-window-2-gloss.png", map);
    // Gloss lights only the ridges of the dabs: a small change over the whole view.
    EXPECT_GT (meanCaptureDifference (before, glossed), 0.08) << "the gloss drag changed nothing";

    expectOneUndoTakesBack (s, before, glossed, title, "the drag", "macchia-window-3-undone.png");

    s.quit();
}

namespace
{
    // The direction row and its pad show: the row not hidden and not faded out by the page's layout.
    bool directionPadShows (const ComponentMap& m)
    {
        const auto* row = m.find ("directionComponent");
        return row != nullptr && row->alpha > 0.5f && m.find ("directionSlider") != nullptr;
    }
}

// A Petal Stroke layer from the Impasto group: a click on "Directional" shows the direction pad; a drag
// of its puck turns every stroke, re-renders, and one Ctrl+Z takes the drag back.
TEST (LayerKindsBinary, APersonTurnsPetalStrokesWithTheDirectionPad)
{
    Session s;
    auto map = startWithLayerShowing (s, "Petal Stroke", "Impasto >", "strokeDirectionSegment");
    ASSERT_NE (s.window, 0u) << "no window";
    auto& x = *s.display;
    const juce::String title ("ADJUST : Petal Stroke");
    ASSERT_NE (map.findText (title), nullptr) << "no Petal Stroke layer";

    // A new layer may come Directional already: then Dynamic first, as a person would find it.
    // A click spent while the column still glides is clicked again.
    for (int attempt = 0; attempt < 3 && directionPadShows (map); ++attempt)
    {
        const auto* dynamic = map.findText ("Dynamic");
        ASSERT_NE (dynamic, nullptr) << "no Dynamic segment";
        x.click (dynamic->centre());
        x.pause (500);
        map = s.waitFor ([] (const ComponentMap& m) { return ! directionPadShows (m); }, 10000);
    }
    map = s.waitForIdle (120000);
    ASSERT_FALSE (directionPadShows (map)) << "the direction pad shows while Dynamic";

    for (int attempt = 0; attempt < 3 && ! directionPadShows (map); ++attempt)
    {
        const auto* directional = map.findText ("Directional");
        ASSERT_NE (directional, nullptr) << "no Directional segment";
        x.click (directional->centre());
        map = s.waitFor ([] (const ComponentMap& m) { return directionPadShows (m); }, 10000);
    }
    ASSERT_TRUE (directionPadShows (map)) << "a click on Directional did not show the direction pad";
    x.pause (500);
    map = s.waitForIdle (120000);
    map = s.scrollIntoColumn (map, title, "directionSlider");
    x.pause (800);
    const auto before = s.viewShot ("petal-stroke-window-1-directional.png", map);

    // The puck dragged round the ring to the left: every stroke turns to lie across.
    const auto* pad = map.find ("directionSlider");
    ASSERT_NE (pad, nullptr);
    const auto c = pad->centre();
    x.drag ({ c.x + 17, c.y }, { c.x - 17, c.y + 2 }, 16);
    s.parkPointer();
    map = s.settle();
    const auto turned = s.viewShot ("petal-stroke-window-2-turned.png", map);
    EXPECT_GT (meanCaptureDifference (before, turned), 1.0) << "the puck drag did not re-render the strokes";

    const auto after = expectOneUndoTakesBack (s, before, turned, title, "the drag", "petal-stroke-window-3-undone.png");
    EXPECT_TRUE (directionPadShows (after)) << "the undo went past the Directional click";

    s.quit();
}

// A Palette Knife layer from the Impasto group: "Follow Contours" dragged to its right end stores 0.5,
// the largest value the knife allows, re-renders, and one Ctrl+Z takes the drag back.
TEST (LayerKindsBinary, APersonDragsPaletteKnifeFollowContoursToItsEnd)
{
    Session s;
    auto map = startWithLayerShowing (s, "Palette Knife", "Impasto >", "followContoursSlider");
    ASSERT_NE (s.window, 0u) << "no window";
    auto& x = *s.display;
    const juce::String title ("ADJUST : Palette Knife");
    ASSERT_NE (map.findText (title), nullptr) << "no Palette Knife layer";
    const auto* follow = innerSlider (map, "followContoursSlider");
    ASSERT_NE (follow, nullptr) << "no Follow Contours slider";

    // A layer that starts at the end is first dragged to the other end, as a person would find it.
    if (follow->text.getDoubleValue() > 0.45)
    {
        x.drag ({ follow->bounds.getCentreX(), follow->bounds.getCentreY() }, { follow->bounds.getX() + 1, follow->bounds.getCentreY() });
        s.parkPointer();
        x.pause (500);
        map = s.waitForIdle (120000);
        follow = innerSlider (map, "followContoursSlider");
        ASSERT_NE (follow, nullptr);
    }
    x.pause (800);
    const auto before = s.viewShot ("palette-knife-window-1-added.png", map);
    const double start = follow->text.getDoubleValue();
    EXPECT_LT (start, 0.45);

    const auto track = follow->bounds;
    x.drag ({ track.getCentreX(), track.getCentreY() }, { track.getRight() + 30, track.getCentreY() });
    s.parkPointer();
    map = s.settle();
    const auto followed = s.viewShot ("palette-knife-window-2-follow-contours.png", map);
    follow = innerSlider (map, "followContoursSlider");
    ASSERT_NE (follow, nullptr);
    EXPECT_NEAR (follow->text.getDoubleValue(), 0.5, 1e-6) << "the right end of Follow Contours is 0.5";
    EXPECT_GT (meanCaptureDifference (before, followed), 1.0) << "the drag did not re-render the knife strokes";

    const auto after = expectOneUndoTakesBack (s, before, followed, title, "the drag", "palette-knife-window-3-undone.png");
    if (const auto* undoneSlider = innerSlider (after, "followContoursSlider"))
    {
        EXPECT_NEAR (undoneSlider->text.getDoubleValue(), start, 0.011);
    }

    s.quit();
}

// A Macchia Fusion layer from the Impasto group: a click on "Macchia + Knife" mixes knife planes into
// the Macchia dabs, re-renders, and one Ctrl+Z takes the click back.
TEST (LayerKindsBinary, APersonMixesKnifeStrokesIntoMacchiaFusion)
{
    Session s;
    auto map = startWithLayerShowing (s, "Macchia Fusion", "Impasto >", "knifeMixSegment");
    ASSERT_NE (s.window, 0u) << "no window";
    auto& x = *s.display;
    const juce::String title ("ADJUST : Macchia Fusion");
    ASSERT_NE (map.findText (title), nullptr) << "no Macchia Fusion layer";
    ASSERT_NE (map.find ("knifeMixSegment"), nullptr) << "no Stroke Mix segment";

    // A new layer mixes the knife in: "Macchia" alone first, as a person would compare them.
    const auto* macchiaOnly = map.findText ("Macchia");
    ASSERT_NE (macchiaOnly, nullptr) << "no Macchia segment";
    x.click (macchiaOnly->centre());
    map = s.settle();
    const auto before = s.viewShot ("macchia-fusion-window-1-macchia.png", map);

    const auto* mixed = map.findText ("Macchia + Knife");
    ASSERT_NE (mixed, nullptr) << "no Macchia + Knife segment";
    x.click (mixed->centre());
    s.parkPointer();
    map = s.settle();
    const auto withKnife = s.viewShot ("macchia-fusion-window-2-knife.png", map);
    EXPECT_GT (meanCaptureDifference (before, withKnife), 1.0) << "the click did not re-render with the knife sheet";

    expectOneUndoTakesBack (s, before, withKnife, title, "the click", "macchia-fusion-window-3-undone.png");

    s.quit();
}

namespace
{
    // The box of view pixels where two captures of the view differ by more than a little.
    juce::Rectangle<int> changedArea (const juce::Image& a, const juce::Image& b)
    {
        int left = a.getWidth(), top = a.getHeight(), right = -1, bottom = -1;
        for (int y = 0; y < a.getHeight() && a.getBounds() == b.getBounds(); y += 2)
            for (int x = 0; x < a.getWidth(); x += 2)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue()) > 24)
                {
                    left = juce::jmin (left, x);
                    top = juce::jmin (top, y);
                    right = juce::jmax (right, x);
                    bottom = juce::jmax (bottom, y);
                }
            }
        return right < left ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
    }

    // The view as it stands once its difference (a measure of the view) passes the threshold, or at the
    // time-out.
    template <typename Difference>
    juce::Image viewOnceChanged (Session& s, double threshold, int timeoutMs, Difference difference)
    {
        const auto windowBounds = s.display->boundsOf (s.window);
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        juce::Image now;
        do
        {
            now = viewPixels (s.display->capture (s.window), windowBounds, ComponentMap (s.map));
            if (difference (now) > threshold)
                break;
            juce::Thread::sleep (250);
        } while (juce::Time::getMillisecondCounter() < end);
        return now;
    }
}

// A Soft Paint layer over the butterfly: a new layer shows nothing over the canvas; "Fill" lays the soft
// paint over the whole picture, a drag of the remove brush across the wings takes it off along its path
// (shown while the drag lasts and kept after it), one Ctrl+Z brings the full mask back. Then a Tratto
// layer draws ink lines over it and shows the sliders of its edge type.
TEST (LayerKindsBinary, APersonFillsSoftPaintAndBrushesItOffTheWings)
{
    Session s;
    ASSERT_TRUE (s.BinarySession::start (true, { "Tolv Velimora Studio", "butterfly.jpg" }, "butterfly.jpg")) << "no window";
    auto& x = *s.display;
    s.waitForIdle();
    auto map = s.addLayer (nullptr, "Soft Paint");
    ASSERT_NE (map.findText ("ADJUST : Soft Paint"), nullptr) << "no Soft Paint layer";
    ASSERT_NE (map.find ("brushOffTool"), nullptr) << "no remove brush in the tool bar";
    x.pause (800);
    // A new layer's mask is empty: the canvas below shows.
    const auto canvas = s.viewShot ("soft-paint-window-1-added.png", ComponentMap (s.map));

    // "Fill", clicked again when a loaded machine spent the click: the soft paint over the whole canvas.
    juce::Image filled;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        map = s.waitFor ([] (const ComponentMap& m) { return m.find ("fillButton1") != nullptr; }, 20000);
        const auto* fill = map.find ("fillButton1");
        ASSERT_NE (fill, nullptr) << "no Fill button in the add brush's options";
        x.click (fill->centre());
        filled = viewOnceChanged (s, 3.0, 30000, [&canvas] (const juce::Image& now) { return meanCaptureDifference (canvas, now); });
        if (meanCaptureDifference (canvas, filled) > 3.0)
            break;
    }
    map = s.waitForIdle (120000);
    x.pause (800);
    filled = s.viewShot ("soft-paint-window-2-filled.png", map);
    ASSERT_GT (meanCaptureDifference (canvas, filled), 3.0) << "Fill laid no soft paint over the canvas";
    // Where the picture lies in the view: where the soft paint covers the canvas.
    const auto picture = changedArea (canvas, filled);
    ASSERT_GT (picture.getWidth(), 100) << "the soft paint covers too little of the view";
    ASSERT_NE (map.find ("GenericAppDocument"), nullptr);
    const auto viewBounds = map.find ("GenericAppDocument")->bounds;
    const auto at = [&] (float fx, float fy) {
        return juce::Point<int> (viewBounds.getX() + picture.getX() + (int) (fx * (float) picture.getWidth()),
                                 viewBounds.getY() + picture.getY() + (int) (fy * (float) picture.getHeight()));
    };
    // Bands of the view: along the drag across both wings, and the leaf at the bottom, far from it.
    const auto band = [&picture] (float fx0, float fx1, float fy) {
        return juce::Rectangle<int> (picture.getX() + (int) (fx0 * (float) picture.getWidth()), picture.getY() + (int) (fy * (float) picture.getHeight()) - 4,
                                     (int) ((fx1 - fx0) * (float) picture.getWidth()), 8);
    };
    const auto leftWing = band (0.15f, 0.35f, 0.45f);
    const auto rightWing = band (0.65f, 0.85f, 0.45f);
    const auto farAway = band (0.3f, 0.7f, 0.93f);
    const double painted = bandDifference (canvas, filled, leftWing);
    ASSERT_GT (painted, 3.0) << "the soft paint does not show on the wings";

    // The remove brush, clicked again until its options (the second Fill) show.
    for (int attempt = 0; attempt < 3 && ComponentMap (s.map).find ("fillButton2") == nullptr; ++attempt)
    {
        if (const auto* off = ComponentMap (s.map).find ("brushOffTool"))
            x.click (off->centre());
        s.waitFor ([] (const ComponentMap& m) { return m.find ("fillButton2") != nullptr; }, 10000);
    }
    ASSERT_NE (ComponentMap (s.map).find ("fillButton2"), nullptr) << "the remove brush is not active";

    // ']' four times: the brush grows from 120 to 200 pixels and its size slider shows it.
    x.focus (s.window);
    for (int i = 0; i < 4; ++i)
        x.key (XK_bracketright);
    map = s.waitFor ([] (const ComponentMap& m) {
        const auto* size = innerSlider (m, "manualBrushSizeSlider");
        return size != nullptr && size->text.getDoubleValue() == 200.0;
    }, 10000);
    const auto* size = innerSlider (map, "manualBrushSizeSlider");
    EXPECT_TRUE (size != nullptr && size->text.getDoubleValue() == 200.0) << "']' did not grow the brush";

    // The drag across the left wing, then held: the view shows the stroke before the release.
    const int steps = 40;
    const auto path = [&] (int i) { return at (0.1f + 0.8f * (float) i / (float) steps, 0.45f); };
    x.press (path (0));
    x.pause (80);
    for (int i = 1; i <= steps / 2; ++i)
    {
        x.moveTo (path (i));
        x.pause (40);
    }
    const auto during = viewOnceChanged (s, 0.5 * painted, 30000,
                                         [&] (const juce::Image& now) { return bandDifference (filled, now, leftWing); });
    EXPECT_TRUE (writeReviewPng (during, "soft-paint-window-3-during-drag.png"));
    EXPECT_GT (bandDifference (filled, during, leftWing), 0.5 * painted) << "the view did not change during the drag";
    EXPECT_LT (bandDifference (filled, during, rightWing), 0.5 * painted) << "the stroke ran ahead of the pointer";
    for (int i = steps / 2 + 1; i <= steps; ++i)
    {
        x.moveTo (path (i));
        x.pause (40);
    }
    x.pause (100);
    x.release (path (steps));
    map = s.settle();
    const auto brushed = s.viewShot ("soft-paint-window-4-brushed.png", map);
    // The stroke is kept: the canvas shows again along the whole path, the rest keeps its soft paint.
    for (const auto& wing : { leftWing, rightWing })
        EXPECT_LT (bandDifference (canvas, brushed, wing), 0.5 * bandDifference (canvas, filled, wing)) << "the soft paint stays on the path";
    EXPECT_LT (bandDifference (filled, brushed, farAway), 1.5) << "the stroke reached beyond its path";

    // One Ctrl+Z: the full mask again.
    map = s.undo();
    s.parkPointer();
    const auto undone = s.viewShot ("soft-paint-window.png", map);
    for (const auto& wing : { leftWing, rightWing })
        EXPECT_LT (bandDifference (filled, undone, wing), 0.35 * bandDifference (canvas, filled, wing)) << "Ctrl+Z did not bring the soft paint back";
    map = ComponentMap (s.map);
    EXPECT_NE (map.findText ("ADJUST : Soft Paint"), nullptr) << "the undo went past the stroke";
    // The brush keeps the size the keys gave it.
    const auto* sizeAfter = innerSlider (map, "manualBrushSizeSlider");
    EXPECT_TRUE (sizeAfter != nullptr && sizeAfter->text.getDoubleValue() == 200.0) << "the brush size slider lost its value";

    // A Tratto layer on top: ink lines over the soft paint, its page with the sliders of edge type 6.
    map = s.addLayer (nullptr, "Tratto");
    ASSERT_NE (map.findText ("ADJUST : Tratto"), nullptr) << "no Tratto layer";
    map = s.waitFor ([] (const ComponentMap& m) { return m.findText ("Lost Edges") != nullptr; }, 20000);
    for (const char* caption : { "Stroke Color", "Detail", "Outline Thickness", "Lost Edges" })
        EXPECT_NE (map.findText (caption), nullptr) << caption;
    // The other types' rows fade out and give up their room: four rows from "Stroke Color" to "Lost Edges".
    const auto* colourRow = map.findText ("Stroke Color");
    const auto* lostRow = map.findText ("Lost Edges");
    if (colourRow != nullptr && lostRow != nullptr)
    {
        EXPECT_LT (lostRow->bounds.getY() - colourRow->bounds.getY(), 220) << "hidden rows keep their room";
    }
    EXPECT_NE (map.find ("fillButton1"), nullptr) << "no mask brushes for Tratto";
    s.parkPointer();
    const auto inked = s.viewShot ("tratto-window.png", map);
    // Thin lines at this zoom: a small change over the picture, where the same render changes nothing.
    EXPECT_GT (bandDifference (undone, inked, picture), 0.15) << "no ink lines over the soft paint";

    s.quit();
}

// A Glaze layer from the add-layer menu over an Alla Prima painting: a click on "Glaze Style" "4" lays
// the film with three times wider strokes (the view changes), and one Ctrl+Z brings the first style's
// film back.
TEST (LayerKindsBinary, APersonChangesTheGlazeStyle)
{
    Session s;
    auto map = startWithLayer (s, "Alla Prima");
    ASSERT_NE (map.findText ("ADJUST : Alla Prima"), nullptr) << "no Alla Prima layer";
    map = s.addLayer (nullptr, "Glaze");
    auto& x = *s.display;
    const juce::String title ("ADJUST : Glaze");
    if (map.findText (title) == nullptr)
    {
        s.shot ("glaze-window-0-no-layer.png");
        for (auto& e : map.entries)
            if (e.visible && e.text.isNotEmpty())
                std::printf ("visible: %s '%s'\n", e.name.toRawUTF8(), e.text.toRawUTF8());
    }
    ASSERT_NE (map.findText (title), nullptr) << "no Glaze layer";
    map = s.scrollIntoColumn (map, title, "bristleStyleSegment");
    map = s.waitForIdle (120000);
    s.parkPointer();
    x.pause (500);
    const auto before = s.viewShot ("glaze-window-1-style1.png", map);

    // The segment "4" inside the style row; a click spent while the column still glides is clicked again.
    auto fourth = [] (const ComponentMap& m) -> const ComponentMap::Entry*
    {
        const auto* row = m.find ("bristleStyleSegment");
        if (row == nullptr)
            return nullptr;
        for (auto& e : m.entries)
            if (e.visible && e.text == "4" && row->bounds.contains (e.centre()))
                return &e;
        return nullptr;
    };
    // Another style moves the glaze's flecks: a share of the view's pixels changes, however faint the
    // random glaze is on average.
    const auto glazeRestyled = [] (const juce::Image& a, const juce::Image& b)
    {
        return a.isValid() && changedCapturePixels (a, b) > a.getWidth() * a.getHeight() / 200;
    };
    juce::Image styled;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const auto* segment = fourth (map);
        ASSERT_NE (segment, nullptr) << "no segment 4 in the Glaze Style row";
        x.click (segment->centre());
        s.parkPointer();
        map = s.settle();
        styled = s.viewShot ("glaze-window-2-style4.png", map);
        if (glazeRestyled (before, styled))
            break;
    }
    EXPECT_TRUE (glazeRestyled (before, styled)) << "a click on style 4 did not re-render the glaze";

    expectOneUndoTakesBack (s, before, styled, title, "the style click", "glaze-window-3-undone.png");

    s.quit();
}
