#pragma once

#include "support/ReviewPng.h"
#include "support/TestPaths.h"
#include "support/XTestSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>

namespace XTestSession
{
    /** The document view's part of a window capture (empty when the view does not show). */
    inline juce::Image viewPixels (const juce::Image& window, const juce::Rectangle<int>& windowBounds, const ComponentMap& map)
    {
        const auto* view = map.find ("GenericAppDocument");
        if (view == nullptr)
            return {};
        return window.getClippedImage (view->bounds.translated (-windowBounds.getX(), -windowBounds.getY()));
    }

    // The real application on a display of its own with a temporary home: a fixture photo
    // ("photos/fruits.jpg" unless another is named) copied into it, the component map written there, and no dialog helper on the path (the open and save
    // panels are the application's own).
    struct BinarySession
    {
        ScopedTemporaryHome home;
        PrivateDisplay server { "1920x1080x24" };
        std::unique_ptr<XServer> display;
        std::unique_ptr<Running> app;
        juce::File map, photo;
        Window window = 0;
        /** False for a new user: the first-run tours are due. */
        bool toursSeen = true;
        // Set before start: more <VALUE> lines of the settings file (written with the tours marked seen).
        juce::String extraSettings;

        /** Starts the binary (with the photo as its argument when openPhoto) and waits for its window
            under any of the titles. */
        bool start (bool openPhoto, const juce::StringArray& titles, const juce::String& photoName = "fruits.jpg")
        {
            if (server.name.isEmpty())
                return false;
            display = std::make_unique<XServer> (server.name);
            map = home.getFolder().getChildFile ("component-map.json");
            const auto bin = home.getFolder().getChildFile ("bin");
            bin.createDirectory();
            photo = home.getFolder().getChildFile ("photos").getChildFile (photoName);
            photo.getParentDirectory().createDirectory();
            TestPaths::fixturePhoto (photoName).copyFileTo (photo);

            if (toursSeen)
                markToursSeen (home.getFolder(), extraSettings);

            environment.set ("VELIMORA_COMPONENT_MAP", map.getFullPathName());
            environment.set ("PATH", bin.getFullPathName());
            return launch (openPhoto ? juce::StringArray { photo.getFullPathName() } : juce::StringArray(), titles);
        }

        /** The binary again in the same home (its settings and presets as the last run left them), once
            the last run has ended; waits for its window under any of the titles. */
        bool restart (const juce::StringArray& titles)
        {
            if (app != nullptr && app->pid > 0)
                return false;
            map.deleteFile();
            return launch ({}, titles);
        }

        /** Variables the binary gets beside the map's and PATH (say, CUPS_SERVER); set before start. */
        juce::StringPairArray environment;
        /** Set before start: the binary runs as that user, the home handed over to it first. */
        std::optional<Running::User> user;

        bool launch (const juce::StringArray& arguments, const juce::StringArray& titles)
        {
            window = 0;
            if (user && ! handOver (home.getFolder(), *user))
                return false;
            app = std::make_unique<Running> (VELIMORA_STUDIO_BINARY, server.name, arguments, environment, juce::File(),
                                             user ? &*user : nullptr);
            const auto end = juce::Time::getMillisecondCounter() + 90000;
            while (window == 0 && juce::Time::getMillisecondCounter() < end)
                for (auto& title : titles)
                    if (window == 0)
                        window = display->waitForWindow (title, 100);
            return window != 0;
        }

        /** The folder and everything in it owned by the user. */
        static bool handOver (const juce::File& folder, const Running::User& owner)
        {
            const auto root = folder.getFullPathName().toStdString();
            if (::lchown (root.c_str(), owner.uid, owner.gid) != 0)
                return false;
            for (const auto& item : std::filesystem::recursive_directory_iterator (root))
                if (::lchown (item.path().c_str(), owner.uid, owner.gid) != 0)
                    return false;
            return true;
        }

        template <typename Condition>
        ComponentMap waitFor (Condition condition, int timeoutMs = 60000) { return waitForMap (map, timeoutMs, condition); }

        /** The presses the application has received so far, by the latest map. */
        int presses() const { return ComponentMap (map).mouseDowns; }
        /** The map once the application has received that many presses in all: on a busy machine a click
            can wait in the queue, and only one still missing after that was lost. */
        ComponentMap waitForPresses (int count, int timeoutMs = 60000)
        {
            return waitFor ([count] (const ComponentMap& m) { return m.mouseDowns >= count; }, timeoutMs);
        }

