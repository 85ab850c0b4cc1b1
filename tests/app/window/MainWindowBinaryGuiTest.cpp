#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"
#include "support/XTestSession.h"

#include <png.h>

#include <cstring>

// What a person does in the window, with the real binary on a display of the test's own: the
// components are found through the application's component map and driven by XTest input only.
using namespace XTestSession;

namespace
{
    // The home, display and running application one road shares.
    struct Session
    {
        ScopedTemporaryHome home;
        PrivateDisplay server { "1920x1080x24" };
        std::unique_ptr<XServer> display;
        std::unique_ptr<Running> app;
        juce::File map, photo;
        Window window = 0;

        bool start()
        {
            if (server.name.isEmpty())
                return false;
            display = std::make_unique<XServer> (server.name);
            map = home.getFolder().getChildFile ("component-map.json");
            // No dialog helper on the path: the open and save panels are the application's own.
            const auto bin = home.getFolder().getChildFile ("bin");
            bin.createDirectory();
            photo = home.getFolder().getChildFile ("photos/fruits.jpg");
            photo.getParentDirectory().createDirectory();
            TestPaths::fixturePhoto ("fruits.jpg").copyFileTo (photo);

            juce::StringPairArray environment;
            environment.set ("VELIMORA_COMPONENT_MAP", map.getFullPathName());
            environment.set ("PATH", bin.getFullPathName());
            app = std::make_unique<Running> (VELIMORA_STUDIO_BINARY, server.name, juce::StringArray(), environment);
            window = display->waitForWindow ("Tolv Velimora Studio", 60000);
            return window != 0;
        }

        template <typename Condition>
        ComponentMap waitFor (Condition condition, int timeoutMs = 60000) { return waitForMap (map, timeoutMs, condition); }

        // The render has ended: no modal overlay and the document controls are on.
        ComponentMap waitForIdle (int timeoutMs = 90000)
        {
            return waitFor ([] (const ComponentMap& m) { return m.modal.isEmpty() && m.commandEnabled ("Save Photo..."); }, timeoutMs);
        }

        // The window once two captures a second apart agree: a render may still refine the preview
        // after the controls are back on.
        juce::Image shot (const juce::String& name)
        {
            auto picture = display->capture (window);
            for (int i = 0; i < 30; ++i)
            {
                juce::Thread::sleep (1000);
                auto next = display->capture (window);
                const bool settled = samePixels (picture, next);
                picture = next;
                if (settled)
                    break;
            }
            EXPECT_TRUE (writeReviewPng (picture, name));
            return picture;
        }

        static bool samePixels (const juce::Image& a, const juce::Image& b)
        {
            if (! a.isValid() || a.getBounds() != b.getBounds())
                return false;
            const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
            for (int y = 0; y < a.getHeight(); ++y)
                if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
                    return false;
            return true;
        }
    };

    // The document view's pixels in a capture of the window (the view's screen bounds from the map).
    juce::Image viewPixels (const juce::Image& window, const juce::Rectangle<int>& windowBounds, const ComponentMap& map)
    {
        const auto* view = map.find ("GenericAppDocument");
        if (view == nullptr)
            return {};
        return window.getClippedImage (view->bounds.translated (-windowBounds.getX(), -windowBounds.getY()));
    }

    // Mean absolute difference of two equally sized pictures, 0 ... 255.
    double meanDifference (const juce::Image& a, const juce::Image& b)
    {
        if (! a.isValid() || a.getBounds() != b.getBounds())
            return 255.0;
        double sum = 0.0;
        int n = 0;
        for (int y = 0; y < a.getHeight(); y += 2)
            for (int x = 0; x < a.getWidth(); x += 2)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
                n += 3;
            }
        return n > 0 ? sum / n : 255.0;
    }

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
}

