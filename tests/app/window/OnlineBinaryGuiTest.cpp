#include "support/ContentServer.h"
#include "support/GuiTestSupport.h"

#include "imaging/output/ImageWriteSource.h"
#include "imaging/output/JpegImageWriter.h"

#include "support/BinarySession.h"

// News and a notification from a server of the test's own, in the real binary driven by XTest: the
// notification bubble over the products button closed by a click outside, then the news button's
// badge, its popover of two pictures, and a chosen item opened through a recording launcher.
using namespace XTestSession;

namespace
{
    juce::MemoryBlock picture (int width, int height, juce::Colour colour)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        {
            juce::Graphics g (image);
            g.setGradientFill (juce::ColourGradient (colour, 0.0f, 0.0f, colour.darker (0.8f), (float) width, (float) height, false));
            g.fillAll();
            g.setColour (juce::Colours::white);
            g.setFont ((float) height / 4.0f);
            g.drawText ("News " + juce::String (width), image.getBounds(), juce::Justification::centred);
        }
        juce::MemoryOutputStream out;
        JpegImageWriter writer;
        writer.write (ImageWriteSource (image), out);
        return out.getMemoryBlock();
    }

    juce::String plist (std::initializer_list<std::pair<const char*, juce::String>> pairs)
    {
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n");
        for (const auto& [key, value] : pairs)
            text << "<key>" << key << "</key><string>" << value << "</string>\n";
        return text + "</dict></plist>\n";
    }

    // The bubble's light outline in the gap between the button and the bubble's body (its arrow), within
    // the button's columns; bounds on the screen.
    int arrowPixels (const juce::Image& shot, juce::Rectangle<int> window, juce::Rectangle<int> button, juce::Rectangle<int> content)
    {
        int n = 0;
        for (int y = button.getBottom() + 1; y < content.getY() - 7; ++y)
            for (int x = button.getX(); x < button.getRight(); ++x)
            {
                const auto c = shot.getPixelAt (x - window.getX(), y - window.getY());
                n += c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() > 150;
            }
        return n;
    }

    bool shows (const ComponentMap& m, const char* name)
    {
        const auto* e = m.find (name);
        return e != nullptr && e->visible;
    }
}

