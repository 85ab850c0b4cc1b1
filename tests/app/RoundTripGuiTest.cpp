#include "support/CaptureDifference.h"
#include "support/GuiTestSupport.h"
#include "support/PdfInspection.h"
#include "support/PrivateCupsd.h"
#include "support/ReviewPng.h"
// Last: the X11 headers it brings in define names that the JUCE headers use.
#include "support/BinarySession.h"

#include <png.h>

#include <cmath>
#include <cstdio>

// From photo to print as a person does it, in the real application on a display of the test's own with
// an empty home and a CUPS scheduler of its own: a photo, a built-in style, two hand strokes, a region
// brushed off, the project saved in the browser, the application quit and started again, the project
// reopened, the painting saved as PNG and printed. XTest keys and clicks only.
using namespace XTestSession;

namespace
{
    const juce::String appTitle ("Tolv Velimora Studio");

    // Each step's time, for the log.
    struct StepClock
    {
        juce::uint32 start = juce::Time::getMillisecondCounter();
        void lap (const char* step)
        {
            const auto now = juce::Time::getMillisecondCounter();
            std::printf ("round trip: %-9s %6.1f s\n", step, (double) (now - start) / 1000.0);
            start = now;
        }
    };

    // The photo's JFIF header rewritten to say 150 dots per inch (the fixture says none).
    bool setJfifDensity (const juce::File& jpeg, int dpi)
    {
        juce::MemoryBlock data;
        if (! jpeg.loadFileAsData (data) || data.getSize() < 20)
            return false;
        auto* bytes = static_cast<unsigned char*> (data.getData());
        if (bytes[2] != 0xff || bytes[3] != 0xe0 || std::memcmp (bytes + 6, "JFIF", 5) != 0)
            return false;
        bytes[13] = 1;   // dots per inch
        bytes[14] = bytes[16] = (unsigned char) (dpi >> 8);
        bytes[15] = bytes[17] = (unsigned char) (dpi & 0xff);
        return jpeg.replaceWithData (data.getData(), data.getSize());
    }

    struct Png
    {
        juce::Image image;
        double dpiX = 0, dpiY = 0;   // from pHYs, 0 when the file has none
    };

    Png readPng (const juce::File& file)
    {
        Png result;
        juce::MemoryBlock data;
        if (! file.loadFileAsData (data) || data.getSize() < 33)
            return result;
        // pHYs: pixels per metre.
        const auto* bytes = static_cast<const unsigned char*> (data.getData());
        const auto be32 = [bytes] (size_t at) { return (juce::uint32) bytes[at] << 24 | (juce::uint32) bytes[at + 1] << 16 | (juce::uint32) bytes[at + 2] << 8 | bytes[at + 3]; };
        for (size_t at = 8; at + 12 <= data.getSize();)
        {
            const auto length = be32 (at);
            if (std::memcmp (bytes + at + 4, "pHYs", 4) == 0 && length == 9 && at + 17 <= data.getSize() && bytes[at + 16] == 1)
            {
                result.dpiX = be32 (at + 8) * 0.0254;
                result.dpiY = be32 (at + 12) * 0.0254;
            }
            if (std::memcmp (bytes + at + 4, "IEND", 4) == 0)
                break;
            at += 12 + (size_t) length;
        }
        png_image png {};
        png.version = PNG_IMAGE_VERSION;
        if (! png_image_begin_read_from_memory (&png, data.getData(), data.getSize()))
            return result;
        png.format = PNG_FORMAT_RGB;
        std::vector<unsigned char> pixels (PNG_IMAGE_SIZE (png));
        if (! png_image_finish_read (&png, nullptr, pixels.data(), 0, nullptr))
            return result;
        result.image = juce::Image (juce::Image::RGB, (int) png.width, (int) png.height, false);
        for (int y = 0; y < (int) png.height; ++y)
            for (int x = 0; x < (int) png.width; ++x)
            {
                const auto* p = pixels.data() + ((size_t) y * png.width + (size_t) x) * 3;
                result.image.setPixelAt (x, y, juce::Colour (p[0], p[1], p[2]));
            }
        return result;
    }

    // A picture made small, so that two renderings of the same painting at other scales compare by
    // their content rather than by the canvas weave's pixels.
    juce::Image thumbnail (const juce::Image& picture)
    {
        return picture.rescaled (96, 90, juce::Graphics::highResamplingQuality);
    }

