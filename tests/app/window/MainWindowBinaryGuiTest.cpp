#include "support/CaptureDifference.h"
#include "support/GuiTestSupport.h"
#include "support/MainWindowRoad.h"

#include <cmath>
#include <cstring>

// What a person does in the window, with the real binary on a display of the test's own: the
// components are found through the application's component map and driven by XTest input only.
using namespace MainWindowRoad;

TEST (MainWindowBinary, APersonPaintsAPhotoAdjustsItUndoesAndSaves)
{
    Session s;
    ASSERT_TRUE (s.start()) << "no window";
    auto& x = *s.display;
    const auto windowBounds = x.boundsOf (s.window);

    // Get Photo, the path typed into the open panel, Return.
    auto map = s.openPhotoThroughPanel (s.photo.getFullPathName());

    // After the first render the document controls are on.
    map = s.waitForIdle (60000);
    if (! map.commandEnabled ("Save Photo..."))
    {
        // Commands follow the keyboard focus: with no window manager a closed panel may leave none.
        x.focus (s.window);
        map = s.waitForIdle (30000);
    }
    if (! map.commandEnabled ("Save Photo..."))
        s.shot ("window-steps-1-not-open.png");
    ASSERT_TRUE (map.commandEnabled ("Save Photo...")) << "the photo did not open: " << map.summary();
    for (auto* name : { "Save Photo...", "Print", "Undo", "Redo", "Select All", "Zoom In", "Zoom Out", "Get Photo..." })
        EXPECT_TRUE (map.commandEnabled (name)) << name;
    for (auto* name : { "savePhotoButton", "undoButton", "redoButton", "zoomInButton", "zoomOutButton" })
    {
        const auto* b = map.find (name);
        EXPECT_TRUE (b != nullptr && b->enabled) << name;
    }
    x.pause (500);
    const auto photoShot = s.shot ("window-steps-1-photo.png");

    // Ctrl+O opens the chooser again; Escape closes it.
    x.focus (s.window);
    x.key (XK_o, { XK_Control_L });
    map = s.waitFor ([] (const ComponentMap& m) { return m.modal.isNotEmpty(); }, 20000);
    EXPECT_TRUE (map.modal.isNotEmpty()) << "Ctrl+O opened nothing";
    x.pause (500);
    // Cancel, clicked again if a loaded machine spent the click on the panel still opening.
    for (int attempt = 0; attempt < 3 && map.modal.isNotEmpty(); ++attempt)
    {
        if (const auto* cancel = ComponentMap (s.map).findText ("Cancel"))
            x.click (cancel->centre());
        map = s.waitFor ([] (const ComponentMap& m) { return m.modal.isEmpty(); }, 8000);
    }
    EXPECT_TRUE (map.modal.isEmpty()) << "the open panel did not close";

    // Add layer, "Velimora Pro >", "Alla Prima".
    map = s.addLayer ("Velimora Pro >", "Alla Prima");
    ASSERT_NE (map.findText ("ADJUST : Alla Prima"), nullptr);
    x.pause (800);
    const auto painting = s.shot ("window-steps-2-painting.png");
    map = ComponentMap (s.map);
    const auto paintedView = viewPixels (painting, windowBounds, map);
    EXPECT_GT (meanCaptureDifference (viewPixels (photoShot, windowBounds, map), paintedView), 2.0) << "the painting looks like the canvas";

    // A drag on "Color Enhance" re-renders.
    const auto* enhance = innerSlider (map, "colorEnhanceSlider");
    ASSERT_NE (enhance, nullptr) << "no Color Enhance slider";
    dragTowardFarEnd (s, *enhance);
    map = s.settle();
    const auto adjusted = s.shot ("window-steps-3-adjusted.png");
    const auto adjustedView = viewPixels (adjusted, windowBounds, map);
    EXPECT_GT (meanCaptureDifference (paintedView, adjustedView), 1.0) << "the adjustment changed nothing";

    // Ctrl+Z brings the earlier painting back.
    map = s.undo();
    const auto undone = s.shot ("window-steps-4-undone.png");
    EXPECT_LT (meanCaptureDifference (paintedView, viewPixels (undone, windowBounds, map)), 3.0) << "undo did not restore the painting";

    // Ctrl+S, PNG, Save: a PNG of the photo's size beside the photo.
    x.focus (s.window);
    x.key (XK_s, { XK_Control_L });
    map = s.waitFor ([] (const ComponentMap& m) { return m.find ("fileTypes") != nullptr; }, 60000);
    const auto* types = map.find ("fileTypes");
    ASSERT_NE (types, nullptr) << "no save panel";
    x.click (types->centre());
    x.key (XK_Escape);
    // One step at a time, each waited for in the map (written a moment after the change), back up
    // from the last type when a slow map let it run past.
    const auto typeShown = [&s] { const auto m = ComponentMap (s.map); const auto* t = m.find ("fileTypes"); return t != nullptr ? t->text : juce::String(); };
    for (int i = 0; i < 8 && typeShown() != "PNG"; ++i)
    {
        const auto before = typeShown();
        x.key (before == "TIFF" ? XK_Up : XK_Down);
        s.waitFor ([&before] (const ComponentMap& m) { const auto* t = m.find ("fileTypes"); return t != nullptr && t->text != before; }, 3000);
    }
    map = ComponentMap (s.map);
    ASSERT_NE (map.find ("fileTypes"), nullptr);
    ASSERT_EQ (map.find ("fileTypes")->text, "PNG");
    const auto* save = map.find ("saveButton");
    ASSERT_NE (save, nullptr);
    const auto saved = s.photo.getSiblingFile ("fruits.png");
    // Save, clicked again while the panel is still up: a loaded machine has spent the click.
    const auto end = juce::Time::getMillisecondCounter() + 120000;
    auto nextClick = juce::Time::getMillisecondCounter();
    while (pngSize (saved).x == 0 && juce::Time::getMillisecondCounter() < end)
    {
        if (juce::Time::getMillisecondCounter() >= nextClick)
        {
            if (const auto* button = ComponentMap (s.map).find ("saveButton"))
                x.click (button->centre());
            nextClick = juce::Time::getMillisecondCounter() + 20000;
        }
        juce::Thread::sleep (250);
    }
    map = s.waitForIdle();
    x.pause (800);
    // The panel gone, the painting shows again where it was.
    const auto savedShot = s.shot ("window-steps-5-saved.png");
    EXPECT_LT (meanCaptureDifference (paintedView, viewPixels (savedShot, windowBounds, map)), 3.0) << "the save panel's picture stays";
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_EQ (pngSize (saved), juce::Point<int> (512, 480));
    EXPECT_NE (saved.getSize(), s.photo.getSize());

    s.quit();
}

