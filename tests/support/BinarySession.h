#pragma once

#include "support/ReviewPng.h"
#include "support/TestPaths.h"
#include "support/XTestSession.h"

#include <gtest/gtest.h>

namespace XTestSession
{
    // The real application on a display of its own with a temporary home: "photos/fruits.jpg" copied
    // into it, the component map written there, and no dialog helper on the path (the open and save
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
        bool start (bool openPhoto, const juce::StringArray& titles)
        {
            if (server.name.isEmpty())
                return false;
            display = std::make_unique<XServer> (server.name);
            map = home.getFolder().getChildFile ("component-map.json");
            const auto bin = home.getFolder().getChildFile ("bin");
            bin.createDirectory();
            photo = home.getFolder().getChildFile ("photos/fruits.jpg");
            photo.getParentDirectory().createDirectory();
            TestPaths::fixturePhoto ("fruits.jpg").copyFileTo (photo);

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

        juce::Image shot (const juce::String& name)
        {
            const auto picture = display->capture (window);
            EXPECT_TRUE (writeReviewPng (picture, name));
            return picture;
        }
    };
}