        /** The pointer off the controls: a capture of the window shows an overlapping tooltip as black. */
        void parkPointer()
        {
            const auto bounds = display->boundsOf (window);
            display->moveTo ({ bounds.getX() + 20, bounds.getBottom() - 20 });
        }

        /** The document view once the render has ended, the pointer parked; written for the reviewer. */
        juce::Image settledView (const juce::String& shotName)
        {
            parkPointer();
            const auto m = waitForIdle (120000);
            display->pause (500);
            return viewPixels (shot (shotName), display->boundsOf (window), m);
        }

        // The render has ended: no modal overlay and the document controls are on.
        static bool idle (const ComponentMap& m) { return m.modal.isEmpty() && m.commandEnabled ("Save Photo..."); }
        ComponentMap waitForIdle (int timeoutMs = 90000) { return waitFor (idle, timeoutMs); }

        /** Get Photo, the path typed into the open panel's file field (right of its "file:" caption),
            Return, and Open if the panel stays. A person retries what a loaded machine lost: the panel
            opened again, the path typed again, Open clicked again, for at most three rounds. The map
            once the panel has closed (or the last one seen). */
        ComponentMap openPhotoThroughPanel (const juce::String& path)
        {
            auto& x = *display;
            auto m = waitFor ([] (const ComponentMap& c) { auto* b = c.find ("getPhotoButton"); return b != nullptr && b->enabled; });
            for (int round = 0; round < 3; ++round)
            {
                m = ComponentMap (map);
                if (m.modal.isEmpty())
                {
                    const auto* getPhoto = m.find ("getPhotoButton");
                    EXPECT_NE (getPhoto, nullptr) << "no get-photo button";
                    if (getPhoto == nullptr)
                        return m;
                    x.click (getPhoto->centre());
                    m = waitFor ([] (const ComponentMap& c) { return c.modal.isNotEmpty(); }, 15000);
                    if (m.modal.isEmpty())
                        continue;
                }
                x.pause (500);
                m = waitFor ([] (const ComponentMap& c) { return c.findText ("file:") != nullptr; }, 20000);
                for (int attempt = 0; attempt < 3 && m.findText (path) == nullptr; ++attempt)
                {
                    if (const auto* caption = m.findText ("file:"))
                        x.click ({ caption->bounds.getRight() + 60, caption->bounds.getCentreY() });
                    x.pause (300);
                    x.key (XK_a, { XK_Control_L });
                    x.type (path);
                    m = waitFor ([&path] (const ComponentMap& c) { return c.findText (path) != nullptr; }, 10000);
                }
                x.key (XK_Return);
                // The path picked the file; Open confirms it if the panel is still up.
                m = waitFor ([] (const ComponentMap& c) { return c.modal.isEmpty(); }, 3000);
                if (m.modal.isNotEmpty())
                    if (const auto* open = m.findText ("Open"); open != nullptr && open->enabled)
                        x.click (open->centre());
                m = waitFor ([] (const ComponentMap& c) { return c.modal.isEmpty(); }, 15000);
                if (m.modal.isEmpty())
                    break;
            }
            return m;
        }

        /** Adds a layer through the add-layer menu: the group's entry (nullptr: an entry of the menu
            itself), then the layer's entry; the map once its Adjust page shows and its render has ended. */
        /** The selected painting layer's Fill Style set to "Selective Mask", whose row (the wizard's button)
            shows once the render has ended. The map then (the one given when the segment is missing). */
        ComponentMap chooseSelectiveMaskFill (const ComponentMap& from)
        {
            const auto* segment = from.find ("strokeFillStyleSegment");
            const auto* entry = segment != nullptr ? from.findTextIn ("Selective Mask", segment->bounds) : nullptr;
            if (entry == nullptr)
            {
                ADD_FAILURE() << "no \"Selective Mask\" fill style: " << from.summary();
                return from;
            }
            display->click (entry->centre());
            return waitFor ([] (const ComponentMap& m) { return m.shows ("selectiveMaskButton") && idle (m); }, 60000);
        }

