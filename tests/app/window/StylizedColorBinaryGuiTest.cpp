#include "support/CaptureDifference.h"
#include "support/BinarySession.h"

// Stylized Color in the real binary, driven by XTest only. The kind has no add-layer entry: a person
// adds it as an FX of an Impressionism layer with the add-FX button, picks "Color Wash" in "Color
// Mode", then "Custom Color Palette" and a new palette with the picker's reset button; the painting
// changes at each step.
using namespace XTestSession;

namespace
{
    const juce::String title ("ADJUST : Stylized Color");
    constexpr int modeCount = 8;

    int renders (const ComponentMap& m) { return m.document.isObject() ? (int) m.document["renders"] : 0; }

    // The add-FX call-out's entry of that caption.
    const ComponentMap::Entry* fxEntry (const ComponentMap& m, const juce::String& caption)
    {
        for (auto& e : m.entries)
            if (e.visible && e.name.startsWith ("gSubLayerEffectRegistryLabel") && e.text == caption)
                return &e;
        return nullptr;
    }

    // The colour-mode box itself: the row and its inner box share the name; the inner one comes last.
    const ComponentMap::Entry* modeBox (const ComponentMap& m)
    {
        const ComponentMap::Entry* found = nullptr;
        for (auto& e : m.entries)
            if (e.visible && e.name == "stylizedColorMode")
                found = &e;
        return found;
    }

    juce::String modeShown (const ComponentMap& m)
    {
        const auto* box = modeBox (m);
        return box != nullptr ? box->text : juce::String();
    }

    // The palette picker, unless its row is hidden (a layout fades a hidden row out).
    const ComponentMap::Entry* palettePicker (const ComponentMap& m)
    {
        const auto* picker = m.find ("stylizedPalette");
        return picker != nullptr && picker->alpha > 0.0f ? picker : nullptr;
    }

    // The palette picker's reset button.
    const ComponentMap::Entry* paletteReset (const ComponentMap& m)
    {
        const auto* picker = palettePicker (m);
        if (picker == nullptr)
            return nullptr;
        for (auto& e : m.entries)
            if (e.visible && e.name == "resetToolButton" && picker->bounds.contains (e.centre()))
                return &e;
        return nullptr;
    }

    // A share of the view's pixels changed: the painting was made again in other colours.
    bool repainted (const juce::Image& a, const juce::Image& b)
    {
        return a.isValid() && b.isValid() && changedCapturePixels (a, b) > a.getWidth() * a.getHeight() / 20;
    }
}

