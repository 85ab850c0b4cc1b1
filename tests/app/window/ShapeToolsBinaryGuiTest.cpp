#include "support/CaptureDifference.h"
#include "support/GuiTestSupport.h"
#include "support/MainWindowRoad.h"

#include <cmath>

// The light and detail-ellipse tools of a painting layer, with the real binary on a display of the
// test's own: the tool bar and option panels found through the component map, the view's picture found
// in a capture, every press and drag given by XTest.
using namespace MainWindowRoad;

namespace
{
    // The view's picture in screen coordinates, from a capture of the view.
    juce::Rectangle<int> pictureOnScreen (const ComponentMap& map, const juce::Image& view)
    {
        const auto* document = map.find ("GenericAppDocument");
        const auto picture = pictureIn (view);
        if (document == nullptr || picture.isEmpty())
            return {};
        return picture + document->bounds.getPosition();
    }

    // A point of the picture given as fractions of its size.
    juce::Point<int> at (const juce::Rectangle<int>& picture, float fx, float fy)
    {
        return { picture.getX() + juce::roundToInt (fx * (float) picture.getWidth()),
                 picture.getY() + juce::roundToInt (fy * (float) picture.getHeight()) };
    }

    // The tool bar's button clicked, again while a loaded machine spent the click, until the map shows
    // the tool's state.
    template <typename Condition>
    ComponentMap chooseTool (Session& s, const juce::String& button, Condition active)
    {
        auto map = ComponentMap (s.map);
        for (int attempt = 0; attempt < 3 && ! active (map); ++attempt)
        {
            if (const auto* tool = map.find (button))
                s.display->click (tool->centre());
            map = s.waitFor (active, 10000);
        }
        s.parkPointer();
        return map;
    }

    // The detail ellipses the first layer of the class holds, as the map's document reports them.
    int ellipsesOf (const ComponentMap& map, const juce::String& className)
    {
        if (const auto* layers = map.document["layers"].getArray())
            for (const auto& layer : *layers)
                if (layer["class"].toString() == className)
                    return (int) layer["ellipses"];
        return -1;
    }

    int undoPositionOf (const ComponentMap& map) { return (int) map.document["undoPosition"]; }

    // Changed pixels of two captures inside an area of both.
    int changedIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        return changedCapturePixels (a.getClippedImage (area), b.getClippedImage (area));
    }

    // Relit paint: a share of the area's pixels changes, however subtle the light is on average.
    bool relit (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        return a.isValid() && b.isValid() && ! area.isEmpty() && changedIn (a, b, area) > area.getWidth() * area.getHeight() / 200;
    }
}

// A Macchia layer lit from the upper left: the light tool's handle (hidden, where the light stands)
// dragged half way to the right horizon lights the dabs from the right, and one Ctrl+Z takes the drag
// back.
TEST (ShapeToolsBinary, APersonDragsTheLightOfAMacchiaLayer)
{
    Session s;
    auto map = startWithLayer (s, "Macchia");
    ASSERT_NE (s.window, 0u) << "no window";
    const juce::String title ("ADJUST : Macchia");
    ASSERT_NE (map.findText (title), nullptr) << "no Macchia layer";

    // The light tool: the brush's options leave the tool bar.
    ASSERT_NE (map.findText ("Brush Size:"), nullptr) << "no brush options to begin with";
    map = chooseTool (s, "lightTool", [] (const ComponentMap& m) { return m.findText ("Brush Size:") == nullptr; });
    ASSERT_EQ (map.findText ("Brush Size:"), nullptr) << "the light tool is not active";
    map = s.settle();
    const auto before = s.viewShot ("light-tool-window-1-upper-left.png", map);
    const auto picture = pictureOnScreen (map, before);
    ASSERT_GT (picture.getWidth(), 100) << "no picture in the view";
    // The lower left quarter of the picture (in the view), far from the handle before and after.
    const auto inView = pictureIn (before);
    const auto lowerLeft = inView.withTrimmedRight (inView.getWidth() / 2).withTrimmedTop (inView.getHeight() / 2);

    // A new layer's light stands at azimuth -3/8 turn, elevation 1/2: its handle lies towards the upper
    // left corner, at about 0.15 of the picture's width and height. Half way to the right horizon is
    // at 0.85 across, halfway down.
    juce::Image lit;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        s.display->drag (at (picture, 0.1464f, 0.1464f), at (picture, 0.8536f, 0.5f), 16);
        s.parkPointer();
        map = s.settle();
        lit = s.viewShot ("light-tool-window-2-from-the-right.png", map);
        if (relit (before, lit, lowerLeft))
            break;
    }
    EXPECT_TRUE (relit (before, lit, lowerLeft)) << "the light's drag did not relight the paint";

    expectOneUndoTakesBack (s, before, lit, title, "the light's drag", "light-tool-window-3-undone.png");

    s.quit();
}

