#pragma once

#include "support/BinarySession.h"
#include "support/CaptureDifference.h"

#include <png.h>

// The window roads' session (the real binary, with fruits.jpg when a photo opens), its settle, undo and
// quit steps, a layer added from the menu, and the slider and capture helpers of both road files.
namespace MainWindowRoad
{
    using namespace XTestSession;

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

    inline juce::Point<int> pngSize (const juce::File& file)
    {
        png_image image {};
        image.version = PNG_IMAGE_VERSION;
        if (! png_image_begin_read_from_file (&image, file.getFullPathName().toRawUTF8()))
            return {};
        png_image_free (&image);
        return { (int) image.width, (int) image.height };
    }

    // The second component of that name: kit sliders hold an inner slider of their own name.
    inline const ComponentMap::Entry* innerSlider (const ComponentMap& map, const juce::String& name)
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
    inline void dragTowardFarEnd (Session& s, const ComponentMap::Entry& slider)
    {
        const auto track = slider.bounds;
        const bool high = slider.text.getDoubleValue() > 0.5;
        s.display->drag ({ track.getX() + track.getWidth() / 2, track.getCentreY() },
                         { high ? track.getX() + 1 : track.getRight() - 2, track.getCentreY() });
        s.parkPointer();
    }


    // Starts the application on the photo and adds a layer of the group: the map after its render.
    inline ComponentMap startWithLayer (Session& s, const char* entry, const char* group = "Velimora Pro >")
    {
        EXPECT_TRUE (s.start (true)) << "no window";
        if (s.window == 0)
            return ComponentMap (s.map);
        s.waitForIdle();
        return s.addLayer (group, entry);
    }

    // As startWithLayer, then the layer's page scrolled until the named component is in sight.
    inline ComponentMap startWithLayerShowing (Session& s, const char* entry, const char* group, const juce::String& name)
    {
        return s.scrollIntoColumn (startWithLayer (s, entry, group), juce::String ("ADJUST : ") + entry, name);
    }

    // One Ctrl+Z takes back what changed the view from `before` to `changed`, and stops at it: the
    // layer's page stays. The map after the undo.
    inline ComponentMap expectOneUndoTakesBack (Session& s, const juce::Image& before, const juce::Image& changed,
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
