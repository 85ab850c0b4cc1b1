#pragma once

#include "support/ReviewPng.h"
#include "support/TestPaths.h"
#include "support/XTestSession.h"

#include <gtest/gtest.h>

#include <cstring>

namespace XTestSession
{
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

            juce::StringPairArray environment;
            environment.set ("VELIMORA_COMPONENT_MAP", map.getFullPathName());
            environment.set ("PATH", bin.getFullPathName());
            const auto arguments = openPhoto ? juce::StringArray { photo.getFullPathName() } : juce::StringArray();
            app = std::make_unique<Running> (VELIMORA_STUDIO_BINARY, server.name, arguments, environment);
            const auto end = juce::Time::getMillisecondCounter() + 60000;
            while (window == 0 && juce::Time::getMillisecondCounter() < end)
                for (auto& title : titles)
                    if (window == 0)
                        window = display->waitForWindow (title, 100);
            return window != 0;
        }

        template <typename Condition>
        ComponentMap waitFor (Condition condition, int timeoutMs = 60000) { return waitForMap (map, timeoutMs, condition); }

        // The render has ended: no modal overlay and the document controls are on.
        ComponentMap waitForIdle (int timeoutMs = 90000)
        {
            return waitFor ([] (const ComponentMap& m) { return m.modal.isEmpty() && m.commandEnabled ("Save Photo..."); }, timeoutMs);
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
