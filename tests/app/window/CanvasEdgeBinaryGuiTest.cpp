#include "support/CaptureDifference.h"
#include "support/GuiTestSupport.h"
#include "support/BinarySession.h"

#include <algorithm>

// The canvas layer's painted edge in the real binary, driven by XTest only: the Canvas row selected,
// "Oil Study" picked from the "Edge Style" list (its rows show), the placement tool dragging the edge
// box (a preview shows while the pointer is down, the release re-renders with the edge moved), and one
// Ctrl+Z taking the whole drag back.
using namespace XTestSession;

namespace
{
    struct Session : BinarySession
    {
        bool start() { return BinarySession::start (true, { "Tolv Velimora Studio", "fruits.jpg" }); }

        ComponentMap waitForIdle() { return BinarySession::waitForIdle (120000); }

        // After an input that starts a render: its start (or a short wait), then its end.
        ComponentMap afterRender()
        {
            waitFor ([] (const ComponentMap& m) { return ! m.commandEnabled ("Save Photo...") || m.modal.isNotEmpty(); }, 3000);
            display->pause (300);
            auto m = waitForIdle();
            display->pause (800);
            return m;
        }
    };

    // The edge style box itself: the row and its inner box share the name; the inner one comes last.
    const ComponentMap::Entry* edgeStyleBox (const ComponentMap& map)
    {
        const ComponentMap::Entry* found = nullptr;
        for (auto& e : map.entries)
            if (e.visible && e.name == "edgeStyleComboBox")
                found = &e;
        return found;
    }

    juce::String edgeStyleShown (const ComponentMap& map)
    {
        const auto* box = edgeStyleBox (map);
        return box != nullptr ? box->text : juce::String();
    }

    // An Impressionism layer from the add-layer menu (its group, then its entry); the map after its render.
    ComponentMap addImpressionism (Session& s)
    {
        auto& x = *s.display;
        auto map = s.waitFor ([] (const ComponentMap& m) { auto* b = m.find ("addLayerButton"); return b != nullptr && b->enabled; });
        const auto* add = map.find ("addLayerButton");
        if (add == nullptr)
            return map;
        x.click (add->centre());
        for (int attempt = 0; attempt < 3 && map.findMenuEntry ("Impressionism") == nullptr; ++attempt)
        {
            map = s.waitFor ([] (const ComponentMap& m) { return m.findMenuEntry ("Velimora Pro >") != nullptr; }, 10000);
            if (const auto* g = map.findMenuEntry ("Velimora Pro >"))
                x.click (g->centre());
            else
                x.click (add->centre());
            map = s.waitFor ([] (const ComponentMap& m) { return m.findMenuEntry ("Impressionism") != nullptr; }, 10000);
        }
        if (const auto* e = map.findMenuEntry ("Impressionism"))
            x.click (e->centre());
        return s.waitFor ([] (const ComponentMap& m) { return m.findText ("ADJUST : Impressionism") != nullptr && m.modal.isEmpty()
                                                              && m.commandEnabled ("Save Photo..."); }, 120000);
    }

    // The picture's box in a view capture: what differs from the view's grey along the middle row and column.
    juce::Rectangle<int> pictureBox (const juce::Image& view)
    {
        if (! view.isValid())
            return {};
        const auto grey = view.getPixelAt (2, 2);
        const auto differs = [&] (int x, int y) { return view.getPixelAt (x, y) != grey; };
        int left = 0, right = view.getWidth() - 1, top = 0, bottom = view.getHeight() - 1;
        const int cy = view.getHeight() / 2, cx = view.getWidth() / 2;
        while (left < cx && ! differs (left, cy)) ++left;
        while (right > cx && ! differs (right, cy)) --right;
        while (top < cy && ! differs (cx, top)) ++top;
        while (bottom > cy && ! differs (cx, bottom)) --bottom;
        return { left, top, right - left + 1, bottom - top + 1 };
    }

    // Mean difference of two view captures inside a box of the picture (fractions of its size).
    double boxDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> picture, float x0, float y0, float x1, float y1)
    {
        if (! a.isValid() || a.getBounds() != b.getBounds() || picture.isEmpty())
            return 255.0;
        const juce::Rectangle<int> r (picture.getX() + (int) (x0 * picture.getWidth()), picture.getY() + (int) (y0 * picture.getHeight()),
                                      std::max (1, (int) ((x1 - x0) * picture.getWidth())), std::max (1, (int) ((y1 - y0) * picture.getHeight())));
        return meanCaptureDifference (a.getClippedImage (r), b.getClippedImage (r));
    }
}