TEST (MainWindowBinary, APersonPaintsAPhotoAdjustsItUndoesAndSaves)
{
    Session s;
    ASSERT_TRUE (s.start()) << "no window";
    auto& x = *s.display;
    const auto windowBounds = x.boundsOf (s.window);

    // Get Photo, the path typed into the open panel, Return.
    auto map = s.waitFor ([] (const ComponentMap& m) { auto* b = m.find ("getPhotoButton"); return b != nullptr && b->enabled; });
    const auto* getPhoto = map.find ("getPhotoButton");
    ASSERT_NE (getPhoto, nullptr) << "no get-photo button";
    x.click (getPhoto->centre());
    map = s.waitFor ([] (const ComponentMap& m) { return m.modal.isNotEmpty(); }, 10000);
    if (map.modal.isEmpty())
    {
        // Seen once on a heavily loaded machine: the first click found no panel. A person clicks again.
        x.click (getPhoto->centre());
        map = s.waitFor ([] (const ComponentMap& m) { return m.modal.isNotEmpty(); }, 10000);
    }
    ASSERT_TRUE (map.modal.isNotEmpty()) << "no open panel";
    x.pause (500);
    // The panel's file name field sits right of its "file:" caption.
    map = s.waitFor ([] (const ComponentMap& m) { return m.findText ("file:") != nullptr; }, 20000);
    if (const auto* caption = map.findText ("file:"))
        x.click ({ caption->bounds.getRight() + 60, caption->bounds.getCentreY() });
    x.type (s.photo.getFullPathName());
    x.key (XK_Return);
    x.pause (500);
    // The path picked the file; Open confirms it.
    map = ComponentMap (s.map);
    if (map.modal.isNotEmpty())
    {
        if (const auto* open = map.findText ("Open"); open != nullptr && open->enabled)
            x.click (open->centre());
        else
            x.key (XK_Return);
    }

    // After the first render the document controls are on.
    map = s.waitForIdle();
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
    if (const auto* cancel = ComponentMap (s.map).findText ("Cancel"))
        x.click (cancel->centre());
    map = s.waitFor ([] (const ComponentMap& m) { return m.modal.isEmpty(); }, 20000);
    EXPECT_TRUE (map.modal.isEmpty()) << "the open panel did not close";

    // Add layer, "Velimora Pro >", "Alla Prima".
    map = s.waitFor ([] (const ComponentMap& m) { auto* b = m.find ("addLayerButton"); return b != nullptr && b->enabled; });
    const auto* add = map.find ("addLayerButton");
    ASSERT_NE (add, nullptr) << "no add-layer button";
    x.click (add->centre());
    map = s.waitFor ([] (const ComponentMap& m) { return m.findText ("Velimora Pro >") != nullptr; }, 20000);
    const auto* group = map.findText ("Velimora Pro >");
    ASSERT_NE (group, nullptr) << "no group entry";
    x.click (group->centre());
    map = s.waitFor ([] (const ComponentMap& m) { return m.findText ("Alla Prima") != nullptr; }, 20000);
    const auto* allaPrima = map.findText ("Alla Prima");
    ASSERT_NE (allaPrima, nullptr) << "no Alla Prima entry";
    x.click (allaPrima->centre());
    map = s.waitFor ([] (const ComponentMap& m) { return m.findText ("ADJUST : Alla Prima") != nullptr && m.modal.isEmpty()
                                                         && m.commandEnabled ("Save Photo..."); }, 120000);
    EXPECT_NE (map.findText ("ADJUST : Alla Prima"), nullptr);
    x.pause (800);
    const auto painting = s.shot ("window-steps-2-painting.png");
    map = ComponentMap (s.map);
    const auto paintedView = viewPixels (painting, windowBounds, map);
    EXPECT_GT (meanDifference (viewPixels (photoShot, windowBounds, map), paintedView), 2.0) << "the painting looks like the canvas";

    // A drag on "Color Enhance" re-renders.
    const auto* enhance = innerSlider (map, "colorEnhanceSlider");
    ASSERT_NE (enhance, nullptr) << "no Color Enhance slider";
    // Toward whichever end is farther from the layer's random setting.
    const auto track = enhance->bounds;
    const bool high = enhance->text.getDoubleValue() > 0.5;
    x.drag ({ track.getX() + track.getWidth() / 2, track.getCentreY() },
            { high ? track.getX() + 1 : track.getRight() - 2, track.getCentreY() });
    // The pointer moves off the slider: a capture of the window shows an overlapping tooltip as black.
    x.moveTo ({ windowBounds.getX() + 20, windowBounds.getBottom() - 20 });
    x.pause (500);
    map = s.waitForIdle (120000);
    x.pause (800);
    const auto adjusted = s.shot ("window-steps-3-adjusted.png");
    const auto adjustedView = viewPixels (adjusted, windowBounds, map);
    EXPECT_GT (meanDifference (paintedView, adjustedView), 1.0) << "the adjustment changed nothing";

    // Ctrl+Z brings the earlier painting back.
    x.focus (s.window);
    x.key (XK_z, { XK_Control_L });
    x.pause (500);
    map = s.waitForIdle (120000);
    x.pause (800);
    const auto undone = s.shot ("window-steps-4-undone.png");
    EXPECT_LT (meanDifference (paintedView, viewPixels (undone, windowBounds, map)), 3.0) << "undo did not restore the painting";

    // Ctrl+S, PNG, Save: a PNG of the photo's size beside the photo.
    x.focus (s.window);
    x.key (XK_s, { XK_Control_L });
    map = s.waitFor ([] (const ComponentMap& m) { return m.find ("fileTypes") != nullptr; }, 60000);
    const auto* types = map.find ("fileTypes");
    ASSERT_NE (types, nullptr) << "no save panel";
    x.click (types->centre());
    x.key (XK_Escape);
    for (int i = 0; i < 4 && ComponentMap (s.map).find ("fileTypes")->text != "PNG"; ++i)
    {
        x.key (XK_Down);
        x.pause (300);
    }
    map = ComponentMap (s.map);
    ASSERT_EQ (map.find ("fileTypes")->text, "PNG");
    const auto* save = map.find ("saveButton");
    ASSERT_NE (save, nullptr);
    x.click (save->centre());
    const auto saved = s.photo.getSiblingFile ("fruits.png");
    const auto end = juce::Time::getMillisecondCounter() + 120000;
    while (pngSize (saved).x == 0 && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (250);
    map = s.waitForIdle();
    x.pause (800);
    // The panel gone, the painting shows again where it was.
    const auto savedShot = s.shot ("window-steps-5-saved.png");
    EXPECT_LT (meanDifference (paintedView, viewPixels (savedShot, windowBounds, map)), 3.0) << "the save panel's picture stays";
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_EQ (pngSize (saved), juce::Point<int> (512, 480));
    EXPECT_NE (saved.getSize(), s.photo.getSize());

    x.focus (s.window);
    x.pause (300);
    x.key (XK_q, { XK_Control_L });
    EXPECT_EQ (s.app->waitForExit (60000), 0);
}