TEST (OnlineBinary, APersonClosesTheNotificationAndOpensTheNews)
{
    ContentServer server;
    server.put ("/news_inapp/desktop.newslist", server.address ("/news/4.plist") + "\r\n" + server.address ("/news/9.plist") + "\n");
    for (int id : { 4, 9 })
    {
        server.put ("/news/" + juce::String (id) + ".plist",
                    plist ({ { "newsID", juce::String (id) }, { "imageURL", server.address ("/pictures/" + juce::String (id) + ".jpg") },
                             { "navigateToURL", "http://127.0.0.1:9/news-" + juce::String (id) } }));
        server.put ("/pictures/" + juce::String (id) + ".jpg", picture (750, 254, id == 9 ? juce::Colours::darkorange : juce::Colours::teal));
    }
    server.put ("/notify/MacOS.tolvNotification", plist ({ { "notificationID", "winter-offer" },
                                                           { "imageURL", server.address ("/pictures/offer.jpg") },
                                                           { "navigateToURL", "http://127.0.0.1:9/offer" } }));
    server.put ("/pictures/offer.jpg", picture (1024, 512, juce::Colours::royalblue));

    BinarySession s;
    s.environment.set ("VELIMORA_ONLINE_SERVER", server.host());
    s.extraSettings = "  <VALUE name=\"currentSaveCount_v2\" val=\"6\"/>\n";
    // The recording launcher: the address the application opens, one a line.
    const auto opened = s.home.getFolder().getChildFile ("opened.txt");
    const auto launcher = s.home.getFolder().getChildFile ("bin").getChildFile ("xdg-open");
    launcher.getParentDirectory().createDirectory();
    launcher.replaceWithText ("#!/bin/sh\necho \"$1\" >> '" + opened.getFullPathName() + "'\n", false, false, "\n");
    launcher.setExecutePermission (true);

    ASSERT_TRUE (s.start (true, { "Tolv Velimora Studio", "fruits.jpg" })) << "no window";
    auto& x = *s.display;

    // The notification: a bubble of 513 x 257 at the products button once the photo is in.
    auto map = s.waitFor ([] (const ComponentMap& m) { return shows (m, "mainImageButton") && m.commandEnabled ("Save Photo..."); }, 120000);
    const auto* bubble = map.find ("mainImageButton");
    ASSERT_NE (bubble, nullptr) << map.summary();
    EXPECT_EQ (bubble->bounds.getWidth(), 513);
    EXPECT_EQ (bubble->bounds.getHeight(), 257);
    const auto* products = map.find ("productsButton");
    ASSERT_NE (products, nullptr);
    EXPECT_LT (std::abs (bubble->centre().x - products->centre().x), 400) << "the bubble points at the products button";
    const auto bubbleShot = s.shot ("notification-bubble.png");
    EXPECT_GT (arrowPixels (bubbleShot, x.boundsOf (s.window), products->bounds, bubble->bounds), 4)
        << "no arrow between the products button and the bubble";

    const auto dismissedFile = s.home.getFolder().getChildFile (".config/Tolv Velimora Studio/Notifications/notification.plist");
    const auto* view = map.find ("GenericAppDocument");
    ASSERT_NE (view, nullptr);
    for (int attempt = 0; attempt < 3 && shows (map, "mainImageButton"); ++attempt)
    {
        x.click ({ view->bounds.getX() + 40, view->bounds.getBottom() - 40 });
        map = s.waitFor ([] (const ComponentMap& m) { return ! shows (m, "mainImageButton"); }, 30000);
    }
    ASSERT_FALSE (shows (map, "mainImageButton")) << "a click outside closes the bubble";
    EXPECT_TRUE (dismissedFile.loadFileAsString().contains ("winter-offer")) << "the close dismissed it for good";

    // The news button with its badge; its popover of two pictures, 254 high.
    map = s.waitFor ([] (const ComponentMap& m) { const auto* b = m.find ("newsButton"); return b != nullptr && b->badge == 2; }, 60000);
    const auto* news = map.find ("newsButton");
    ASSERT_NE (news, nullptr) << "the news button stays hidden: " << map.summary();
    EXPECT_EQ (news->badge, 2);
    for (int attempt = 0; attempt < 3 && ! shows (map, "SxPopoverComponentScroller"); ++attempt)
    {
        x.click (map.find ("newsButton")->centre());
        // A second click on a popover the window opens late would close it again: the wait is long.
        map = s.waitFor ([] (const ComponentMap& m) { return shows (m, "SxPopoverComponentScroller"); }, 30000);
    }
    const auto* list = map.find ("SxPopoverComponentScroller");
    ASSERT_NE (list, nullptr) << map.summary();
    EXPECT_EQ (list->bounds.getHeight(), 254);
    EXPECT_EQ (list->bounds.getWidth(), 375);
    s.shot ("news-popover.png");

    // The newest item first; a click opens its page and the badge goes (clicked again while the popover
    // stays: a loaded machine can lose the click).
    const auto item = juce::Point<int> (list->bounds.getCentreX(), list->bounds.getY() + 60);
    for (int attempt = 0; attempt < 3 && shows (map, "SxPopoverComponentScroller"); ++attempt)
    {
        x.click (item);
        map = s.waitFor ([] (const ComponentMap& m) { const auto* b = m.find ("newsButton"); return b != nullptr && b->badge == 0 && ! shows (m, "SxPopoverComponentScroller"); }, 30000);
    }
    EXPECT_FALSE (shows (map, "SxPopoverComponentScroller"));
    ASSERT_NE (map.find ("newsButton"), nullptr);
    EXPECT_EQ (map.find ("newsButton")->badge, 0);
    const auto end = juce::Time::getMillisecondCounter() + 20000;
    while (! opened.existsAsFile() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (100);
    EXPECT_EQ (opened.loadFileAsString().trim(), "http://127.0.0.1:9/news-9");

    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