TEST (CanvasEdgeBinary, APersonPicksOilStudyAndDragsTheEdge)
{
    Session s;
    ASSERT_TRUE (s.start()) << "no window";
    auto& x = *s.display;
    const auto windowBounds = x.boundsOf (s.window);
    auto map = s.waitForIdle();
    ASSERT_TRUE (map.commandEnabled ("Save Photo...")) << "the start-up photo did not open: " << map.summary();
    map = addImpressionism (s);
    ASSERT_NE (map.findText ("ADJUST : Impressionism"), nullptr) << "no painting layer: " << map.summary();

    // The Canvas row selected: its Adjust page shows.
    for (int attempt = 0; attempt < 3 && map.findText ("ADJUST : Canvas") == nullptr; ++attempt)
    {
        const auto* label = map.findText ("Canvas");
        ASSERT_NE (label, nullptr) << map.summary();
        x.click (label->bounds.getPosition() - juce::Point<int> (83, 11) + juce::Point<int> (236, 30));
        map = s.waitFor ([] (const ComponentMap& m) { return m.findText ("ADJUST : Canvas") != nullptr; }, 10000);
    }
    ASSERT_NE (map.findText ("ADJUST : Canvas"), nullptr) << map.summary();
    map = s.waitForIdle();

    // "Edge Style": first "None" (so the edge rows go), then "Oil Study", each picked from the list.
    auto pick = [&] (int index, const char* text)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            auto m = s.waitFor ([] (const ComponentMap& c) { auto* b = edgeStyleBox (c); return b != nullptr && b->enabled; }, 20000);
            const auto* box = edgeStyleBox (m);
            if (box == nullptr)
                return m;
            if (box->text == text)
                return m;
            x.click (box->centre());
            m = s.waitFor ([] (const ComponentMap& c) { return c.menuItems().size() == 3; }, 5000);
            const auto items = m.menuItems();
            if (items.size() == 3)
            {
                x.click (items[(size_t) index]->centre());
                m = s.waitFor ([text] (const ComponentMap& c) { return edgeStyleShown (c) == text; }, 5000);
                if (edgeStyleShown (m) == text)
                    return s.afterRender();
            }
            x.key (XK_Escape);
            x.pause (500);
        }
        return ComponentMap (s.map);
    };
    map = pick (0, "None");
    ASSERT_EQ (edgeStyleShown (map), "None") << map.summary();
    map = s.waitFor ([] (const ComponentMap& m) { return m.find ("generateEdgeButton") == nullptr; }, 10000);
    EXPECT_EQ (map.find ("generateEdgeButton"), nullptr) << "edge rows shown without an edge";
    const auto plain = viewPixels (s.shot ("canvas-edge-window-1-none.png"), windowBounds, map);

    map = pick (2, "Oil Study");
    ASSERT_EQ (edgeStyleShown (map), "Oil Study") << map.summary();
    map = s.waitFor ([] (const ComponentMap& m) { return m.find ("generateEdgeButton") != nullptr && m.find ("strokeSizeSlider") != nullptr; }, 10000);
    for (const char* row : { "generateEdgeButton", "oilStudyGroundStyleComboBox", "oilStudyGroundPicker", "strokeSizeSlider", "canvasBlendSlider" })
        EXPECT_NE (map.find (row), nullptr) << row << " not shown under Oil Study";
    const auto edged = viewPixels (s.shot ("canvas-edge-window-2-oil-study.png"), windowBounds, map);
    const auto picture = pictureBox (plain);
    ASSERT_GT (picture.getWidth(), 100);
    const auto boxDifference = [&picture] (const juce::Image& a, const juce::Image& b, float x0, float y0, float x1, float y1)
    {
        return ::boxDifference (a, b, picture, x0, y0, x1, y1);
    };
    EXPECT_GT (boxDifference (plain, edged, 0.0f, 0.0f, 1.0f, 0.04f), 6.0) << "no bare canvas along the top edge";
    // The painting itself re-renders with the stack: its middle stays close, nothing like the edge.
    EXPECT_LT (boxDifference (plain, edged, 0.3f, 0.3f, 0.7f, 0.7f), boxDifference (plain, edged, 0.0f, 0.0f, 1.0f, 0.04f) * 0.5);

    // The placement tool: pressed in the middle of the picture and dragged right and down.
    map = s.waitFor ([] (const ComponentMap& m) { auto* t = m.find ("placementTool"); return t != nullptr && t->enabled; }, 20000);
    ASSERT_NE (map.find ("placementTool"), nullptr) << "no placement tool in the tool bar: " << map.summary();
    x.click (map.find ("placementTool")->centre());
    x.pause (600);
    const auto* view = map.find ("GenericAppDocument");
    ASSERT_NE (view, nullptr);
    const auto v = view->bounds;
    const juce::Point<int> from (v.getX() + picture.getCentreX(), v.getY() + picture.getCentreY());
    const auto to = from + juce::Point<int> (picture.getWidth() / 12, picture.getHeight() / 14);
    // A press on an unselected box only selects it: a person then drags again. A loaded machine works
    // through the moves late, so the drag is judged by what the window shows: a preview while the pointer
    // is down means the press took the box, and only then must the release re-render.
    const auto renderStarted = [] (const ComponentMap& c) { return ! c.commandEnabled ("Save Photo...") || c.modal.isNotEmpty(); };
    juce::Image dragging;
    bool rendered = false;
    for (int attempt = 0; attempt < 3 && ! rendered; ++attempt)
    {
        s.waitForIdle();
        x.pause (300);
        x.press (from);
        x.pause (150);
        for (int i = 1; i <= 16; ++i)
        {
            x.moveTo (from + (to - from) * i / 16);
            x.pause (60);
        }
        bool previewShown = false;
        for (int look = 0; look < 24 && ! previewShown; ++look)
        {
            x.pause (500);
            dragging = viewPixels (x.capture (s.window), windowBounds, map);
            previewShown = boxDifference (edged, dragging, 0.3f, 0.3f, 0.7f, 0.7f) > 3.0;
        }
        const bool idleWhileDragging = BinarySession::idle (ComponentMap (s.map));
        x.release (to);
        // Without a preview the press only selected; a release the window works through late still gets
        // its time before the next press.
        const auto m = s.waitFor (renderStarted, previewShown ? 60000 : 8000);
        rendered = previewShown && renderStarted (m);
        if (previewShown)
            EXPECT_TRUE (idleWhileDragging) << "a render started while dragging";
        x.pause (300);
    }
    ASSERT_TRUE (rendered) << "the release did not re-render";
    EXPECT_TRUE (writeReviewPng (dragging, "canvas-edge-window-3-dragging.png"));
    // The preview darkens the moved box a little while the pointer is down.
    EXPECT_GT (boxDifference (edged, dragging, 0.3f, 0.3f, 0.7f, 0.7f), 3.0) << "no preview while dragging";
    map = s.waitForIdle();
    x.pause (800);
    const auto moved = viewPixels (s.shot ("canvas-edge-window.png"), windowBounds, map);
    EXPECT_LT (boxDifference (edged, moved, 0.35f, 0.35f, 0.65f, 0.65f), boxDifference (edged, dragging, 0.35f, 0.35f, 0.65f, 0.65f) * 0.5)
        << "the preview stayed after the release";
    EXPECT_GT (boxDifference (edged, moved, 0.0f, 0.2f, 0.07f, 0.8f), 6.0) << "the left edge did not move";

    // One Ctrl+Z takes the whole drag back: the Oil Study edge where it was. A key a loaded machine lost
    // (the undo history has not stepped back) is pressed again; a render too quick to be seen is no reason to.
    const int movedPosition = ComponentMap (s.map).undoPosition();
    for (int attempt = 0; attempt < 3 && ComponentMap (s.map).undoPosition() >= movedPosition; ++attempt)
    {
        x.focus (s.window);
        x.key (XK_z, { XK_Control_L });
        s.waitFor ([movedPosition] (const ComponentMap& c) { return c.undoPosition() < movedPosition; }, 8000);
    }
    map = s.waitFor ([movedPosition] (const ComponentMap& c) { return BinarySession::idle (c) && c.undoPosition() < movedPosition; }, 60000);
    ASSERT_EQ (map.undoPosition(), movedPosition - 1) << "Ctrl+Z did not take one step back: " << map.summary();
    x.pause (800);
    const auto undone = viewPixels (x.capture (s.window), windowBounds, map);
    EXPECT_LT (boxDifference (edged, undone, 0.0f, 0.2f, 0.07f, 0.8f), boxDifference (edged, moved, 0.0f, 0.2f, 0.07f, 0.8f) * 0.3)
        << "Ctrl+Z did not put the edge back";
    EXPECT_EQ (edgeStyleShown (ComponentMap (s.map)), "Oil Study") << "one Ctrl+Z went past the drag";

    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