    double meanDifferenceIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        return meanCaptureDifference (a.getClippedImage (area), b.getClippedImage (area));
    }

    struct Session : BinarySession
    {
        juce::Rectangle<int> windowBounds;

        bool startEmpty()
        {
            const bool started = BinarySession::start (false, { appTitle });
            if (started)
                windowBounds = display->boundsOf (window);
            return started;
        }

        bool reopen()
        {
            const bool started = restart ({ appTitle });
            if (started)
                windowBounds = display->boundsOf (window);
            return started;
        }

        /** The end of the render an input started. */
        ComponentMap settle()
        {
            display->pause (500);
            auto m = waitForIdle (15000);
            if (! idle (m))
            {
                // Commands follow the keyboard focus: with no window manager a closed panel may leave none.
                display->focus (window);
                m = waitForIdle (120000);
            }
            return m;
        }

        /** The document view of a settled capture, the whole window written for the reviewer. */
        juce::Image viewShot (const juce::String& name)
        {
            // The window may still have moved after it showed (the second start centres it).
            windowBounds = display->boundsOf (window);
            parkPointer();
            const auto picture = shot (name);
            return viewPixels (picture, windowBounds, ComponentMap (map));
        }

        /** viewShot once the view holds still: an open fits the window again a moment after its
            render, which a loaded machine may finish first. */
        juce::Image steadyViewShot (const juce::String& name)
        {
            auto view = viewShot (name);
            for (int attempt = 0; attempt < 10; ++attempt)
            {
                display->pause (1000);
                auto again = viewShot (name);
                const bool steady = again.getBounds() == view.getBounds() && meanCaptureDifference (view, again) < 0.2;
                view = again;
                if (steady)
                    break;
            }
            return view;
        }

        /** A click on what `locate` finds in the map, repeated (a loaded machine may spend a click on a
            panel still sliding in) until `done` holds; the last map. */
        template <typename Locate, typename Done>
        ComponentMap clickUntil (Locate locate, Done done, int attempts = 3, int waitMs = 15000)
        {
            auto m = ComponentMap (map);
            for (int attempt = 0; attempt < attempts && ! done (m); ++attempt)
            {
                m = waitFor ([&] (const ComponentMap& c) { return locate (c) != nullptr || done (c); }, waitMs);
                if (done (m))
                    break;
                if (const auto* target = locate (m))
                    display->click (target->centre());
                m = waitFor (done, waitMs);
            }
            return m;
        }

        /** The painting layer's row in the layer panel. */
        static const ComponentMap::Entry* paintingRow (const ComponentMap& m)
        {
            if (auto* layers = m.document["layers"].getArray())
                for (auto& layer : *layers)
                    if (layer["class"].toString() == paintingKind)
                        return m.findLayerRow (layer["layerName"].toString());
            return nullptr;
        }

        static bool hasPainting (const ComponentMap& m)
        {
            if (auto* layers = m.document["layers"].getArray())
                for (auto& layer : *layers)
                    if (layer["class"].toString() == paintingKind)
                        return true;
            return false;
        }

        // The kind of layer the preset "Direct Strokes" paints with.
        static constexpr const char* paintingKind = "VelimoraEffect";
    };

    // A stroke of the pointer through the points (picture fractions), the button held.
    void strokeThrough (const XServer& x, std::function<juce::Point<int> (float, float)> at, std::initializer_list<juce::Point<float>> points)
    {
        std::vector<juce::Point<float>> path (points);
        x.press (at (path.front().x, path.front().y));
        x.pause (80);
        for (size_t i = 1; i < path.size(); ++i)
            for (int step = 1; step <= 20; ++step)
            {
                const auto p = path[i - 1] + (path[i] - path[i - 1]) * ((float) step / 20.0f);
                x.moveTo (at (p.x, p.y));
                x.pause (35);
            }
        x.pause (100);
        x.release (at (path.back().x, path.back().y));
        x.pause (300);
    }

    // The paper of the spooled page, white, with the PDF's picture where the PDF places it (1 pixel a point).
    juce::Image drawPage (const PdfInspection& pdf)
    {
        juce::Image page (juce::Image::RGB, juce::roundToInt (pdf.mediaWidth), juce::roundToInt (pdf.mediaHeight), true);
        juce::Graphics g (page);
        g.fillAll (juce::Colours::white);
        juce::MemoryInputStream in (pdf.jpeg, false);
        const auto picture = juce::JPEGImageFormat().decodeImage (in);
        if (picture.isValid())
            g.drawImage (picture, juce::Rectangle<float> (pdf.drawX, pdf.mediaHeight - pdf.drawY - pdf.drawHeight, pdf.drawWidth, pdf.drawHeight));
        return page;
    }
}