// Hand painting on an Impressionism layer: the brush-on tool lays dabs along the pointer's path on an
// empty ("Blank") painting, the brush-off tool takes them off its own path, Ctrl+Z brings them back.
TEST (MainWindowBinary, APersonPaintsAndErasesByHandAndUndoes)
{
    Session s;
    auto map = startWithLayer (s, "Impressionism");
    ASSERT_NE (s.window, 0u);
    auto& x = *s.display;
    ASSERT_NE (map.findText ("ADJUST : Impressionism"), nullptr) << "no Impressionism layer";
    ASSERT_NE (map.find ("brushOnTool"), nullptr) << "no brush-on tool in the tool bar";
    ASSERT_NE (map.find ("brushOffTool"), nullptr) << "no brush-off tool in the tool bar";

    // An empty painting: the second fill style.
    const auto* blank = map.findText ("Blank");
    if (blank == nullptr)
        blank = map.findText ("Brush");
    ASSERT_NE (blank, nullptr) << "no fill style segment";
    x.click (blank->centre());
    map = s.settle();
    const auto empty = s.viewShot ("hand-painting-window-1-empty.png", map);
    const auto* view = map.find ("GenericAppDocument");
    ASSERT_NE (view, nullptr);
    const auto v = view->bounds;

    // The brush-on tool (active when the panels open): a long stroke across the middle, with a bend.
    const auto at = [&v] (float fx, float fy) { return juce::Point<int> (v.getX() + (int) (fx * v.getWidth()), v.getY() + (int) (fy * v.getHeight())); };
    x.click (map.find ("brushOnTool")->centre());
    x.press (at (0.2f, 0.5f));
    x.pause (80);
    for (int i = 1; i <= 40; ++i)
    {
        const float t = (float) i / 40.0f;
        x.moveTo (at (0.2f + 0.6f * t, 0.5f - 0.12f * std::sin (t * 3.1416f)));
        x.pause (40);
    }
    x.pause (100);
    x.release (at (0.8f, 0.5f));
    map = s.settle();
    const auto painted = s.viewShot ("hand-painting-window-2-painted.png", map);
    const auto band = [&v] (float fx0, float fx1, float fy) {
        return juce::Rectangle<int> ((int) (fx0 * v.getWidth()), (int) (fy * v.getHeight()) - 6, (int) ((fx1 - fx0) * v.getWidth()), 12);
    };
    const auto onPath = band (0.22f, 0.28f, 0.5f - 0.12f * std::sin (0.05f * 3.1416f) - 0.01f);
    const auto middle = band (0.47f, 0.53f, 0.38f);
    const auto farAway = band (0.3f, 0.7f, 0.88f);
    EXPECT_GT (bandDifference (empty, painted, middle), 8.0) << "no paint on the stroke's path";
    EXPECT_GT (bandDifference (empty, painted, onPath), 4.0) << "no paint near the stroke's start";
    EXPECT_LT (bandDifference (empty, painted, farAway), 1.5) << "paint far from the stroke";

    // The brush-off tool across the stroke's middle, up and down.
    x.click (map.find ("brushOffTool")->centre());
    x.drag (at (0.5f, 0.2f), at (0.5f, 0.8f), 30);
    map = s.settle();
    const auto erased = s.viewShot ("hand-painting-window-3-erased.png", map);
    const auto crossing = juce::Rectangle<int> ((int) (0.5f * v.getWidth()) - 5, (int) (0.36f * v.getHeight()), 10, 12);
    EXPECT_LT (bandDifference (empty, erased, crossing), bandDifference (empty, painted, crossing) * 0.5)
        << "the brush-off drag left the paint on its path";
    EXPECT_LT (bandDifference (painted, erased, band (0.22f, 0.3f, 0.5f)), 2.0) << "the erasing went beyond its path";

    // Ctrl+Z brings the erased paint back.
    map = s.undo();
    // The brush-on tool shown active again for the picture of both brushes.
    x.click (map.find ("brushOnTool")->centre());
    x.moveTo (at (0.5f, 0.7f));
    x.pause (500);
    const auto undone = s.viewShot ("hand-painting-window.png", map);
    EXPECT_LT (bandDifference (painted, undone, crossing), bandDifference (empty, painted, crossing) * 0.35)
        << "Ctrl+Z did not bring the paint back";

    s.quit();
}
