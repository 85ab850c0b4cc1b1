/*
 * Follows a painting from the share panel to an outside application without starting one.
 * Environment variables point the application search at a scratch folder holding a single desktop
 * entry, and a replaced launcher records the command. The search and the sending need the message
 * loop, so the test pumps it until each is done and only then checks the panel, the command and
 * the written file.
 */
#include "support/RenderTestMain.h"

#include "imaging/input/PhotoInput.h"
#include "online/SxProShareController.h"
#include "online/SxProShareSendToAppController.h"
#include "platform/system/Workspace.h"
#include "support/GuiTestSupport.h"
#include "support/RenderTestLayers.h"
#include "support/ReviewPng.h"
#include "support/ScopedVariable.h"
#include "support/ScratchFolder.h"

namespace
{
    // A fixed photo path, from which the written file gets its name: Photo.jpg becomes Photo.png.
    struct SharingMain : RenderTestMain
    {
        juce::File getOpenedImageFile() const override { return juce::File ("/photos/Photo.jpg"); }
    };

    // Runs the message loop in slices of 10 ms until the condition holds or the time is up. The
    // condition is asked once more at the end, so a result that arrives in the last slice still
    // counts.
    bool pumpFor (const std::function<bool()>& done, int timeoutMs = 20000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return done();
    }
}

// The main window's share panel: filled with the applications the search found, an entry clicked, the
// painting written to the Pictures folder and opened with that application.
TEST (SharePanelFrame, SendToEntryWritesAndOpensThePainting)
{
    ScratchFolder scratch;
    ScopedVariable home ("HOME", scratch.getFolder().getFullPathName().toStdString());
    ScopedVariable config ("XDG_CONFIG_HOME", scratch["config"].getFullPathName().toStdString());
    ScopedVariable dataHome ("XDG_DATA_HOME", scratch["data"].getFullPathName().toStdString());
    // Points the system-wide search at a folder this test never creates, so applications installed
    // on the machine can't change the number of entries expected below.
    ScopedVariable dataDirs ("XDG_DATA_DIRS", scratch["none"].getFullPathName().toStdString());
    const auto entry = scratch["data/applications/com.tolv.TolvaneArtist.desktop"];
    ASSERT_TRUE (entry.getParentDirectory().createDirectory());
    // In a desktop entry, %f marks the place where the path of one file is put.
    ASSERT_TRUE (entry.replaceWithText ("[Desktop Entry]\nType=Application\nName=Tolvane Artist\nExec=artist %f\n"));
    std::vector<juce::StringArray> launched;
    // Records the command and reports success, so no process is started.
    Workspace::setLauncher ([&] (const juce::StringArray& command) { launched.push_back (command); return true; });

    GuiTestSupport::TestWindow window (900, 700);
    SharingMain main;
    window.addAndMakeVisible (main);
    main.add (new RenderTestLayers::CountingLayer (packColor (255, 220, 30, 30), 0.5f));
    main.createSendToController();
    // The panel is filled from the search results, so the search must be complete before it is
    // shown.
    ASSERT_TRUE (pumpFor ([&] { return main.getSendToController()->isSearchComplete(); }));

    juce::TextButton shareButton ("savePhotoButton");
    main.addAndMakeVisible (shareButton);
    shareButton.setBounds (820, 10, 60, 24);
    main.showShareController (&shareButton);
    auto* panel = main.getShareController();
    ASSERT_NE (panel, nullptr);
    // Three entries come before the one found by the search, which is therefore at index 3.
    ASSERT_EQ (panel->getItems().size(), 4u);
    EXPECT_EQ (panel->getItems()[3]->name, "Tolvane Artist");
    EXPECT_EQ (panel->getHeight(), panel->getNextY() + 5);
    EXPECT_TRUE (panel->isShowing());
    // The condition is never true: this simply gives the window 100 ms to lay out and paint before
    // the snapshot.
    pumpFor ([] { return false; }, 100);
    writeReviewPng (window.createComponentSnapshot (window.getLocalBounds()), "share-panel-window.png");

    auto* entryButton = GuiTestSupport::findNamed (*panel, "100");
    ASSERT_NE (entryButton, nullptr);
    // The click takes window coordinates, so the button's centre is converted first.
    window.click (window.getLocalPoint (entryButton, entryButton->getLocalBounds().getCentre()));
    ASSERT_TRUE (pumpFor ([&] { return ! launched.empty(); }));

    const auto written = scratch["Pictures/Tolvane/Photo.png"];
    ASSERT_EQ (launched.size(), 1u);
    // The program name from the Exec line, followed by the written file in place of %f.
    EXPECT_EQ (launched[0], juce::StringArray ({ "artist", written.getFullPathName().toRawUTF8() }));
    auto decoded = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (written.getFullPathName()));
    ASSERT_NE (decoded.get(), nullptr);
    EXPECT_EQ (decoded->getWidth(), 800);
    EXPECT_EQ (decoded->getHeight(), 600);
    EXPECT_FALSE (panel->isBuilt()) << "the panel is emptied for its next showing";
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    // The launcher refers to the local vector and must not stay installed after it is gone.
    Workspace::setLauncher (nullptr);
}