TEST (RoundTrip, APersonPaintsAPhotoSavesTheProjectReopensItSavesAndPrints)
{
    if (! PrivateCupsd::isInstalled())
        GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs it)";
    PrivateCupsd cupsd;
    ASSERT_TRUE (cupsd.isReady()) << cupsd.getErrorLog();

    Session s;
    s.environment.set ("CUPS_SERVER", cupsd.getServer());
    StepClock clock;
    ASSERT_TRUE (s.startEmpty()) << "no window";
    auto& x = *s.display;
    ASSERT_TRUE (setJfifDensity (s.photo, 150));

    //==============================================================================================
    // 1. Get Photo, the path typed into the open panel, Return (Open when the panel stays).
    ComponentMap map;
    for (int round = 0; round < 2 && ! map.commandEnabled ("Save Photo..."); ++round)
    {
        map = s.openPhotoThroughPanel (s.photo.getFullPathName());
        if (map.modal.isEmpty())
            map = s.settle();
    }
    ASSERT_TRUE (map.commandEnabled ("Save Photo...")) << "the photo did not open: " << map.summary();
    EXPECT_EQ ((int) map.document["photoWidth"], 512);
    EXPECT_EQ ((int) map.document["photoHeight"], 480);
    const auto photoView = s.viewShot ("round-trip-1-photo.png");
    clock.lap ("photo");

    //==============================================================================================
    // 2. The style browser (slid up at start), the "Alla Prima" category, the "Direct Strokes" tile.
    map = s.clickUntil ([] (const ComponentMap& m) { return m.findText ("Alla Prima"); },
                        [] (const ComponentMap& m) { return m.find ("Direct Strokes.pre") != nullptr; });
    ASSERT_NE (map.find ("Direct Strokes.pre"), nullptr) << "no Direct Strokes tile: " << map.summary();
    map = s.clickUntil ([] (const ComponentMap& m) { return m.find ("Direct Strokes.pre"); },
                        [] (const ComponentMap& m) { return Session::hasPainting (m) && BinarySession::idle (m); }, 3, 120000);
    ASSERT_TRUE (Session::hasPainting (map)) << "the preset laid no painting layer: " << map.summary();
    map = s.settle();
    const auto styledView = s.viewShot ("round-trip-2-style.png");
    const auto picture = pictureIn (styledView);
    ASSERT_GT (picture.getWidth(), 100) << "no picture in the view";
    EXPECT_GT (meanDifferenceIn (photoView, styledView, picture), 3.0) << "the preset painted nothing";
    clock.lap ("style");

    const auto viewBounds = map.find ("GenericAppDocument")->bounds;
    const auto at = [&] (float fx, float fy) {
        return juce::Point<int> (viewBounds.getX() + picture.getX() + juce::roundToInt (fx * (float) picture.getWidth()),
                                 viewBounds.getY() + picture.getY() + juce::roundToInt (fy * (float) picture.getHeight()));
    };
    // Bands of the picture (view pixels) around a horizontal line at fy from fx0 to fx1.
    const auto band = [&] (float fx0, float fx1, float fy, int halfHeight = 6) {
        return juce::Rectangle<int> (picture.getX() + juce::roundToInt (fx0 * (float) picture.getWidth()),
                                     picture.getY() + juce::roundToInt (fy * (float) picture.getHeight()) - halfHeight,
                                     juce::roundToInt ((fx1 - fx0) * (float) picture.getWidth()), 2 * halfHeight);
    };

    //==============================================================================================
    // 3. The painting layer's row, the brush-on tool, two strokes across the fruit.
    // The row's name when the layer is not the selected one (a click on the selected layer's name
    // renames it).
    map = s.waitFor ([] (const ComponentMap& m) { return Session::paintingRow (m) != nullptr; }, 20000);
    ASSERT_NE (Session::paintingRow (map), nullptr) << "no row for the painting layer: " << map.summary();
    if (map.find ("brushOnTool") == nullptr)
        map = s.clickUntil ([] (const ComponentMap& m) { return Session::paintingRow (m); },
                            [] (const ComponentMap& m) { return m.find ("brushOnTool") != nullptr; });
    ASSERT_NE (map.find ("brushOnTool"), nullptr) << "no brush-on tool for the painting layer: " << map.summary();
    // On the preset's "Full" fill the hand dabs, coloured from the photo, are hard to tell from the
    // painting under them: the "Brush" fill style empties the layer, so they show alone over the stack.
    map = s.waitFor ([] (const ComponentMap& m) { return m.findText ("Brush") != nullptr; }, 20000);
    ASSERT_NE (map.findText ("Brush"), nullptr) << "no Brush fill style: " << map.summary();
    // A click a loaded machine lost leaves the painting: clicked again.
    juce::Image beneathView;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (const auto* brush = map.findText ("Brush"))
            x.click (brush->centre());
        map = s.settle();
        beneathView = s.viewShot ("round-trip-3-beneath.png");
        if (meanDifferenceIn (styledView, beneathView, picture) > 3.0)
            break;
    }
    EXPECT_GT (meanDifferenceIn (styledView, beneathView, picture), 3.0) << "the Brush fill style left the painting";
    map = s.clickUntil ([] (const ComponentMap& m) { return m.find ("brushOnTool"); },
                        [] (const ComponentMap& m) { return m.document["activeTool"].toString() == "brushOnTool"; });
    ASSERT_EQ (map.document["activeTool"].toString(), "brushOnTool");
    strokeThrough (x, at, { { 0.15f, 0.35f }, { 0.5f, 0.3f }, { 0.75f, 0.38f } });
    s.settle();
    strokeThrough (x, at, { { 0.2f, 0.6f }, { 0.55f, 0.66f }, { 0.8f, 0.6f } });
    map = s.settle();
    const auto handView = s.viewShot ("round-trip-3-hand.png");
    {
        const double onFirst = meanDifferenceIn (beneathView, handView, band (0.25f, 0.45f, 0.325f));
        const double onSecond = meanDifferenceIn (beneathView, handView, band (0.3f, 0.5f, 0.63f));
        const double farTop = meanDifferenceIn (beneathView, handView, band (0.1f, 0.9f, 0.06f, 4));
        const double farBottom = meanDifferenceIn (beneathView, handView, band (0.1f, 0.9f, 0.93f, 4));
        EXPECT_GT (onFirst, 4.0) << "no paint along the first stroke";
        EXPECT_GT (onSecond, 4.0) << "no paint along the second stroke";
        EXPECT_LT (farTop, 1.5) << "paint far above the strokes";
        EXPECT_LT (farBottom, 1.5) << "paint far below the strokes";
    }
    clock.lap ("hand");

    //==============================================================================================
    // 4. The brush-off tool scrubbed up and down over the strokes' right ends: the painting comes off
    // that region. The brush is 120 pixels of the 2501-pixel working image, a fifth of the region's
    // width, so the region takes five passes, each overlapping the last.
    map = s.clickUntil ([] (const ComponentMap& m) { return m.find ("brushOffTool"); },
                        [] (const ComponentMap& m) { return m.document["activeTool"].toString() == "brushOffTool"; });
    ASSERT_EQ (map.document["activeTool"].toString(), "brushOffTool");
    strokeThrough (x, at, { { 0.65f, 0.15f }, { 0.65f, 0.85f }, { 0.675f, 0.85f }, { 0.675f, 0.15f }, { 0.7f, 0.15f },
                            { 0.7f, 0.85f }, { 0.725f, 0.85f }, { 0.725f, 0.15f }, { 0.75f, 0.15f }, { 0.75f, 0.85f } });
    map = s.settle();
    const auto maskedView = s.viewShot ("round-trip-4-mask.png");
    // Inside the region, across both strokes: the stack beneath again; the strokes' left parts stay.
    for (const float fy : { 0.36f, 0.625f })
    {
        const auto region = band (0.66f, 0.74f, fy, 14);
        const double handPaint = meanDifferenceIn (beneathView, handView, region);
        EXPECT_GT (handPaint, 2.0) << "no paint where the brush-off goes, at " << fy;
        EXPECT_LT (meanDifferenceIn (beneathView, maskedView, region), 0.15 * handPaint + 0.3)
            << "the brush-off left the paint, at " << fy;
    }
    EXPECT_LT (meanDifferenceIn (handView, maskedView, band (0.2f, 0.45f, 0.33f)), 1.5) << "the brush-off reached the strokes' left parts";
    EXPECT_LT (meanDifferenceIn (handView, maskedView, band (0.2f, 0.45f, 0.63f)), 1.5) << "the brush-off reached the strokes' left parts";
    clock.lap ("mask");

    //==============================================================================================
    // 5. "Projects", its add button, "Trip", Return: the project's tile.
    map = s.clickUntil ([] (const ComponentMap& m) { return m.findText ("Projects"); },
                        [] (const ComponentMap& m) { const auto* add = m.find ("addPresetButton"); return add != nullptr && add->enabled && m.find ("Direct Strokes.pre") == nullptr; });
    map = s.clickUntil ([] (const ComponentMap& m) { return m.find ("addPresetButton"); },
                        [] (const ComponentMap& m) { return m.find ("PresetSaveDialog") != nullptr; });
    ASSERT_NE (map.find ("PresetSaveDialog"), nullptr) << "no naming dialog: " << map.summary();
    x.pause (800);
    for (int attempt = 0; attempt < 3 && map.findText ("Trip") == nullptr; ++attempt)
    {
        x.key (XK_a, { XK_Control_L });
        x.type ("Trip");
        map = s.waitFor ([] (const ComponentMap& m) { return m.findText ("Trip") != nullptr; }, 10000);
    }
    ASSERT_NE (map.findText ("Trip"), nullptr) << "the name did not type";
    for (int attempt = 0; attempt < 3 && map.find ("PresetSaveDialog") != nullptr; ++attempt)
    {
        x.key (XK_Return);
        map = s.waitFor ([] (const ComponentMap& m) { return m.find ("PresetSaveDialog") == nullptr; }, 15000);
    }
    // A Return a loaded machine lost: the dialog's Ok, clicked.
    map = s.clickUntil ([] (const ComponentMap& m) { return m.find ("savePresetDoneButton"); },
                        [] (const ComponentMap& m) { return m.find ("PresetSaveDialog") == nullptr; });
    // The dialog goes once its name has been handed over; a loaded machine may take a while.
    if (map.find ("PresetSaveDialog") != nullptr)
        map = s.waitFor ([] (const ComponentMap& m) { return m.find ("PresetSaveDialog") == nullptr; }, 60000);
    const auto project = s.home.getFolder().getChildFile (".config/Tolv Velimora Studio/EffectPresets/Projects/Trip.tvpp");
    ASSERT_EQ (map.find ("PresetSaveDialog"), nullptr)
        << "the naming dialog stayed (its Ok " << (map.find ("savePresetDoneButton") != nullptr ? "shown" : "gone")
        << ", project " << (project.existsAsFile() ? "written" : "not written") << "): " << map.summary();
    map = s.waitFor ([&project] (const ComponentMap& m)
                     { return project.existsAsFile() && m.find ("Trip.tvpp") != nullptr && BinarySession::idle (m); }, 180000);
    ASSERT_TRUE (project.existsAsFile()) << "the project was not written: " << map.summary();
    ASSERT_NE (map.find ("Trip.tvpp"), nullptr) << "no tile for the project";
    const auto projectView = s.viewShot ("round-trip-5-project.png");
    EXPECT_LT (meanDifferenceIn (maskedView, projectView, picture), 0.5) << "saving the project changed the painting";
    clock.lap ("project");

    //==============================================================================================
    // 6. Ctrl+Q: the application ends with status 0.
    ASSERT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
    clock.lap ("quit");

    //==============================================================================================
    // 7. The application again; "Projects", the "Trip" tile: the same painting, nothing to undo.
    ASSERT_TRUE (s.reopen()) << "no window the second time";
    map = s.waitFor ([] (const ComponentMap& m) { return m.findText ("Projects") != nullptr; }, 60000);
    map = s.clickUntil ([] (const ComponentMap& m) { return m.findText ("Projects"); },
                        [] (const ComponentMap& m) { return m.find ("Trip.tvpp") != nullptr; });
    ASSERT_NE (map.find ("Trip.tvpp"), nullptr) << "no Trip tile after the restart: " << map.summary();
    // Done once the open's own render has ended, not at the moment between the layers and their render.
    const int rendersBeforeOpen = (int) map.document["renders"];
    map = s.clickUntil ([] (const ComponentMap& m) { return m.find ("Trip.tvpp"); },
                        [rendersBeforeOpen] (const ComponentMap& m)
                        { return Session::hasPainting (m) && (int) m.document["renders"] > rendersBeforeOpen && BinarySession::idle (m); },
                        3, 120000);
    ASSERT_TRUE (Session::hasPainting (map)) << "the project did not open: " << map.summary();
    map = s.settle();
    const auto reopenedView = s.steadyViewShot ("round-trip-7-reopened.png");
    // The window may come back at another size: the pictures compared at the size of step 5's.
    const auto reopenedPicture = pictureIn (reopenedView);
    ASSERT_GT (reopenedPicture.getWidth(), 100) << "no picture in the view";
    const auto reopenedThumbnail = thumbnail (reopenedView.getClippedImage (reopenedPicture));
    // Each picture is found in its own view.
    EXPECT_LT (meanCaptureDifference (thumbnail (projectView.getClippedImage (pictureIn (projectView))), reopenedThumbnail), 3.0)
        << "the reopened painting differs";
    // The reopened project is the history's first snapshot: Ctrl+Z has nothing to go back to.
    EXPECT_EQ ((int) map.document["undoPosition"], 0) << "the reopen left undo steps";
    x.focus (s.window);
    x.key (XK_z, { XK_Control_L });
    map = s.settle();
    EXPECT_EQ ((int) map.document["undoPosition"], 0) << "Ctrl+Z stepped back from the reopened project";
    EXPECT_LT (meanCaptureDifference (reopenedView, s.viewShot ("round-trip-7-undone.png")), 0.5)
        << "Ctrl+Z changed the reopened painting";
    clock.lap ("reopened");

    //==============================================================================================
    // 8. The save button's call-out, Save, PNG in the save panel, Save: a PNG of the photo's size and DPI.
    map = s.clickUntil ([] (const ComponentMap& m) { return m.find ("savePhotoButton"); },
                        [] (const ComponentMap& m) { return m.findText ("Follow Us") != nullptr; }, 3, 8000);
    ASSERT_NE (map.findText ("Follow Us"), nullptr) << "no call-out: " << map.summary();
    x.pause (600);
    map = s.clickUntil ([] (const ComponentMap& m) { return m.findText ("Save"); },
                        [] (const ComponentMap& m) { return m.find ("fileTypes") != nullptr; }, 3, 20000);
    ASSERT_NE (map.find ("fileTypes"), nullptr) << "no save panel: " << map.summary();
    const auto* types = map.find ("fileTypes");
    x.click (types->centre());
    x.key (XK_Escape);
    const auto typeShown = [&s] { const auto m = ComponentMap (s.map); const auto* t = m.find ("fileTypes"); return t != nullptr ? t->text : juce::String(); };
    for (int i = 0; i < 8 && typeShown() != "PNG"; ++i)
    {
        const auto before = typeShown();
        x.key (before == "TIFF" ? XK_Up : XK_Down);
        s.waitFor ([&before] (const ComponentMap& m) { const auto* t = m.find ("fileTypes"); return t != nullptr && t->text != before; }, 3000);
    }
    ASSERT_EQ (typeShown(), "PNG");
    // The panels are windows of their own: the screen's capture shows them.
    writeReviewPng (x.capture (0), "round-trip-8-save-panel.png");
    const auto pngs = [&s] { return s.home.getFolder().findChildFiles (juce::File::findFiles, true, "*.png"); };
    const auto newPng = [&] () -> juce::File {
        for (auto& f : pngs())
            if (! f.getRelativePathFrom (s.home.getFolder()).startsWith (".") && f.getSize() > 0)
                return f;
        return {};
    };
    const auto end = juce::Time::getMillisecondCounter() + 120000;
    auto nextClick = juce::Time::getMillisecondCounter();
    while (newPng() == juce::File() && juce::Time::getMillisecondCounter() < end)
    {
        if (juce::Time::getMillisecondCounter() >= nextClick)
        {
            if (const auto* button = ComponentMap (s.map).find ("saveButton"))
                x.click (button->centre());
            nextClick = juce::Time::getMillisecondCounter() + 20000;
        }
        juce::Thread::sleep (250);
    }
    map = s.settle();
    const auto savedFile = newPng();
    ASSERT_NE (savedFile, juce::File()) << "no PNG saved: " << map.summary();
    // Written in the background: read once its size stops growing.
    for (int i = 0; i < 50; ++i)
    {
        const auto size = savedFile.getSize();
        juce::Thread::sleep (200);
        if (size == savedFile.getSize() && readPng (savedFile).image.isValid())
            break;
    }
    s.viewShot ("round-trip-8-saved.png");
    const auto saved = readPng (savedFile);
    ASSERT_TRUE (saved.image.isValid()) << savedFile.getFullPathName();
    EXPECT_EQ (saved.image.getWidth(), 512);
    EXPECT_EQ (saved.image.getHeight(), 480);
    EXPECT_NEAR (saved.dpiX, 150.0, 0.5);
    EXPECT_NEAR (saved.dpiY, 150.0, 0.5);
    {
        writeReviewPng (saved.image, "round-trip-saved.png");
        writeReviewPng (reopenedView.getClippedImage (reopenedPicture), "round-trip-7-picture.png");
        EXPECT_LT (meanCaptureDifference (reopenedThumbnail, thumbnail (saved.image)), 12.0) << "the saved PNG does not look like the view";
    }
    clock.lap ("saved");

    //==============================================================================================
    // 9. Ctrl+P, the test queue in the print dialog, Print: one landscape page, the picture fitted and centred.
    map = ComponentMap (s.map);
    for (int attempt = 0; attempt < 3 && map.find ("printButton") == nullptr; ++attempt)
    {
        x.focus (s.window);
        x.key (XK_p, { XK_Control_L });
        map = s.waitFor ([] (const ComponentMap& m) { return m.find ("printButton") != nullptr; }, 30000);
    }
    ASSERT_NE (map.find ("printButton"), nullptr) << "no print dialog: " << map.summary();
    ASSERT_NE (map.find ("printers"), nullptr);
    EXPECT_EQ (map.find ("printers")->text, "Test spool");
    x.pause (500);
    writeReviewPng (x.capture (0), "round-trip-9-print-dialog.png");
    map = s.clickUntil ([] (const ComponentMap& m) { return m.find ("printButton"); },
                        [] (const ComponentMap& m) { return m.find ("printButton") == nullptr; });
    juce::MemoryBlock spooled;
    for (int i = 0; i < 600 && spooled.isEmpty(); ++i)
    {
        spooled = cupsd.getSpooledDocument (1);
        if (spooled.isEmpty())
            juce::Thread::sleep (100);
    }
    s.settle();
    s.viewShot ("round-trip-9-printed.png");
    ASSERT_FALSE (spooled.isEmpty()) << "nothing spooled: " << cupsd.getErrorLog();
    // The document may still be written: read it again until it parses.
    auto pdf = PdfInspection::read (spooled);
    for (int i = 0; i < 50 && ! pdf.valid; ++i)
    {
        juce::Thread::sleep (100);
        pdf = PdfInspection::read (cupsd.getSpooledDocument (1));
    }
    ASSERT_TRUE (pdf.valid) << "the spooled document is no page";
    EXPECT_EQ (pdf.pageCount, 1);
    EXPECT_GT (pdf.mediaWidth, pdf.mediaHeight) << "a landscape photo prints on a portrait page";
    EXPECT_EQ (pdf.imageWidth, 512);
    EXPECT_EQ (pdf.imageHeight, 480);
    // Fitted: one side fills the paper; centred: equal margins on the other.
    const bool fillsHeight = std::abs (pdf.drawHeight - pdf.mediaHeight) < 0.5f;
    const bool fillsWidth = std::abs (pdf.drawWidth - pdf.mediaWidth) < 0.5f;
    EXPECT_TRUE (fillsHeight || fillsWidth) << "the picture does not fill the paper on either side";
    EXPECT_NEAR (pdf.drawX * 2 + pdf.drawWidth, pdf.mediaWidth, 0.5f);
    EXPECT_NEAR (pdf.drawY * 2 + pdf.drawHeight, pdf.mediaHeight, 0.5f);
    EXPECT_NEAR (pdf.drawWidth / pdf.drawHeight, 512.0f / 480.0f, 0.01f);
    EXPECT_TRUE (writeReviewPng (drawPage (pdf), "round-trip-print-page.png"));
    clock.lap ("printed");

    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
