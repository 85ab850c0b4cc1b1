/*
 * Gives the online tests their content, a recorder for the callbacks and a ready environment. The
 * two free functions build the bytes and text that a test can serve, and the recorder keeps what
 * the news and advertisement callbacks report as strings. The fixture ties these to a local server
 * by a setting it puts in place while it lives, and its members depend on their order of
 * declaration.
 */
#pragma once

#include "core/system/AppDataFolder.h"
#include "imaging/output/ImageWriteSource.h"
#include "imaging/output/JpegImageWriter.h"
#include "online/SxAdvertisementCallback.h"
#include "online/SxNewsControllerCallback.h"
#include "online/fetch/OnlineFetch.h"
#include "support/ContentServer.h"
#include "support/FakeAppServices.h"
#include "support/FakeCallOuts.h"
#include "support/ScopedVariable.h"
#include "support/TestPaths.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace OnlineFeedFixture
{
    inline juce::MemoryBlock jpeg (int width, int height, juce::Colour colour = juce::Colours::orange)
    {
        juce::Image picture (juce::Image::RGB, width, height, true);
        {
            // The block destroys the Graphics before the picture is handed to the writer, so
            // drawing is finished by then.
            juce::Graphics g (picture);
            g.fillAll (colour);
            g.setColour (juce::Colours::white);
            // The margin is a quarter of the shorter side: 100 x 60 leaves an ellipse of 70 x 30.
            g.fillEllipse (picture.getBounds().toFloat().reduced ((float) juce::jmin (width, height) / 4.0f));
        }
        juce::MemoryOutputStream out;
        JpegImageWriter writer;
        EXPECT_TRUE (writer.write (ImageWriteSource (picture), out));
        return out.getMemoryBlock();
    }

    // An XML property list of string pairs, as the server writes one.
    inline juce::String plist (std::initializer_list<std::pair<const char*, juce::String>> pairs)
    {
        // An empty list still gives a complete property list with an empty dict.
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n");
        for (const auto& [key, value] : pairs)
            text << "  <key>" << key << "</key>\n  <string>" << juce::XmlElement::createTextElement (value)->getText() << "</string>\n";
        return text + "</dict>\n</plist>\n";
    }

    struct Recorder : SxNewsControllerCallback, SxAdvertisementCallback
    {
        // Five items with two unread are kept as "5,2".
        void newsStateChanged (int items, int unread) override { states.add (juce::String (items) + "," + juce::String (unread)); }
        // Both kinds of address go into one list, so a test sees their order but not which
        // callback brought them.
        void openNewsURL (const juce::String& address) override { opened.add (address); }
        void openNotificationURL (const juce::String& address) override { opened.add (address); }
        juce::StringArray states, opened;
    };

    // A temporary home, the test server as the configured online server, a main component with a
    // "productsButton", and the fake call-outs.
    struct Fixture : ::testing::Test
    {
        Fixture()
        {
            OnlineFetch::setTimeoutMs (3000);
            main.setSize (1000, 700);
            products.setBounds (940, 2, 50, 30);
            main.addAndMakeVisible (products);
            services.mainComponent = &main;
        }
        // The timeout is static and outlives the fixture, so it is set back to a long one for
        // whatever runs next.
        ~Fixture() override { OnlineFetch::setTimeoutMs (10000); }

        static juce::File supportFolder() { return AppDataFolder::getApplicationDataFolder(); }

        // Members are built from the top down and destroyed in reverse, so JUCE is running before
        // the first component exists and until the last one is gone.
        juce::ScopedJuceInitialiser_GUI gui;
        ScopedTemporaryHome home;
        ContentServer server;
        // Reads the host from the server, which must therefore be declared above it.
        ScopedVariable serverSetting { "VELIMORA_ONLINE_SERVER", server.host().toStdString() };
        FakeAppServices services;
        FakeCallOuts::Factory callOuts;
        juce::Component main { "main" }, products { "productsButton" };
        Recorder recorder;
    };
}
