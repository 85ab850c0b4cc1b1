#include "support/CaptureDifference.h"
#include "support/GuiTestSupport.h"
#include "support/BinarySession.h"

// The selective-mask wizard in the real binary, driven by XTest only: an Alla Prima layer over the
// butterfly in the "Selective Mask" fill style, its "Selective Mask" button opening the wizard, the
// tips closed, a keep stroke over the butterfly and a remove stroke beside it, then "Apply" painting
// through the new mask.
using namespace XTestSession;

namespace
{
    // Pixels where one colour clearly leads the other two.
    int pixelsLedBy (const juce::Image& image, int channel)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                const int v[] = { c.getRed(), c.getGreen(), c.getBlue() };
                n += v[channel] > v[(channel + 1) % 3] + 60 && v[channel] > v[(channel + 2) % 3] + 60;
            }
        return n;
    }

    // The showing component of that name inside the wizard's slide-in panel (the layer's tool row has
    // brushes of the same names).
    const ComponentMap::Entry* inWizard (const ComponentMap& m, const char* name)
    {
        const auto* panel = m.find ("maskSlideinComponent");
        if (panel == nullptr)
            return nullptr;
        for (auto& e : m.entries)
            if (e.visible && e.name == name && panel->bounds.contains (e.bounds.getCentre()))
                return &e;
        return nullptr;
    }

    int wizardRenders (const ComponentMap& m) { return (int) m.document["maskWizardRenders"]; }

    // The render after a stroke has ended: one more wizard render counted and the wizard's panel the
    // modal one again (before the render starts it is modal too).
    ComponentMap waitForWizardRender (BinarySession& s, int rendersBefore)
    {
        return s.waitFor ([rendersBefore] (const ComponentMap& m)
                          { return wizardRenders (m) > rendersBefore && m.modal == "maskSlideinComponent"; }, 90000);
    }

    // A stroke in the wizard, painted again when a loaded machine lost it (no render followed): the map
    // once a render after it has ended, or the last one seen.
    ComponentMap paintStroke (BinarySession& s, juce::Point<int> from, juce::Point<int> to, int steps)
    {
        auto map = ComponentMap (s.map);
        const int rendersBefore = wizardRenders (map);
        for (int attempt = 0; attempt < 3 && wizardRenders (map) == rendersBefore; ++attempt)
        {
            s.waitFor ([] (const ComponentMap& m) { return m.modal == "maskSlideinComponent"; }, 10000);
            s.display->drag (from, to, steps);
            map = s.waitFor ([rendersBefore] (const ComponentMap& m) { return wizardRenders (m) > rendersBefore; }, 45000);
        }
        return waitForWizardRender (s, rendersBefore);
    }

}