// A Macchia layer's detail ellipse: the ellipse tool chosen, "+" puts the default ellipse (a fifth of the
// picture's size each way, round its centre) in the view; its right handle dragged out widens it, and one
// Ctrl+Z takes the drag back.
TEST (ShapeToolsBinary, APersonPlacesAndWidensADetailEllipse)
{
    Session s;
    auto map = startWithLayer (s, "Macchia");
    ASSERT_NE (s.window, 0u) << "no window";
    const juce::String title ("ADJUST : Macchia");
    ASSERT_NE (map.findText (title), nullptr) << "no Macchia layer";
    ASSERT_EQ (ellipsesOf (map, "Macchia"), 0) << "the layer starts with an ellipse";

    map = chooseTool (s, "ellipseTool", [] (const ComponentMap& m) {
        return m.document["activeTool"].toString() == "ellipseTool" && m.find ("addEllipseTool") != nullptr;
    });
    ASSERT_EQ (map.document["activeTool"].toString(), "ellipseTool") << "the ellipse tool is not active";
    ASSERT_NE (map.find ("addEllipseTool"), nullptr) << "no \"+\" in the ellipse tool's options";
    map = s.settle();
    const auto before = s.viewShot ("ellipse-tool-window-1-chosen.png", map);
    const auto picture = pictureOnScreen (map, before);
    ASSERT_GT (picture.getWidth(), 100) << "no picture in the view";
    const auto inView = pictureIn (before);
    const auto fraction = [&inView] (float x0, float y0, float x1, float y1) {
        return juce::Rectangle<int>::leftTopRightBottom (inView.getX() + juce::roundToInt (x0 * (float) inView.getWidth()),
                                                          inView.getY() + juce::roundToInt (y0 * (float) inView.getHeight()),
                                                          inView.getX() + juce::roundToInt (x1 * (float) inView.getWidth()),
                                                          inView.getY() + juce::roundToInt (y1 * (float) inView.getHeight()));
    };
    // The default ellipse and its handles lie within the middle of the picture; the widened one reaches
    // out to 0.85 across.
    const auto middle = fraction (0.25f, 0.25f, 0.75f, 0.75f);
    const auto outside = fraction (0.0f, 0.0f, 0.2f, 1.0f);
    const auto rightEdge = fraction (0.78f, 0.35f, 0.92f, 0.65f);

    // "+", again while a loaded machine spent the click, until the layer holds the ellipse.
    for (int attempt = 0; attempt < 3 && ellipsesOf (map, "Macchia") < 1; ++attempt)
    {
        if (const auto* add = map.find ("addEllipseTool"))
            s.display->click (add->centre());
        map = s.waitFor ([] (const ComponentMap& m) { return ellipsesOf (m, "Macchia") >= 1; }, 10000);
    }
    s.parkPointer();
    ASSERT_EQ (ellipsesOf (map, "Macchia"), 1) << "\"+\" added no ellipse";
    map = s.settle();
    const auto added = s.viewShot ("ellipse-tool-window-2-added.png", map);
    EXPECT_GT (changedIn (before, added, middle), middle.getWidth() * 2) << "the ellipse does not show in the view";
    EXPECT_LT (changedIn (before, added, outside), outside.getWidth() * outside.getHeight() / 100) << "the view changed away from the ellipse";

    // The right handle (handle 1, at 0.7 across on the middle line, the angle being small) dragged to
    // 0.85 across; dragged again while a loaded machine lost the drag (no new undo step).
    const int undoBefore = undoPositionOf (map);
    juce::Image widened;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        s.display->drag (at (picture, 0.7f, 0.5f), at (picture, 0.85f, 0.5f), 16);
        s.parkPointer();
        map = s.settle();
        if (undoPositionOf (map) != undoBefore)
            break;
    }
    EXPECT_EQ (undoPositionOf (map), undoBefore + 1) << "the handle's drag was not one undo step";
    widened = s.viewShot ("ellipse-tool-window-3-widened.png", map);
    EXPECT_GT (changedIn (added, widened, rightEdge), rightEdge.getHeight()) << "the ellipse did not widen to the right";

    map = expectOneUndoTakesBack (s, added, widened, title, "the handle's drag", "ellipse-tool-window-4-undone.png");
    EXPECT_EQ (ellipsesOf (map, "Macchia"), 1) << "the undo took the ellipse away, not its drag";

    s.quit();
}
