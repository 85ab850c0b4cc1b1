#include "support/CaptureDifference.h"
#include "support/GuiTestSupport.h"
#include "support/BinarySession.h"

#include <png.h>

#include <cmath>
#include <cstring>

// What a person does in the window, with the real binary on a display of the test's own: the
// components are found through the application's component map and driven by XTest input only.
using namespace XTestSession;

namespace
{
    // The application, with or without a photo.
    struct Session : BinarySession
    {
        /** With openPhoto the photo comes from the command line and names the window. */
        bool start (bool openPhoto = false)
        {
            return BinarySession::start (openPhoto, openPhoto ? juce::StringArray { "Tolv Velimora Studio", "fruits.jpg" }
                                                              : juce::StringArray { "Tolv Velimora Studio" });
        }

        /** The end of the render an input started, and a moment for the view to show it. */
        ComponentMap settle()
        {
            display->pause (500);
            auto m = waitForIdle (120000);
            display->pause (800);
            return m;
        }

        /** Ctrl+Z, then the render's end. */
        ComponentMap undo()
        {
            display->focus (window);
            display->key (XK_z, { XK_Control_L });
            return settle();
        }

        /** The pointer off the controls: a capture of the window shows an overlapping tooltip as black. */
        void parkPointer()
        {
            const auto bounds = display->boundsOf (window);
            display->moveTo ({ bounds.getX() + 20, bounds.getBottom() - 20 });
        }

        /** The document view in a settled capture of the window, written for the reviewer. */
        juce::Image viewShot (const juce::String& name, const ComponentMap& m)
        {
            return viewPixels (shot (name), display->boundsOf (window), m);
        }

        /** Ctrl+Q; the application ends cleanly. */
        void quit()
        {
            EXPECT_EQ (quitWithCtrlQ (*display, window, *app), 0);
        }
    };

    juce::Point<int> pngSize (const juce::File& file)
    {
        png_image image {};
        image.version = PNG_IMAGE_VERSION;
        if (! png_image_begin_read_from_file (&image, file.getFullPathName().toRawUTF8()))
            return {};
        png_image_free (&image);
        return { (int) image.width, (int) image.height };
    }

    // The second component of that name: kit sliders hold an inner slider of their own name.
    const ComponentMap::Entry* innerSlider (const ComponentMap& map, const juce::String& name)
    {
        const ComponentMap::Entry* first = nullptr;
        for (auto& e : map.entries)
            if (e.visible && e.name == name)
            {
                if (first != nullptr)
                    return &e;
                first = &e;
            }
        return first;
    }

    // Drags a kit slider from its middle toward whichever end is farther from its value, then moves the
    // pointer off it: a capture of the window shows an overlapping tooltip as black.
    void dragTowardFarEnd (Session& s, const ComponentMap::Entry& slider)
    {
        const auto track = slider.bounds;
        const bool high = slider.text.getDoubleValue() > 0.5;
        s.display->drag ({ track.getX() + track.getWidth() / 2, track.getCentreY() },
                         { high ? track.getX() + 1 : track.getRight() - 2, track.getCentreY() });
        s.parkPointer();
    }
}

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

namespace
{
    // Mean difference of two captures of the view inside a rectangle of view pixels.
    double bandDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        return meanCaptureDifference (a.getClippedImage (area), b.getClippedImage (area));
    }

    // Starts the application on the photo and adds a layer of the group: the map after its render.
    ComponentMap startWithLayer (Session& s, const char* entry, const char* group = "Velimora Pro >")
    {
        EXPECT_TRUE (s.start (true)) << "no window";
        if (s.window == 0)
            return ComponentMap (s.map);
        s.waitForIdle();
        return s.addLayer (group, entry);
    }

    // As startWithLayer, then the layer's page scrolled until the named component is in sight.
    ComponentMap startWithLayerShowing (Session& s, const char* entry, const char* group, const juce::String& name)
    {
        return s.scrollIntoColumn (startWithLayer (s, entry, group), juce::String ("ADJUST : ") + entry, name);
    }

    // One Ctrl+Z takes back what changed the view from `before` to `changed`, and stops at it: the
    // layer's page stays. The map after the undo.
    ComponentMap expectOneUndoTakesBack (Session& s, const juce::Image& before, const juce::Image& changed,
                                         const juce::String& title, const char* what, const char* shotName)
    {
        const auto undone = s.viewShot (shotName, s.undo());
        EXPECT_LT (meanCaptureDifference (before, undone), 0.5 * meanCaptureDifference (before, changed))
            << "one Ctrl+Z did not take " << what << " back";
        const ComponentMap after (s.map);
        EXPECT_NE (after.findText (title), nullptr) << "the undo went past " << what;
        return after;
    }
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

// A Macchia layer from the add-layer menu; a drag on "Gloss" re-renders it, one Ctrl+Z takes the whole
// drag back.
TEST (MainWindowBinary, APersonAddsMacchiaAndDragsGloss)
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
TEST (MainWindowBinary, APersonTurnsPetalStrokesWithTheDirectionPad)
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
TEST (MainWindowBinary, APersonDragsPaletteKnifeFollowContoursToItsEnd)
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
TEST (MainWindowBinary, APersonMixesKnifeStrokesIntoMacchiaFusion)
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
TEST (MainWindowBinary, APersonFillsSoftPaintAndBrushesItOffTheWings)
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
TEST (MainWindowBinary, APersonChangesTheGlazeStyle)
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
