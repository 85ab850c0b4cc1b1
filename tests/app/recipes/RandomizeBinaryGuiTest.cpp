#include "support/GuiTestSupport.h"
#include "support/BinarySession.h"

// Randomize Painting in the real binary: a person clicks "Randomize Painting" on the top bar, sees
// "Rendering...", gets a new painting as one undo step, takes it back with Ctrl+Z and clicks again for
// another painting.
using namespace XTestSession;

namespace
{
    int paintings (const ComponentMap& m) { return (int) m.document["randomPaintings"]; }
    bool idle (const ComponentMap& m) { return m.modal.isEmpty() && m.commandEnabled ("Save Photo...") && m.findText ("Rendering...") == nullptr; }
}

TEST (RandomizeBinary, OneClickPaintsOneUndoStepAndCtrlZTakesItBack)
{
    BinarySession s;
    ASSERT_TRUE (s.start (true, { "Tolv Velimora Studio", "fruits.jpg" }));
    auto& x = *s.display;
    auto map = s.waitFor ([] (const ComponentMap& m) { return idle (m) && m.find ("randomizeButton") != nullptr; }, 180000);
    ASSERT_NE (map.find ("randomizeButton"), nullptr) << map.summary();
    const auto before = map.layerStack();
    const int positionBefore = map.undoPosition();
    ASSERT_EQ (paintings (map), 0);

    // The click (again if a busy machine lost it): "Rendering..." shows, then the new painting renders.
    bool sawRendering = false;
    for (int attempt = 0; attempt < 3 && paintings (map) == 0; ++attempt)
    {
        x.click (map.find ("randomizeButton")->centre());
        map = s.waitFor ([&] (const ComponentMap& m) {
            sawRendering = sawRendering || m.findText ("Rendering...") != nullptr;
            return paintings (m) > 0 && idle (m);
        }, 180000);
    }
    ASSERT_EQ (paintings (map), 1) << map.summary();
    EXPECT_TRUE (sawRendering);
    const auto first = map.layerStack();
    EXPECT_NE (first, before);
    ASSERT_GE (first.size(), 3);
    EXPECT_TRUE (first[1].startsWith ("CanvasEffectV2")) << first.joinIntoString ("\n");
    EXPECT_EQ (map.undoPosition(), positionBefore + 1) << "one undo step for the whole painting";
    s.shot ("randomize/binary-first-painting.png");

    // Ctrl+Z brings the stack before the click back.
    x.focus (s.window);
    x.key (XK_z, { XK_Control_L });
    map = s.waitFor ([&] (const ComponentMap& m) { return idle (m) && m.undoPosition() == positionBefore; }, 120000);
    EXPECT_EQ (map.layerStack(), before);

    // A second click gives another painting.
    for (int attempt = 0; attempt < 3 && paintings (map) < 2; ++attempt)
    {
        if (const auto* button = map.find ("randomizeButton"))
            x.click (button->centre());
        map = s.waitFor ([] (const ComponentMap& m) { return paintings (m) >= 2 && idle (m); }, 180000);
    }
    ASSERT_EQ (paintings (map), 2) << map.summary();
    EXPECT_NE (map.layerStack(), before);
    EXPECT_EQ (map.undoPosition(), positionBefore + 1);
    s.shot ("randomize/binary-second-painting.png");
    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
