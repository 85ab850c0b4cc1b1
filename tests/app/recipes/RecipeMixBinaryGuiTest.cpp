#include "support/GuiTestSupport.h"
#include "support/BinarySession.h"

// A recipe mix in the real binary: a person Shift-clicks "Randomize Painting", sees "New painting: " and
// the mix's label, gets the recipes' layers as one undo step with their automatic masks made for this
// photo, and takes it back with Ctrl+Z.
using namespace XTestSession;

namespace
{
    int mixes (const ComponentMap& m) { return (int) m.document["recipeMixes"]; }

    juce::String newPaintingText (const ComponentMap& m)
    {
        for (const auto& e : m.entries)
            if (e.visible && e.text.startsWith ("New painting: "))
                return e.text;
        return {};
    }

    bool idle (const ComponentMap& m)
    {
        return m.modal.isEmpty() && m.commandEnabled ("Save Photo...") && m.findText ("Creating new painting...") == nullptr
               && newPaintingText (m).isEmpty();
    }
}

TEST (RecipeMixBinary, ShiftClickMixesRecipesAsOneUndoStep)
{
    BinarySession s;
    ASSERT_TRUE (s.start (true, { "Tolv Velimora Studio", "fruits.jpg" }));
    auto& x = *s.display;
    auto map = s.waitFor ([] (const ComponentMap& m) { return idle (m) && m.find ("randomizeButton") != nullptr; }, 120000);
    ASSERT_NE (map.find ("randomizeButton"), nullptr) << map.summary();
    const auto before = map.layerStack();
    const int positionBefore = map.undoPosition();
    ASSERT_EQ (mixes (map), 0);

    // The Shift-click: the mix's overlay or its label shows within seconds (a click a loaded machine lost
    // is given again); then the mix and its render run to the end. The waits stay well inside the test's
    // time limit, so a failure prints what the window showed.
    juce::String label;
    const auto noteLabel = [&] (const ComponentMap& m) {
        if (label.isEmpty())
            label = newPaintingText (m);
    };
    const auto taken = [&] (const ComponentMap& m) {
        noteLabel (m);
        return mixes (m) > 0 || label.isNotEmpty() || m.findText ("Creating new painting...") != nullptr
               || m.document["mixStatus"].toString().isNotEmpty();
    };
    for (int attempt = 0; attempt < 3 && ! taken (map); ++attempt)
    {
        const int pressesBefore = map.mouseDowns;
        x.clickWith (map.find ("randomizeButton")->centre(), { XK_Shift_L });
        s.waitForPresses (pressesBefore + 1);
        map = s.waitFor (taken, 30000);
    }
    ASSERT_TRUE (taken (map)) << "the Shift-click was not taken\n" << map.summary();
    map = s.waitFor ([&] (const ComponentMap& m) { noteLabel (m); return mixes (m) > 0 && idle (m); }, 300000);
    ASSERT_EQ (mixes (map), 1) << map.summary();
    EXPECT_EQ (map.document["randomPaintings"], juce::var (0)) << "Shift mixes recipes, it does not randomise";
    // "New painting: <base> + <overlay> (NN%)", shown while the mix ran (the regeneration window may take
    // its place before the map is written, so the mix's last status counts too).
    if (label.isEmpty())
        label = map.document["mixStatus"].toString();
    EXPECT_TRUE (label.matchesWildcard ("New painting: * + * (*%)*", false)) << label;
    const auto baseName = label.fromFirstOccurrenceOf ("New painting: ", false, false).upToFirstOccurrenceOf (" + ", false, false);

    const auto mixed = map.layerStack();
    ASSERT_GE (mixed.size(), 4);
    EXPECT_TRUE (mixed[1].startsWith ("CanvasEffectV2:Canvas:")) << mixed.joinIntoString ("\n");
    EXPECT_TRUE (mixed[2].contains (":" + baseName + " / ")) << mixed.joinIntoString ("\n");
    EXPECT_EQ (map.undoPosition(), positionBefore + 1) << "one undo step for the whole mix";
    // Every automatic mask was made for this photo.
    const int photoStamp = (int) map.document["photoStamp"];
    int masked = 0;
    if (auto* layers = map.document["layers"].getArray())
        for (auto& layer : *layers)
            if ((int) layer["maskMode"] != 0)
            {
                ++masked;
                EXPECT_EQ ((int) layer["maskStamp"], photoStamp) << layer["layerName"].toString();
            }
    EXPECT_GT (masked, 0);
    s.shot ("recipes/binary-mix.png");

    // Ctrl+Z brings the stack before the click back.
    x.focus (s.window);
    x.key (XK_z, { XK_Control_L });
    map = s.waitFor ([&] (const ComponentMap& m) { return idle (m) && m.undoPosition() == positionBefore; }, 120000);
    EXPECT_EQ (map.layerStack(), before);
    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