        /** The selective-mask wizard opened from its button, the click given again while the wizard's tools
            do not show (at most three times). */
        ComponentMap openMaskWizard (ComponentMap m)
        {
            for (int attempt = 0; attempt < 3 && ! m.shows ("autoSelectButton") && m.find ("selectiveMaskButton") != nullptr; ++attempt)
            {
                display->click (m.find ("selectiveMaskButton")->centre());
                m = waitFor ([] (const ComponentMap& c) { return c.shows ("autoSelectButton"); }, 30000);
            }
            return m;
        }

        ComponentMap addLayer (const char* group, const char* entry, int timeoutMs = 120000)
        {
            auto& x = *display;
            auto m = waitFor ([] (const ComponentMap& c) { auto* b = c.find ("addLayerButton"); return b != nullptr && b->enabled; });
            const auto* add = m.find ("addLayerButton");
            EXPECT_NE (add, nullptr) << "no add-layer button";
            if (add == nullptr)
                return m;
            const auto addCentre = add->centre();
            const auto title = juce::String ("ADJUST : ") + entry;
            // A click on the entry that a loaded machine lost adds nothing: the menu is opened once more.
            for (int round = 0; round < 2 && m.findText (title) == nullptr; ++round)
            {
                x.click (addCentre);
                // A click that a loaded machine spends on a popover still sliding in opens nothing: a
                // person clicks again where the menu should have opened.
                for (int attempt = 0; attempt < 3 && m.findMenuEntry (entry) == nullptr; ++attempt)
                {
                    if (group != nullptr)
                    {
                        m = waitFor ([group] (const ComponentMap& c) { return c.findMenuEntry (group) != nullptr; }, 10000);
                        if (const auto* g = m.findMenuEntry (group))
                            x.click (g->centre());
                        else
                            x.click (addCentre);
                    }
                    else if (attempt > 0)
                        x.click (addCentre);
                    m = waitFor ([entry] (const ComponentMap& c) { return c.findMenuEntry (entry) != nullptr; }, 10000);
                }
                EXPECT_NE (m.findMenuEntry (entry), nullptr) << "no " << entry << " entry";
                if (const auto* e = m.findMenuEntry (entry))
                    x.click (e->centre());
                m = waitFor ([title, entry] (const ComponentMap& c)
                             { return c.findText (title) != nullptr || (c.findMenuEntry (entry) == nullptr && idle (c)); }, 30000);
                if (m.findText (title) == nullptr)
                    m = waitFor ([title] (const ComponentMap& c) { return c.findText (title) != nullptr; }, 15000);
            }
            m = waitFor ([title] (const ComponentMap& c) { return c.findText (title) != nullptr && idle (c); }, timeoutMs);
            if (m.findText (title) == nullptr)
            {
                shot ("add-layer-failed.png");
                ADD_FAILURE() << "no " << title << ": " << m.summary();
            }
            return m;
        }

        // The wheel over the ADJUST column until the named component's bottom is in sight below the title,
        // and it rests there (two reads of the map agree on its place).
        ComponentMap scrollIntoColumn (const ComponentMap& start, const juce::String& title, const juce::String& name)
        {
            auto& x = *display;
            auto shown = start;
            const auto* heading = shown.findText (title);
            if (heading == nullptr)
                return shown;
            // Kept by value: the map (and the entry) is replaced below.
            const auto headingBounds = heading->bounds;
            const juce::Point<int> column (headingBounds.getCentreX(), headingBounds.getBottom() + 120);
            const int columnBottom = headingBounds.getBottom() + 270;
            for (int round = 0; round < 4; ++round)
            {
                const auto* e = shown.find (name);
                if (e != nullptr && e->bounds.getBottom() < columnBottom && e->bounds.getY() > headingBounds.getBottom())
                    break;
                for (int i = 0; i < 12; ++i)
                {
                    x.press (column, 5);
                    x.release (column, 5);
                    x.pause (40);
                }
                shown = waitFor ([&] (const ComponentMap& m) {
                    const auto* c = m.find (name);
                    return c != nullptr && c->bounds.getBottom() < columnBottom;
                }, 10000);
            }
            for (int i = 0; i < 20; ++i)
            {
                x.pause (300);
                const ComponentMap next (map);
                const auto* a = shown.find (name);
                const auto* b = next.find (name);
                const bool resting = a != nullptr && b != nullptr && a->bounds == b->bounds;
                shown = next;
                if (resting)
                    break;
            }
            return shown;
        }

        // The window once two captures a second apart agree (a render may still refine the preview
        // after the controls are back on), written for the reviewer.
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
}