TEST (StylizedColorBinary, APersonAddsStylizedColorAndPicksAModeAndAPalette)
{
    BinarySession s;
    ASSERT_TRUE (s.start (true, { "Tolv Velimora Studio", "fruits.jpg" })) << "no window";
    auto& x = *s.display;
    const auto windowBounds = x.boundsOf (s.window);
    auto map = s.waitForIdle();
    ASSERT_TRUE (map.commandEnabled ("Save Photo...")) << "the start-up photo did not open: " << map.summary();
    map = s.addLayer ("Velimora Pro >", "Impressionism");
    ASSERT_NE (map.findText ("ADJUST : Impressionism"), nullptr) << map.summary();

    // The add-FX call-out, then its "Stylized Color" entry; a click a loaded machine lost is given again.
    map = s.waitFor ([] (const ComponentMap& m) { auto* b = m.find ("addSubLayerButton"); return b != nullptr && b->enabled && BinarySession::idle (m); });
    for (int attempt = 0; attempt < 3 && map.findText (title) == nullptr; ++attempt)
    {
        if (fxEntry (map, "Stylized Color") == nullptr)
        {
            const auto* add = map.find ("addSubLayerButton");
            ASSERT_NE (add, nullptr) << map.summary();
            x.click (add->centre());
            map = s.waitFor ([] (const ComponentMap& m) { return fxEntry (m, "Stylized Color") != nullptr; }, 10000);
        }
        if (const auto* entry = fxEntry (map, "Stylized Color"))
            x.click (entry->centre());
        map = s.waitFor ([] (const ComponentMap& m) { return m.findText (title) != nullptr; }, 15000);
    }
    ASSERT_NE (map.findText (title), nullptr) << "no Stylized Color page: " << map.summary();
    map = s.waitForIdle();
    const auto stack = map.layerStack();
    EXPECT_TRUE (std::any_of (stack.begin(), stack.end(), [] (const juce::String& layer)
                              { return layer.startsWith ("Impressionism:") && layer.endsWith (":1"); }))
        << "the FX is not on the Impressionism layer: " << stack.joinIntoString (", ");
    EXPECT_EQ (modeShown (map), "Original");
    const auto original = viewPixels (s.shot ("stylized-color-window-1-original.png"), windowBounds, map);

    // A choice from the "Color Mode" list (the box clicked again if the list did not open), then its render.
    auto pick = [&] (int index, const char* text)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            auto m = s.waitFor ([] (const ComponentMap& c) { auto* b = modeBox (c); return b != nullptr && b->enabled && BinarySession::idle (c); });
            const auto* box = modeBox (m);
            if (box == nullptr || box->text == text)
                return m;
            const int rendered = renders (m);
            x.click (box->centre());
            m = s.waitFor ([] (const ComponentMap& c) { return (int) c.menuItems().size() == modeCount; }, 5000);
            const auto items = m.menuItems();
            if ((int) items.size() == modeCount)
            {
                x.click (items[(size_t) index]->centre());
                m = s.waitFor ([text] (const ComponentMap& c) { return modeShown (c) == text; }, 5000);
                if (modeShown (m) == text)
                    return s.waitFor ([rendered] (const ComponentMap& c) { return BinarySession::idle (c) && renders (c) > rendered; }, 120000);
            }
            x.key (XK_Escape);
            x.pause (500);
        }
        return ComponentMap (s.map);
    };

    map = pick (3, "Color Wash");
    ASSERT_EQ (modeShown (map), "Color Wash") << map.summary();
    const auto washed = viewPixels (s.shot ("stylized-color-window-2-color-wash.png"), windowBounds, map);
    EXPECT_TRUE (repainted (original, washed)) << "Color Wash left the painting as it was";
    EXPECT_EQ (palettePicker (map), nullptr) << "the palette picker shows outside the palette modes";

    // The custom palette, then a new one from the picker's reset button.
    map = pick (7, "Custom Color Palette");
    ASSERT_EQ (modeShown (map), "Custom Color Palette") << map.summary();
    map = s.waitFor ([] (const ComponentMap& m) { return paletteReset (m) != nullptr; }, 10000);
    map = s.scrollIntoColumn (map, title, "stylizedPalette");
    const auto custom = viewPixels (s.shot ("stylized-color-window-3-custom-palette.png"), windowBounds, map);
    EXPECT_TRUE (repainted (washed, custom)) << "the custom palette left the painting as it was";

    // The click, again if no render followed it (the undo position stops at the history's five slots).
    const int rendered = renders (map);
    for (int attempt = 0; attempt < 3 && renders (map) == rendered; ++attempt)
    {
        const auto* reset = paletteReset (map);
        ASSERT_NE (reset, nullptr) << map.summary();
        x.click (reset->centre());
        map = s.waitFor ([&] (const ComponentMap& m) { return renders (m) > rendered || ! BinarySession::idle (m); }, 20000);
        map = s.waitFor ([&] (const ComponentMap& m) { return BinarySession::idle (m); }, 120000);
    }
    EXPECT_GT (renders (map), rendered) << "no render after the reset button";
    EXPECT_TRUE (map.modal.isEmpty()) << "the reset asked before making a new palette: " << map.modal;
    const auto newPalette = viewPixels (s.shot ("stylized-color-window-4-new-palette.png"), windowBounds, map);
    EXPECT_TRUE (repainted (custom, newPalette)) << "a new palette left the painting as it was";
    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
