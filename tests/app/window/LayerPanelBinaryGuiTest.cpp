#include "support/GuiTestSupport.h"
#include "support/BinarySession.h"

// The layer panel in the real binary, driven by XTest only: three painting layers made with the add
// and duplicate buttons, one renamed by typing, one hidden by its dot, the top row dragged below the
// canvas row, one removed and brought back with Ctrl+Z, and Ctrl+A selecting every layer.
using namespace XTestSession;

namespace
{
    struct Session : BinarySession
    {
        bool start() { return BinarySession::start (true, { "fruits.jpg" }); }

        ComponentMap waitForIdle (int timeoutMs = 120000) { return BinarySession::waitForIdle (timeoutMs); }

        ComponentMap waitForText (const juce::String& text, int timeoutMs = 20000)
        {
            return waitFor ([text] (const ComponentMap& m) { return m.findText (text) != nullptr; }, timeoutMs);
        }

        // Clicks the popover menu's entry of that text once it shows.
        bool clickMenuEntry (const juce::String& text)
        {
            const auto m = waitFor ([text] (const ComponentMap& c) { return c.findMenuEntry (text) != nullptr; }, 20000);
            const auto* entry = m.findMenuEntry (text);
            if (entry == nullptr)
                return false;
            display->click (entry->centre());
            return true;
        }

        // Waits until a layer row of that name shows, or no longer does.
        ComponentMap waitForRow (const juce::String& name, bool shows, int timeoutMs = 20000);

        // Clicks the named button until the text shows (a click during a render's end may be lost, and a
        // person clicks again).
        bool clickNamedFor (const juce::String& name, const juce::String& text)
        {
            for (int attempt = 0; attempt < 3; ++attempt)
            {
                const int pressesBefore = presses();
                if (! clickNamed (name))
                    return false;
                waitForPresses (pressesBefore + 1);
                if (waitForText (text, 15000).findText (text) != nullptr)
                    return true;
            }
            return false;
        }

        bool clickNamed (const juce::String& name)
        {
            const auto m = waitFor ([name] (const ComponentMap& c) { auto* b = c.find (name); return b != nullptr && b->enabled; }, 20000);
            const auto* button = m.find (name);
            if (button == nullptr)
                return false;
            display->click (button->centre());
            return true;
        }
    };

    const ComponentMap::Entry* layerRow (const ComponentMap& map, const juce::String& name)
    {
        return map.findLayerRow (name);
    }

    ComponentMap Session::waitForRow (const juce::String& name, bool shows, int timeoutMs)
    {
        return waitFor ([name, shows] (const ComponentMap& m) { return (layerRow (m, name) != nullptr) == shows; }, timeoutMs);
    }

    // A layer row's top-left corner on the screen, from its name label (placed at (83, 11) in the row).
    std::optional<juce::Point<int>> rowOrigin (const ComponentMap& map, const juce::String& layerName)
    {
        if (const auto* label = layerRow (map, layerName))
            return label->bounds.getPosition() - juce::Point<int> (83, 11);
        return std::nullopt;
    }

    // The layer names from the top row down, by their labels' heights on the screen.
    juce::StringArray namesTopDown (const ComponentMap& map, const juce::StringArray& names)
    {
        std::vector<std::pair<int, juce::String>> found;
        for (auto& name : names)
            if (const auto* label = layerRow (map, name))
                found.push_back ({ label->bounds.getY(), name });
        std::sort (found.begin(), found.end());
        juce::StringArray order;
        for (auto& f : found)
            order.add (f.second);
        return order;
    }


    int renders (const ComponentMap& map)
    {
        return map.document.isObject() ? (int) map.document["renders"] : 0;
    }

    bool looksSelected (const juce::Image& shot, juce::Point<int> inShot)
    {
        const auto c = shot.getPixelAt (inShot.x, inShot.y);
        return c.getBlue() > c.getRed() + 25;
    }
}

