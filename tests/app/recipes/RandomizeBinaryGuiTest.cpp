#include "support/GuiTestSupport.h"
#include "support/BinarySession.h"

#include <algorithm>

// Randomize Painting in the real binary: a person clicks "Randomize Painting" on the top bar, sees
// "Rendering...", gets a new painting as one undo step, takes it back with Ctrl+Z and clicks again for
// another painting. The waits add up to well under the test's time-out, so a stuck step reports.
using namespace XTestSession;

namespace
{
    int paintings (const ComponentMap& m) { return (int) m.document["randomPaintings"]; }
    int renders (const ComponentMap& m) { return (int) m.document["renders"]; }
    bool idle (const ComponentMap& m) { return m.modal.isEmpty() && m.commandEnabled ("Save Photo...") && m.findText ("Rendering...") == nullptr; }

    // The stack with every stroke layer's seed and size: two paintings with the same layer names differ here.
    juce::StringArray painting (const ComponentMap& m)
    {
        auto lines = m.layerStack();
        if (auto* layers = m.document["layers"].getArray())
            for (int i = 0; i < layers->size() && i < lines.size(); ++i)
                lines.getReference (i) << ":" << (*layers)[i]["strokeSeed"].toString() << ":" << (*layers)[i]["strokeSize"].toString();
        return lines;
    }

    int msLeft (juce::uint32 deadline) { return (int) std::max<juce::int64> (0, (juce::int64) deadline - (juce::int64) juce::Time::getMillisecondCounter()); }

    // One click on "Randomize Painting", given again (at most three times) when a loaded machine lost it:
    // neither "Rendering..." nor a new painting within 10 s. The map once the painting has rendered and
    // the window is idle again (or the last one seen), within 100 s in all.
    ComponentMap randomizeOnce (BinarySession& s, ComponentMap map, bool& sawRendering)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 100000;
        const int wanted = paintings (map) + 1;
        const int rendersBefore = renders (map);
        sawRendering = false;
        const auto taken = [&] (const ComponentMap& m) {
            sawRendering = sawRendering || m.findText ("Rendering...") != nullptr;
            return sawRendering || paintings (m) >= wanted;
        };
        for (int attempt = 0; attempt < 3 && ! taken (map); ++attempt)
        {
            if (const auto* button = map.find ("randomizeButton"))
                s.display->click (button->centre());
            map = s.waitFor (taken, 10000);
        }
        return s.waitFor ([&] (const ComponentMap& m) { return paintings (m) >= wanted && renders (m) > rendersBefore && idle (m); },
                          msLeft (deadline));
    }
}

TEST (RandomizeBinary, OneClickPaintsOneUndoStepAndCtrlZTakesItBack)
{
    BinarySession s;
    ASSERT_TRUE (s.start (true, { "Tolv Velimora Studio", "fruits.jpg" }));
    auto& x = *s.display;
    auto map = s.waitFor ([] (const ComponentMap& m) { return idle (m) && m.find ("randomizeButton") != nullptr; }, 75000);
    ASSERT_NE (map.find ("randomizeButton"), nullptr) << map.summary();
    const auto before = map.layerStack();
    const int positionBefore = map.undoPosition();
    ASSERT_EQ (paintings (map), 0);

    // The click: "Rendering..." shows, the stack is replaced once and the new painting renders.
    bool sawRendering = false;
    map = randomizeOnce (s, map, sawRendering);
    ASSERT_EQ (paintings (map), 1) << map.summary();
    ASSERT_TRUE (idle (map)) << map.summary();
    EXPECT_TRUE (sawRendering);
    const auto first = painting (map);
    EXPECT_NE (map.layerStack(), before);
    ASSERT_GE (first.size(), 3);
    EXPECT_TRUE (first[1].startsWith ("CanvasEffectV2")) << first.joinIntoString ("\n");
    EXPECT_EQ (map.undoPosition(), positionBefore + 1) << "one undo step for the whole painting";
    s.shot ("randomize/binary-first-painting.png");

    // Ctrl+Z (again if the machine lost it) brings the stack before the click back, within 50 s.
    const auto undoDeadline = juce::Time::getMillisecondCounter() + 50000;
    for (int attempt = 0; attempt < 3 && map.undoPosition() > positionBefore; ++attempt)
    {
        x.focus (s.window);
        x.key (XK_z, { XK_Control_L });
        map = s.waitFor ([&] (const ComponentMap& m) { return m.undoPosition() <= positionBefore; }, 8000);
    }
    map = s.waitFor ([&] (const ComponentMap& m) { return idle (m) && m.undoPosition() <= positionBefore; }, msLeft (undoDeadline));
    ASSERT_EQ (map.undoPosition(), positionBefore) << map.summary();
    EXPECT_EQ (map.layerStack(), before);

    // A second click gives another painting, again one undo step past the photo.
    map = randomizeOnce (s, map, sawRendering);
    ASSERT_EQ (paintings (map), 2) << map.summary();
    ASSERT_TRUE (idle (map)) << map.summary();
    EXPECT_NE (map.layerStack(), before);
    EXPECT_NE (painting (map), first) << "the second click painted the first painting again";
    EXPECT_EQ (map.undoPosition(), positionBefore + 1);
    s.shot ("randomize/binary-second-painting.png");
    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