TEST (MaskWizardBinary, APersonPaintsAKeepStrokeAndAppliesTheMask)
{
    TestPaths::testOutput ("mask-wizard").createDirectory();
    BinarySession s;
    ASSERT_TRUE (s.start (true, { "Tolv Velimora Studio", "butterfly.jpg" }, "butterfly.jpg")) << "no window";
    auto& x = *s.display;
    const auto windowBounds = x.boundsOf (s.window);
    auto map = s.waitForIdle (120000);
    map = s.addLayer ("Velimora Pro >", "Alla Prima");
    ASSERT_NE (map.findText ("ADJUST : Alla Prima"), nullptr);

    // Fill Style: "Selective Mask" shows the mask row.
    map = s.chooseSelectiveMaskFill (map);
    const auto* button = map.find ("selectiveMaskButton");
    ASSERT_NE (button, nullptr) << map.summary();
    ASSERT_TRUE (button->enabled);
    const auto before = viewPixels (s.shot ("mask-wizard/binary-1-before.png"), windowBounds, map);

    // The wizard slides in; its tips open by themselves the first time and are closed.
    map = s.openMaskWizard (map);
    ASSERT_TRUE (map.shows ("autoSelectButton")) << map.summary();
    EXPECT_NE (map.findText ("Selective Mask"), nullptr);
    // The tips: three pages over a 35-pixel bar with dots at 0, 19 and 38; each click on the picture
    // turns a page and the last one closes.
    map = s.waitFor ([] (const ComponentMap& m) { return m.shows ("PageButton2"); }, 20000);
    if (! map.shows ("PageButton2"))
        s.shot ("mask-wizard/binary-no-tips.png");
    ASSERT_TRUE (map.shows ("PageButton2")) << "the tips did not open by themselves: " << map.summary();
    const auto* holder = map.find ("wizardPageHolderComp");
    ASSERT_NE (holder, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (map.find ("PageButton" + juce::String (i))->bounds.getX() - holder->bounds.getX(), 19 * i);
    ASSERT_NE (map.find ("rightButton"), nullptr);
    EXPECT_FALSE (map.find ("leftButton")->enabled);
    s.shot ("info-wizard.png");
    const auto pagePoint = [&map] {
        const auto* bar = map.find ("wizardPageHolderComp");
        return juce::Point<int> (bar->bounds.getCentreX(), bar->bounds.getY() - 200);
    }();
    // Clicked again if a loaded machine lost the click (or the tips were still sliding in): a page
    // turned twice lands on the last page, which the arrow below leaves as it is.
    const auto turned = [] (const ComponentMap& m) { const auto* l = m.find ("leftButton"); return l != nullptr && l->enabled; };
    for (int attempt = 0; attempt < 3 && ! turned (map); ++attempt)
    {
        x.click (pagePoint);
        map = s.waitFor (turned, 10000);
    }
    ASSERT_TRUE (map.find ("leftButton") != nullptr && map.find ("leftButton")->enabled) << "the first click turns to page 2";
    x.click (map.find ("rightButton")->centre());
    map = s.waitFor ([] (const ComponentMap& m) { const auto* r = m.find ("rightButton"); return r != nullptr && ! r->enabled; }, 10000);
    ASSERT_FALSE (map.find ("rightButton")->enabled) << "the arrow turns to the last page";
    x.click (pagePoint);
    map = s.waitFor ([] (const ComponentMap& m) { return ! m.shows ("PageButton2"); }, 10000);
    ASSERT_FALSE (map.shows ("PageButton2")) << "a click on the last page closes the tips";
    ASSERT_TRUE (map.shows ("maskSlideinComponent")) << "closing the tips closed the wizard";

    // A keep stroke across the butterfly, then a remove stroke over the ground beside it.
    const auto* view = map.find ("GenericAppDocument");
    ASSERT_NE (view, nullptr);
    const auto v = view->bounds;
    const int rendersBeforeKeep = wizardRenders (map);
    map = paintStroke (s, { v.getX() + v.getWidth() * 42 / 100, v.getY() + v.getHeight() / 2 },
                       { v.getX() + v.getWidth() * 58 / 100, v.getY() + v.getHeight() / 2 }, 24);
    ASSERT_GT (wizardRenders (map), rendersBeforeKeep) << "no render after the keep stroke: " << map.summary();
    auto keepShot = viewPixels (s.shot ("mask-wizard/binary-2-keep-stroke.png"), windowBounds, map);
    EXPECT_GT (pixelsLedBy (keepShot, 2), 500) << "no blue selection after the keep stroke";
    EXPECT_GT (pixelsLedBy (keepShot, 1), 50) << "no green keep mark";

    const auto* removeTool = inWizard (map, "brushOffTool");
    ASSERT_NE (removeTool, nullptr);
    x.click (removeTool->centre());
    x.pause (300);
    const int rendersBeforeRemove = wizardRenders (map);
    map = paintStroke (s, { v.getX() + v.getWidth() * 8 / 100, v.getY() + v.getHeight() * 12 / 100 },
                       { v.getX() + v.getWidth() * 25 / 100, v.getY() + v.getHeight() * 12 / 100 }, 16);
    ASSERT_GT (wizardRenders (map), rendersBeforeRemove) << "no render after the remove stroke: " << map.summary();
    const auto marked = viewPixels (s.shot ("mask-wizard/binary-3-keep-and-remove.png"), windowBounds, map);
    EXPECT_GT (pixelsLedBy (marked, 0), 50) << "no red remove mark";

    // Apply: the panel goes and the layer paints through the new mask.
    const auto* apply = inWizard (map, "closeButton");
    ASSERT_NE (apply, nullptr) << map.summary();
    // A click a loaded machine loses leaves the panel in: a person clicks Apply again.
    const auto applyAt = apply->centre();
    for (int attempt = 0; attempt < 3 && map.shows ("maskSlideinComponent"); ++attempt)
    {
        x.click (applyAt);
        map = s.waitFor ([] (const ComponentMap& m) { return ! m.shows ("maskSlideinComponent"); }, 30000);
    }
    map = s.waitFor ([] (const ComponentMap& m) { return ! m.shows ("maskSlideinComponent") && BinarySession::idle (m); }, 90000);
    ASSERT_FALSE (map.shows ("maskSlideinComponent"));
    x.pause (800);
    const auto after = viewPixels (s.shot ("mask-wizard/binary-4-applied.png"), windowBounds, map);
    EXPECT_LT (pixelsLedBy (after, 2), pixelsLedBy (keepShot, 2) / 4) << "the blue tint stayed after Apply";
    EXPECT_GT (meanCaptureDifference (before, after), 0.5) << "the layer paints as before the mask";
}