TEST (LayerPanelBinary, APersonBuildsReordersRenamesHidesAndRemovesLayers)
{
    Session s;
    ASSERT_TRUE (s.start()) << "no window";
    auto& x = *s.display;
    const auto windowBounds = x.boundsOf (s.window);
    auto map = s.waitForIdle();
    ASSERT_TRUE (map.commandEnabled ("Save Photo...")) << "the start-up photo did not open";

    // The splitter under the layer panel dragged down: room for every row.
    {
        const auto* scroller = map.find ("ImageListScroller");
        ASSERT_NE (scroller, nullptr);
        const juce::Point<int> bar (scroller->bounds.getCentreX(), scroller->bounds.getBottom() + 5);
        x.drag (bar, bar + juce::Point<int> (0, 260));
        map = ComponentMap (s.map);
    }

    // One Alla Prima layer from the add-layer popover.
    ASSERT_TRUE (s.clickNamedFor ("addLayerButton", "Velimora Pro >"));
    ASSERT_TRUE (s.clickMenuEntry ("Velimora Pro >"));
    ASSERT_TRUE (s.clickMenuEntry ("Alla Prima"));
    map = s.waitFor ([] (const ComponentMap& m) { return m.findText ("ADJUST : Alla Prima") != nullptr && m.modal.isEmpty()
                                                         && m.commandEnabled ("Save Photo..."); }, 120000);
    ASSERT_NE (map.findText ("ADJUST : Alla Prima"), nullptr);

    // Duplicate twice from the duplicate button: three painting layers.
    for (auto* copy : { "Alla Prima copy", "Alla Prima copy copy" })
    {
        ASSERT_TRUE (s.clickNamedFor ("duplicateLayerButton", "Duplicate Layer"));
        ASSERT_TRUE (s.clickMenuEntry ("Duplicate Layer"));
        map = s.waitForRow (copy, true, 90000);
        if (layerRow (map, copy) == nullptr)
            s.shot ("layer-panel-no-copy.png");
        ASSERT_NE (layerRow (map, copy), nullptr) << copy << ": " << map.summary();
        map = s.waitForIdle();
        x.pause (400);
    }
    map = ComponentMap (s.map);
    const juce::StringArray all { "Alla Prima", "Alla Prima copy", "Alla Prima copy copy", "Sky Glaze", "Canvas" };
    EXPECT_EQ (namesTopDown (map, all).joinIntoString (","), "Alla Prima copy copy,Alla Prima copy,Alla Prima,Canvas");

    // The selected top layer renamed: a click on its name, typing, Return.
    {
        const auto* name = layerRow (map, "Alla Prima copy copy");
        ASSERT_NE (name, nullptr);
        x.click (name->centre());
        x.pause (400);
        x.type ("Sky Glaze");
        x.key (XK_Return);
        map = s.waitForRow ("Sky Glaze", true, 10000);
        EXPECT_NE (layerRow (map, "Sky Glaze"), nullptr) << "the name did not change";
    }

    // "Alla Prima copy" hidden by its dot.
    {
        const auto origin = rowOrigin (map, "Alla Prima copy");
        ASSERT_TRUE (origin.has_value());
        // Its render has started and ended before the next press: a render ending during a drag rebuilds
        // the rows under the pointer.
        const int rendersBefore = renders (ComponentMap (s.map));
        x.click (*origin + juce::Point<int> (16, 21));
        s.waitFor ([rendersBefore] (const ComponentMap& m) { return renders (m) > rendersBefore; }, 20000);
        map = s.waitForIdle();
    }

    // The top row dragged below the canvas row; the canvas returns to the bottom.
    {
        const auto top = rowOrigin (map, "Sky Glaze");
        const auto canvas = rowOrigin (map, "Canvas");
        ASSERT_TRUE (top.has_value() && canvas.has_value());
        // Pressed on the grip dots at the top of the band, held, nudged, then pulled down.
        const int rendersBefore = renders (ComponentMap (s.map));
        const auto from = *top + juce::Point<int> (128, 5);
        const auto to = juce::Point<int> (from.x, canvas->y + 41 + 12);
        // The drop renders the painting again (a fast render may end between two readings of the map); a
        // drop a loaded machine lost renders nothing, and a person drags the row again.
        ComponentMap rendered = ComponentMap (s.map);
        for (int attempt = 0; attempt < 2 && renders (rendered) <= rendersBefore; ++attempt)
        {
            const auto grip = attempt == 0 ? from : rowOrigin (ComponentMap (s.map), "Sky Glaze").value_or (*top) + juce::Point<int> (128, 5);
            x.press (grip);
            x.pause (1000);
            x.moveTo (grip + juce::Point<int> (0, 3));
            x.pause (200);
            for (int i = 1; i <= 16; ++i)
            {
                x.moveTo (grip + (to - grip) * i / 16);
                x.pause (40);
            }
            x.pause (100);
            x.release (to);
            rendered = s.waitFor ([rendersBefore] (const ComponentMap& m) { return renders (m) > rendersBefore; }, attempt == 0 ? 30000 : 60000);
        }
        EXPECT_GT (renders (rendered), rendersBefore) << "the drop did not re-render";
        map = s.waitForIdle();
        x.pause (600);
        map = ComponentMap (s.map);
        EXPECT_EQ (namesTopDown (map, all).joinIntoString (","), "Alla Prima copy,Alla Prima,Sky Glaze,Canvas");
        const auto* lock = map.find ("backgroundLock");
        const auto* skyGlaze = layerRow (map, "Sky Glaze");
        ASSERT_TRUE (lock != nullptr && skyGlaze != nullptr);
        EXPECT_GT (lock->bounds.getY(), skyGlaze->bounds.getBottom()) << "the canvas row is not at the bottom";
    }

    // The stack at a glance.
    const auto panel = map.layerPanelArea();
    ASSERT_FALSE (panel.isEmpty());
    const auto shot = x.capture (s.window);
    EXPECT_TRUE (writeReviewPng (shot.getClippedImage (panel.translated (-windowBounds.getX(), -windowBounds.getY())), "layer-panel.png"));

    // "Alla Prima" selected and removed with the remove button, then Ctrl+Z brings it back.
    {
        // The row clicked, then the remove button; again if a busy machine lost either click.
        for (int attempt = 0; attempt < 3 && layerRow (map, "Alla Prima") != nullptr; ++attempt)
        {
            const auto origin = rowOrigin (map, "Alla Prima");
            ASSERT_TRUE (origin.has_value());
            const int pressesBefore = s.presses();
            x.click (*origin + juce::Point<int> (236, 30));
            x.pause (600);
            ASSERT_TRUE (s.clickNamed ("removeLayerButton"));
            // Both clicks reach the application before the row is looked for: a row read again while
            // they wait in the queue would be removed twice, the second time another layer's.
            s.waitForPresses (pressesBefore + 2);
            map = s.waitForRow ("Alla Prima", false, 20000);
            // The rows follow the removal's render: only a row still there once it has ended was missed.
            s.waitForIdle();
            x.pause (600);
            map = ComponentMap (s.map);
        }
        if (layerRow (map, "Alla Prima") != nullptr)
            s.shot ("layer-panel-not-removed.png");
        EXPECT_EQ (layerRow (map, "Alla Prima"), nullptr) << "not removed: " << map.summary();
        // The rows settle after the removal's render; they are read once they have.
        const auto rowsRead = [&all] (const char* expected)
        {
            return [&all, expected] (const ComponentMap& m) { return namesTopDown (m, all).joinIntoString (",") == expected; };
        };
        map = s.waitForIdle();
        map = s.waitFor (rowsRead ("Alla Prima copy,Sky Glaze,Canvas"), 20000);
        EXPECT_EQ (namesTopDown (map, all).joinIntoString (","), "Alla Prima copy,Sky Glaze,Canvas");
        // Ctrl+Z, and once more if a loaded machine lost the key: nothing came back within 30 s.
        for (int attempt = 0; attempt < 2 && layerRow (map, "Alla Prima") == nullptr; ++attempt)
        {
            x.focus (s.window);
            x.key (XK_z, { XK_Control_L });
            map = s.waitForRow ("Alla Prima", true, 30000);
        }
        map = s.waitForIdle();
        map = s.waitFor (rowsRead ("Alla Prima copy,Alla Prima,Sky Glaze,Canvas"), 20000);
        const auto undone = namesTopDown (map, all).joinIntoString (",");
        if (undone != "Alla Prima copy,Alla Prima,Sky Glaze,Canvas")
            s.shot ("layer-panel-not-undone.png");
        EXPECT_EQ (undone, "Alla Prima copy,Alla Prima,Sky Glaze,Canvas") << "undo: " << map.summary();
    }

    // Ctrl+A selects every layer: every row's band turns turquoise.
    {
        x.focus (s.window);
        x.key (XK_a, { XK_Control_L });
        x.pause (800);
        map = ComponentMap (s.map);
        const auto after = x.capture (s.window);
        for (auto& name : { "Alla Prima copy", "Alla Prima", "Sky Glaze", "Canvas" })
        {
            const auto origin = rowOrigin (map, name);
            ASSERT_TRUE (origin.has_value()) << name;
            EXPECT_TRUE (looksSelected (after, *origin + juce::Point<int> (236, 36) - windowBounds.getPosition())) << name;
        }
        writeReviewPng (after.getClippedImage (panel.translated (-windowBounds.getX(), -windowBounds.getY())), "layer-panel-all-selected.png");
    }

    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
