/*
 * Runs the product's main component in a test window and checks its panels, dialogs, style menus,
 * guided tour and tip bubbles through button, key, mouse and timer handling. The fixture supplies
 * a temporary home, a recorder for opened call-outs and a main component whose outside effects are
 * replaced. Panels often close after the call that asks for it has returned, so tests run the
 * message loop until a condition holds and then check that no modal component is left. Settings
 * and photo files stored by a step are read back by later steps of the same test, so their order
 * matters.
 */
#include "app/VelimoraAppComponent.h"
#include "app/photos/OriginalPhotoCopy.h"
#include "app/window/RandomizeStyleMenu.h"
#include "core/settings/StoredSettings.h"
#include "core/settings/UserDefaults.h"
#include "imaging/storage/ImageStoredForms.h"
#include "layers/stack/LayerRegistry.h"
#include "online/EmailSignup.h"
#include "online/SxProShareController.h"
#include "online/SxProShareSendToAppController.h"
#include "online/SxPopupWizardController.h"
#include "online/SxWizardCallOutBox.h"
#include "panels/LayerController.h"
#include "panels/crop/CropController.h"
#include "panels/crop/CropInsideComponent.h"
#include "widgets/buttons/SxMainMenuButton.h"
#include "widgets/combos/SxComboBox.h"
#include "widgets/dialogs/SxEntryDialog.h"
#include "widgets/simple/SxColorComponent.h"

#include "support/FakeCallOuts.h"
#include "support/GuiTestSupport.h"
#include "support/LoopbackServer.h"
#include "support/PhotoFiles.h"
#include "support/ReviewPng.h"
#include "support/ScopedVariable.h"
#include "support/TestPaths.h"

// The save call-out, the preferences panel, the about box, the crop panel and the e-mail sign-up of the
// built main window, driven through the main component's button handling and the window's peer.
namespace
{
    // Replaces effects that would leave the test: addresses are recorded in call order, saves are
    // counted and presets are not rebuilt. Subject detection returns a default result, which is
    // why a newly opened photo is expected to have photo style 0.
    struct Product : VelimoraAppComponent
    {
        juce::StringArray opened;
        int saves = 0;
        void openUrl (const juce::String& address) override { opened.add (address); }
        void saveOrApplyImage() override { ++saves; }
        void rebuildBuiltInPresets (bool) override {}
        PhotoSubjectResult detectSubject (const SxImageRgbaBytes&) override { return {}; }
    };

    // Timers, animations and posted messages get their turn here, in slices of 10 ms. The
    // condition is tested before the first slice, so a state already reached returns at once, and
    // again at the end, so a timeout returns false unless the state came in the last slice.
    // Callers that ignore the result go on after the timeout.
    bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return done();
    }

    // Searches depth first and returns the first label whose text matches exactly, whether or not
    // it is visible. The label still belongs to its parent.
    juce::Label* findLabelWithText (juce::Component& root, const juce::String& text)
    {
        if (auto* label = dynamic_cast<juce::Label*> (&root); label != nullptr && label->getText() == text)
            return label;
        for (auto* child : root.getChildren())
            if (auto* found = findLabelWithText (*child, text))
                return found;
        return nullptr;
    }

    // A started, built product main component in a 1024 x 768 window, no applications to send to.
    struct Built
    {
        // Declared first because the next member derives a path from it, and destroyed last, after
        // the window and the main component that may still use the folder.
        ScopedTemporaryHome home;
        // Points the system's application folders into the temporary home, so the entries of the
        // save call-out do not depend on what the machine has installed.
        ScopedVariable dataDirs { "XDG_DATA_DIRS", home.getFolder().getChildFile ("none").getFullPathName().toStdString() };
        FakeCallOuts::Factory callOuts;
        GuiTestSupport::TestWindow window { 1024, 768 };
        std::unique_ptr<Product> main;

        Built()
        {
            // The prototypes live outside the fixture, so they are cleared on the way in and on
            // the way out to keep one test's layers from reaching the next.
            clearLayerPrototypes();
            main = std::make_unique<Product>();
            main->startUpSupport();
            // Set before the interface is built and before a photo can be opened, so both run with
            // the flag already in place.
            main->previewRendersSuppressed = true;
            main->buildUserInterface();
            window.addAndMakeVisible (*main);
            main->setBounds (0, 0, 1024, 768);
            // The application search finishes some time after the build. Waiting here keeps it
            // from changing the call-out's entries in the middle of a test.
            pumpUntil ([this] { return main->getSendToController()->isSearchComplete(); });
        }
        ~Built()
        {
            // Sign-ups run in the background and may outlast the test body, so they get up to 20
            // seconds to end before the main component and the temporary home go.
            EmailSignup::waitForBackgroundSignups (20000);
            // Reset by hand because members are destroyed only after this body, which would be too
            // late: the component has to go before the prototypes are cleared.
            main.reset();
            clearLayerPrototypes();
        }

        juce::Component* find (const juce::String& name) const { return GuiTestSupport::findNamed (*main, name); }
        // A component's bounds are in its parent's coordinates, so the conversion to window
        // coordinates starts from the parent. The component therefore needs a parent inside the
        // window.
        juce::Point<int> centreOf (juce::Component& c) const { return window.getLocalArea (c.getParentComponent(), c.getBounds()).getCentre(); }
        void openPhoto (int width, int height)
        {
            const auto file = home.getFolder().getChildFile ("photo.png");
            PhotoFiles::writePng (file, width, height);
            main->openPhotoFile (file, false);
            // The untouched copy may still be being written when the open call returns. Without
            // this wait, a test that replaces or deletes that file could race with the writer.
            OriginalPhotoCopy::waitUntilWritten();
        }
    };

    // Each pixel's bytes name its own column and row, so a cut shows where it came from.
    SxRef<SxImageRgbaBytes> positionPattern (int width, int height)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        for (int y = 0; y < height; ++y)
        {
            auto* row = image->getRow (y);
            for (int x = 0; x < width; ++x, row += 4)
            {
                // The low byte comes first: column 1000 is stored as 232 and 3, since 3 * 256 +
                // 232 = 1000. The fourth byte holds part of the row instead of an opacity, so the
                // pattern survives only storage that keeps all four bytes exactly.
                row[0] = (uint8_t) (x & 255); row[1] = (uint8_t) (x >> 8);
                row[2] = (uint8_t) (y & 255); row[3] = (uint8_t) (y >> 8);
            }
        }
        return image;
    }

    // Undoes the packing of positionPattern: bytes 232 and 3 give 232 | 768, which is column 1000
    // again.
    juce::Point<int> positionAt (const SxImageRgbaBytes& image, int x, int y)
    {
        const auto* p = image.getRow (y) + x * 4;
        return { p[0] | (p[1] << 8), p[2] | (p[3] << 8) };
    }
}

// The save button opens the call-out with "Save", "Save Preset" and "Follow Us" (no "Send To..." without
// applications); the call-out is modal and silent; "Save Preset" closes it and opens the naming dialog.
TEST (FramePanels, SaveCallOutOffersItsEntriesAndSavePresetOpensTheNamingDialog)
{
    Built b;
    auto* save = b.main->getWindowParts().savePhotoButton;
    ASSERT_NE (save, nullptr);
    b.main->buttonClicked (save);
    auto* panel = b.main->getShareController();
    ASSERT_NE (panel, nullptr);
    juce::StringArray names;
    juce::Array<int> ids;
    for (const auto& item : panel->getItems())
    {
        names.add (item->name);
        ids.add (item->id);
    }
    EXPECT_EQ (names, juce::StringArray ({ "Save", "Save Preset", "Follow Us" }));
    // These are action numbers, not positions in the list, so they have gaps.
    EXPECT_EQ (ids, juce::Array<int> ({ 0, 2, 8 }));
    EXPECT_NE (findLabelWithText (*panel, "Social"), nullptr);
    EXPECT_EQ (findLabelWithText (*panel, "Send To..."), nullptr);
    EXPECT_EQ (panel->getWidth(), 280);
    EXPECT_LE (panel->getHeight(), 450);
    ASSERT_EQ (b.callOuts.opened.size(), 1u);
    // The modal component is the call-out box around the panel, not the panel itself.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), b.callOuts.opened[0]);
    EXPECT_FALSE (b.main->alertSoundAllowed);
    EXPECT_FALSE (b.main->controlsEnabled);
    // Calling the handler directly passes by the modal block that would stop a real click, so the
    // button handling itself has to refuse the second call-out.
    b.main->buttonClicked (save);
    EXPECT_EQ (b.callOuts.opened.size(), 1u) << "a second call-out over the first";

    // Entry components are named after their ids, so "2" is "Save Preset" and "0", used further
    // down, is "Save".
    auto* entry = GuiTestSupport::findNamed (*panel, "2");
    ASSERT_NE (entry, nullptr);
    b.window.click (b.centreOf (*entry));
    ASSERT_TRUE (pumpUntil ([&] { return b.find ("PresetSaveDialog") != nullptr; })) << "no naming dialog";
    // The same panel object is shown again below through the pointer taken above, so old entries
    // left in it would mix with the new ones.
    EXPECT_TRUE (panel->getItems().empty()) << "the panel is emptied for its next showing";
    auto* dialog = dynamic_cast<SxEntryDialog*> (b.find ("PresetSaveDialog"));
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), dialog);
    // Lets the slide-in end first, so that Escape meets a dialog at rest.
    pumpUntil ([&] { return ! dialog->animator.isAnimating(); });
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return b.find ("PresetSaveDialog") == nullptr; }));

    // "Save" closes the call-out and saves.
    b.main->buttonClicked (save);
    b.window.click (b.centreOf (*GuiTestSupport::findNamed (*panel, "0")));
    ASSERT_TRUE (pumpUntil ([&] { return b.main->saves == 1; }));
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

// The call-out's other ids open the maker's pages and the support mail; the addresses are settings.
TEST (FramePanels, MenuActionsOpenTheMakersAddresses)
{
    Built b;
    // Stored after the component was built, so the test passes only if the addresses are looked up
    // later than that.
    ASSERT_TRUE (UserDefaults::setValue ("SocialPageAddress", "https://social.example/velimora"));
    ASSERT_TRUE (UserDefaults::setValue ("SupportAddress", "help@example.org"));
    // The order of the ids fixes the indices checked below: 4, 5, 8, 9 and 10 record one address
    // each, at 0 to 4, while 6, 7 and 12 add none.
    for (int id : { 4, 5, 8, 9, 10, 6, 7, 12 })
        b.main->performMenuActionNow (id);
    ASSERT_EQ (b.main->opened.size(), 5);
    EXPECT_EQ (b.main->opened[2], "https://social.example/velimora");
    EXPECT_TRUE (b.main->opened[3].endsWith ("/newsletter-signup.html"));
    const auto mail = b.main->opened[4];
    ASSERT_TRUE (mail.startsWith ("mailto:help@example.org?Subject=")) << mail;
    // The subject is percent-escaped inside the mail address, so it is cut out between its two
    // markers and unescaped before the comparison.
    const auto subject = juce::URL::removeEscapeChars (mail.fromFirstOccurrenceOf ("?Subject=", false, false)
                                                           .upToFirstOccurrenceOf ("&Body=", false, false));
    EXPECT_TRUE (subject.startsWith ("Request For Service : Tolv Velimora Studio  Platform : "
                                     + juce::SystemStats::getOperatingSystemName() + " ")) << subject;
}

// A call-out over a dialog, dismissed, keeps the controls off and the alert sound off until the dialog goes.
TEST (FramePanels, ModalPanelsNest)
{
    Built b;
    // With a photo open the controls start out enabled, which gives the end of the test a state to
    // return to.
    b.openPhoto (64, 48);
    ASSERT_TRUE (b.main->controlsEnabled);
    // Declared after the fixture and so destroyed before it, which takes the dialog out of the
    // main component while that still exists.
    juce::Component dialog ("dialog");
    b.main->addAndMakeVisible (dialog);
    b.main->showModalPanel (&dialog, 1);
    EXPECT_TRUE (b.main->alertSoundAllowed);
    b.main->buttonClicked (b.main->getWindowParts().savePhotoButton);
    EXPECT_FALSE (b.main->alertSoundAllowed);
    // Ends only the call-out. The dialog below becomes modal again, but the alert sound stays off
    // although the dialog alone had allowed it; it returns together with the controls once the
    // dialog is dismissed.
    b.main->shareDialogFinished();
    EXPECT_FALSE (b.main->controlsEnabled);
    EXPECT_FALSE (b.main->alertSoundAllowed);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &dialog);
    b.main->dismissModalPanel (&dialog);
    EXPECT_TRUE (b.main->controlsEnabled);
    EXPECT_TRUE (b.main->alertSoundAllowed);
}

// The preferences panel slides in, ignores a second opening, writes a change at once, closes once for
// two quick clicks on Done and is gone after timer 601.
TEST (FramePanels, PreferencesPanelInAndOut)
{
    Built b;
    b.main->showPreferences();
    auto* panel = b.main->getPreferencesPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getName(), "preferenceDialog");
    // Centred and just above the window: (1024 - 450) / 2 = 287, and a panel 235 high at -236 ends
    // one pixel short of the top edge.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (287, -236, 450, 235));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), panel);
    EXPECT_TRUE (b.main->alertSoundAllowed);
    b.main->showPreferences();
    EXPECT_EQ (b.main->getPreferencesPanel(), panel);
    // The slide covers 235 - 25 = 210 pixels and rests at -26, so the top strip of the panel stays
    // outside the window.
    ASSERT_TRUE (pumpUntil ([&] { return panel->getY() == -236 + 235 - 25; }));
    b.main->repaint();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    // The picture is for a person to look at; no check compares it.
    writeReviewPng (b.window.createComponentSnapshot (juce::Rectangle<int> (262, 0, 500, 260)), "preferences.png");

    auto* tooltips = GuiTestSupport::findNamed (*panel, "showTooltips");
    ASSERT_NE (tooltips, nullptr);
    b.window.click (b.centreOf (*tooltips));
    // The fallback is true, so a missing entry fails as well: only a false written by the click
    // passes.
    EXPECT_FALSE (StoredSettings::getBool (*b.main->getSettingsFile(), "showToolTips", true));

    auto* done = dynamic_cast<juce::Button*> (GuiTestSupport::findNamed (*panel, "savePreferenceDoneButton"));
    ASSERT_NE (done, nullptr);
    // The first call starts the closing and the second reports that it is already under way. No
    // message loop runs before the button handler is called, so the panel and its Done button
    // still exist for that third request.
    EXPECT_TRUE (b.main->closePreferencesPanel());
    EXPECT_FALSE (b.main->closePreferencesPanel());
    b.main->buttonClicked (done);
    ASSERT_TRUE (pumpUntil ([&] { return b.main->getPreferencesPanel() == nullptr; }));
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

// The about box: name, maker and version, 400 x 197 over the document area; a click outside closes it.
TEST (FramePanels, AboutBoxShowsTheApplicationAndClosesOnAClickOutside)
{
    Built b;
    b.main->showAboutBox();
    auto* box = b.find ("aboutBox");
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getWidth(), 400);
    EXPECT_EQ (box->getHeight(), 197);
    auto* adjust = b.main->getWindowParts().adjustColumn;
    ASSERT_NE (adjust, nullptr);
    // The document area ends where the adjust column begins, so half the column's x less half the
    // box's 400 pixels centres the box. A column at 744, for example, would put it at 172.
    EXPECT_EQ (box->getX(), adjust->getX() / 2 - 200);
    auto text = [&] (const char* name) { auto* l = dynamic_cast<juce::Label*> (GuiTestSupport::findNamed (*box, name)); return l != nullptr ? l->getText() : juce::String ("<none>"); };
    EXPECT_EQ (text ("AboutBoxNameLabel"), "Tolv Velimora Studio Linux");
    EXPECT_EQ (text ("AboutBoxCompanyLabel"), "Tolvane Software");
    EXPECT_EQ (text ("AboutBoxVersionLabel"), "Version : 1.0.4");
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), box);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    writeReviewPng (b.window.createComponentSnapshot (box->getBounds().expanded (20)), "about-box.png");

    // A point near the bottom right corner of the 1024 x 768 window, well clear of the box.
    b.window.click ({ 1010, 750 });
    ASSERT_TRUE (pumpUntil ([&] { return b.find ("aboutBox") == nullptr; }));
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

// The crop panel over the photo as opened: a remembered (0.25, 0.25, 0.75, 0.75) on 4000 x 3000 cuts
// 2000 x 1500 at (1000, 750); reopening shows it again; Escape and a zero area change nothing; an
// unreadable untouched photo is never cut.
TEST (FramePanels, CropPanelCutsTheUntouchedPhoto)
{
    Built b;
    b.openPhoto (40, 30);
    // Replaces the stored copy of the 40 x 30 photo just opened. A cut of 2000 x 1500 can then
    // only come from the stored file, not from the photo in memory.
    ASSERT_TRUE (positionPattern (4000, 3000)->saveToAppSupportFile (ImageStoredForms::originalPhotoFileName));
    auto* cropButton = b.main->getWindowParts().cropButton;
    ASSERT_NE (cropButton, nullptr);

    b.main->buttonClicked (cropButton);
    auto* crop = b.main->getCropController();
    ASSERT_NE (crop, nullptr);
    EXPECT_EQ (crop->getWidth(), 512);
    // Starts at a value that differs from the expected 0, so the check below shows that
    // getCropState wrote it.
    int aspect = -1;
    const auto whole = crop->getCropState (aspect);
    EXPECT_EQ (aspect, 0);
    EXPECT_EQ (whole, SxBox (0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), b.callOuts.opened.back());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    writeReviewPng (b.window.createComponentSnapshot (juce::Rectangle<int> (0, 0, crop->getWidth(), crop->getHeight())), "crop-panel.png");

    // The edges are fractions of the photo's sides: 0.25 and 0.75 of 4000 are columns 1000 and
    // 3000, and the same fractions of 3000 are rows 750 and 2250.
    crop->setCropState ({ 0.25f, 0.25f, 0.75f, 0.75f }, 0);
    b.window.click (b.centreOf (*crop->getApplyButton()));
    ASSERT_TRUE (pumpUntil ([&] { return b.main->getCropController() == nullptr; }));
    // Holding this reference keeps the image alive, so its address cannot be reused by a new one.
    // The pointer comparisons further down rely on that to show that the photo was not replaced.
    const auto cut = b.main->getPhotos().fullSize;
    ASSERT_TRUE (cut);
    EXPECT_EQ (cut->getWidth(), 2000);
    EXPECT_EQ (cut->getHeight(), 1500);
    EXPECT_EQ (positionAt (*cut, 0, 0), juce::Point<int> (1000, 750));
    // The far edges are exclusive: the last pixel comes from 1000 + 1999 = 2999 and 750 + 1499 =
    // 2249, not from column 3000 or row 2250.
    EXPECT_EQ (positionAt (*cut, 1999, 1499), juce::Point<int> (2999, 2249));
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

    // Reopened: the last box; Escape closes without a change.
    b.main->buttonClicked (cropButton);
    crop = b.main->getCropController();
    ASSERT_NE (crop, nullptr);
    // The box still refers to the untouched photo. Measured against the cut photo it would be the
    // whole picture, 0 to 1.
    const auto again = crop->getCropState (aspect);
    EXPECT_NEAR (again.minX, 0.25f, 0.005f);
    EXPECT_NEAR (again.maxY, 0.75f, 0.005f);
    crop->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return b.main->getCropController() == nullptr; }));
    EXPECT_EQ (b.main->getPhotos().fullSize.get(), cut.get());

    // No area: refused, the panel stays.
    b.main->buttonClicked (cropButton);
    crop = b.main->getCropController();
    ASSERT_NE (crop, nullptr);
    // Left and right edges coincide at 0.5, so the box has no width although its height is 0.6.
    crop->setCropState ({ 0.5f, 0.2f, 0.5f, 0.8f }, 0);
    b.main->buttonClicked (crop->getApplyButton());
    EXPECT_EQ (b.main->getCropController(), crop);
    EXPECT_EQ (b.main->getPhotos().fullSize.get(), cut.get());
    // The refused panel is still open and has to be closed here, so that the next press of the
    // crop button opens a new one.
    b.main->endCrop();

    // Without the untouched photo there is nothing to cut.
    ASSERT_TRUE (ImageStoredForms::getAppSupportFile (ImageStoredForms::originalPhotoFileName).deleteFile());
    b.main->buttonClicked (cropButton);
    ASSERT_NE (b.main->getCropController(), nullptr);
    // Called directly to see its result: false means nothing was cut. The panel again stays up
    // until endCrop.
    EXPECT_FALSE (b.main->applyCrop());
    EXPECT_EQ (b.main->getPhotos().fullSize.get(), cut.get());
    b.main->endCrop();
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

// The e-mail sign-up: Return sends one GET with the typed address, Escape sends none; the box takes a
// full-length address.
TEST (FramePanels, EmailSignupSendsOnOkOnly)
{
    Built b;
    LoopbackServer server;
    // Sends the sign-up to the local server, so the request can be counted and read and does not
    // leave the machine.
    ASSERT_TRUE (UserDefaults::setValue ("NewsletterServer", server.address ({})));
    auto open = [&]
    {
        b.main->performMenuActionNow (11);
        auto* dialog = dynamic_cast<SxEntryDialog*> (b.find ("EmailSignup"));
        // Waits for the slide to end, as the position checked below is the resting one. A dialog
        // that did not open comes back as null, so callers assert before using it.
        if (dialog != nullptr)
            pumpUntil ([dialog] { return ! dialog->animator.isAnimating(); });
        return dialog;
    };

    auto* dialog = open();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getWidth(), 300);
    // The same sum as for the preferences panel: from -201 the dialog slides 200 - 24 = 176 pixels
    // and rests at -25.
    EXPECT_EQ (dialog->getY(), -201 + 200 - 24);
    // Inserting at the caret passes the editor's input limit as typing does, so 300 letters are
    // cut to 254.
    dialog->getEditor().insertTextAtCaret (juce::String::repeatedString ("a", 300));
    EXPECT_EQ (dialog->getEditor().getText().length(), 254);
    dialog->getEditor().setText ("ann+news@example.org");
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return b.find ("EmailSignup") == nullptr; }));
    // The dialog is gone before the request has necessarily been sent, so the count is read only
    // after the background work has ended.
    EmailSignup::waitForBackgroundSignups (20000);
    ASSERT_EQ (server.count(), 1u);
    // The plus sign must arrive as %2B, since a bare plus in a query is commonly read as a space.
    EXPECT_TRUE (server.last().requestLine.contains ("email=ann%2Bnews%40example.org")) << server.last().requestLine;

    dialog = open();
    ASSERT_NE (dialog, nullptr);
    dialog->getEditor().setText ("bob@example.org");
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return b.find ("EmailSignup") == nullptr; }));
    // Also needed after Escape: a request sent by mistake gets time to arrive, so the unchanged
    // count means something.
    EmailSignup::waitForBackgroundSignups (20000);
    EXPECT_EQ (server.count(), 1u);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

// The style menus: ids map to styles (the photo menu keeps its id, the painting menu shows what it
// took); a crop keeps both styles, a new photo resets the painting style to "Standard"; the menus
// follow the document controls.
TEST (FramePanels, StyleMenusSteerTheNextPainting)
{
    // A style is its menu id less one, held within 0 to 5: id 4 gives 3, while -1 gives 0 and 9
    // gives 5.
    const std::pair<int, int> photoIds[] = { { -1, 0 }, { 0, 0 }, { 1, 0 }, { 4, 3 }, { 6, 5 }, { 9, 5 } };
    for (auto [id, style] : photoIds)
        EXPECT_EQ (RandomizeStyleMenu::photoStyleForId (id), style) << id;
    // The same rule with one more style, so the upper end is 6: id 7 gives 6 and so does 9.
    const std::pair<int, int> paintingIds[] = { { -3, 0 }, { 0, 0 }, { 1, 0 }, { 5, 4 }, { 7, 6 }, { 9, 6 } };
    for (auto [id, style] : paintingIds)
        EXPECT_EQ (RandomizeStyleMenu::paintingStyleForId (id), style) << id;

    Built b;
    auto* photoMenu = b.main->getPhotoStyleMenu();
    auto* paintingMenu = b.main->getPaintingStyleMenu();
    ASSERT_NE (photoMenu, nullptr);
    ASSERT_NE (paintingMenu, nullptr);
    EXPECT_FALSE (paintingMenu->isEnabled()) << "no photo yet";
    b.openPhoto (64, 48);
    EXPECT_TRUE (paintingMenu->isEnabled());
    EXPECT_EQ (paintingMenu->comboBox->getText(), "Standard");
    EXPECT_EQ (photoMenu->comboBox->getText(), "General");

    // The synchronous notification runs the change handler inside the call, so the styles can be
    // checked right after it: id 5 gives photo style 4 and id 4 gives painting style 3.
    photoMenu->comboBox->setSelectedId (5, juce::sendNotificationSync);
    paintingMenu->comboBox->setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (b.main->photoStyle, 4);
    EXPECT_EQ (b.main->paintingStyle, 3);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    writeReviewPng (b.window.createComponentSnapshot ({ 0, 0, 1024, 64 }), "top-bar-style-menus.png");

    b.main->applyStartupLayerSettings (true);
    EXPECT_EQ (b.main->paintingStyle, 3) << "a crop or reset keeps the painting style";
    EXPECT_EQ (paintingMenu->comboBox->getText(), "Rich Impasto");
    // Opening a photo resets the two styles by different routes: the painting style goes back to
    // its default, while the photo style follows the detected subject, here the default result of
    // the test's component.
    b.openPhoto (80, 60);
    EXPECT_EQ (b.main->paintingStyle, 0);
    EXPECT_EQ (paintingMenu->comboBox->getText(), "Standard");
    EXPECT_EQ (b.main->photoStyle, 0) << "the subject kind of the new photo";

    b.main->showPreferences();
    EXPECT_FALSE (photoMenu->isEnabled());
    // Takes the panel away without its slide, so the menus must be enabled again as soon as the
    // call returns.
    b.main->removePreferencesPanel();
    EXPECT_TRUE (photoMenu->isEnabled());
}

// The tour's texts: numbered with "continue" and "begin" footers, the load-photo footer.
TEST (FramePanels, TourTextsAreNumberedWithTheirFooters)
{
    juce::StringArray nine;
    for (int i = 1; i <= 9; ++i)
        nine.add ("Tip " + juce::String (i));
    // Each text gets its place and the total in front. Only the last one, 9 of 9, ends with
    // "begin"; the third stands for those before it.
    const auto shown = VelimoraAppComponent::formatTourTexts (nine, true);
    ASSERT_EQ (shown.size(), 9);
    EXPECT_EQ (shown[2], "3 / 9\n\nTip 3\n\nClick outside this bubble to continue.");
    EXPECT_EQ (shown[8], "9 / 9\n\nTip 9\n\nClick outside this bubble to begin.");
    // Without numbering the text stands alone, and its footer asks for a photo instead.
    EXPECT_EQ (VelimoraAppComponent::formatTourTexts ({ "Welcome." }, false)[0],
               "Welcome.\n\nClick outside this bubble, then open a photo.");
}

// Timer 91005 waits for the start, a render and a modal panel; the tour shows once, "Product Tips"
// shows it again, and a host mode never schedules it.
TEST (FramePanels, TourWaitsForTheWindowAndShowsOnce)
{
    Built b;
    auto& main = *b.main;
    main.scheduleFirstRunTour (false);
    EXPECT_TRUE (main.isTimerRunning (VelimoraAppComponent::tourTimer));
    // The callback is called by hand so that the test does not wait for the real delay. While the
    // window is not ready it shows nothing and leaves the timer running for another try.
    main.timerCallback (VelimoraAppComponent::tourTimer);
    EXPECT_EQ (main.getRunningTour(), nullptr) << "not started yet";
    // Set by hand, since the fixture builds the interface without reaching the started state.
    main.started = true;
    juce::Component dialog ("dialog");
    main.addAndMakeVisible (dialog);
    main.showModalPanel (&dialog, 1);
    main.timerCallback (VelimoraAppComponent::tourTimer);
    EXPECT_EQ (main.getRunningTour(), nullptr) << "a modal panel is up";
    EXPECT_TRUE (main.isTimerRunning (VelimoraAppComponent::tourTimer));
    main.dismissModalPanel (&dialog);
    main.timerCallback (VelimoraAppComponent::tourTimer);
    auto* tour = dynamic_cast<SxPopupWizardController*> (main.getRunningTour());
    ASSERT_NE (tour, nullptr);
    EXPECT_FALSE (main.isTimerRunning (VelimoraAppComponent::tourTimer));
    auto* bubble = tour->getCurrentBubble();
    ASSERT_NE (bubble, nullptr);
    auto* label = dynamic_cast<juce::Label*> (GuiTestSupport::findNamed (*bubble, "tipLabel"));
    ASSERT_NE (label, nullptr);
    // No photo was opened in this test, so the tour shows the text that asks for one.
    EXPECT_TRUE (label->getText().endsWith ("Click outside this bubble, then open a photo."));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    writeReviewPng (b.window.createComponentSnapshot (bubble->getBounds().expanded (30).getIntersection (b.window.getLocalBounds())),
                    "tour-bubble.png");
    bubble->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return main.getRunningTour() == nullptr; }));

    // The tour counts as seen from its first showing, so neither the scheduling nor the callback
    // may bring it up again.
    main.scheduleFirstRunTour (false);
    main.timerCallback (VelimoraAppComponent::tourTimer);
    EXPECT_EQ (main.getRunningTour(), nullptr) << "seen";
    main.showProductTips();
    main.timerCallback (VelimoraAppComponent::tourTimer);
    ASSERT_NE (main.getRunningTour(), nullptr) << "Product Tips shows it again";
    // Deleting the tour ends it without a key or a click and must take its modal bubble along,
    // which the count below confirms.
    delete main.getRunningTour();
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

    main.hostKind = 2;
    main.scheduleFirstRunTour (true);
    EXPECT_FALSE (main.isTimerRunning (VelimoraAppComponent::tourTimer));
    // Put back before the fixture tears the component down.
    main.hostKind = 0;
}

// A chain of three tips: three bubbles in order, each 300 ms after the previous closed; the chain then
// ends, and it does not show again unless forced. Bubbles sit below or above (or right or left) of
// their targets as the room allows.
TEST (FramePanels, TipChainShowsItsBubblesInTurn)
{
    Built b;
    const auto& parts = b.main->getWindowParts();
    std::vector<SxPopupWizardController::Tip> tips {
        { "One", parts.getPhotoButton, true }, { "Two", parts.undoButton, true }, { "Three", parts.layerPanel, false } };
    auto* chain = SxPopupWizardController::start ("TEST_CHAIN", tips, false);
    ASSERT_NE (chain, nullptr);
    // The chain deletes itself when it ends, so the raw pointer may be used only while this one is
    // not null.
    juce::Component::SafePointer<juce::Component> alive (chain);
    // The chain is marked as seen when it starts, not when it ends, so one left halfway does not
    // return by itself. The fallback is true, so the false must have been stored.
    EXPECT_FALSE (StoredSettings::getBool (*b.main->getSettingsFile(), SxPopupWizardController::settingsKey ("TEST_CHAIN"), true));
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE (alive.getComponent(), nullptr);
        ASSERT_EQ (chain->getCurrentIndex(), i);
        auto* bubble = chain->getCurrentBubble();
        ASSERT_NE (bubble, nullptr);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), bubble);
        bubble->mouseUpOutsideWhenModal();
        const auto closed = juce::Time::getMillisecondCounter();
        // The safe pointer is tested first: after the last tip the chain is gone and must not be
        // asked for its index.
        ASSERT_TRUE (pumpUntil ([&] { return alive == nullptr || chain->getCurrentIndex() > i; }));
        // The framework's timer thread counts from its last wake, so a 300 ms timer may fire up to a
        // tick of that thread early; the next bubble still waits.
        EXPECT_GE (juce::Time::getMillisecondCounter() - closed, 100u) << "bubble " << i + 2;
    }
    EXPECT_EQ (alive.getComponent(), nullptr) << "the chain deletes itself after its last tip";
    EXPECT_EQ (SxPopupWizardController::start ("TEST_CHAIN", tips, false), nullptr) << "seen";

    const juce::Rectangle<int> window (0, 0, 1024, 768);
    const juce::Point<int> size (200, 60);
    const auto nearTop = juce::Rectangle<int> (300, 2, 32, 30);
    // The target ends at 760 in a window 768 high. The 8 pixels left below cannot hold a bubble 60
    // high, so it has to go above.
    const auto nearBottom = juce::Rectangle<int> (300, 730, 32, 30);
    // The box's border overlaps the target where the arrow starts: compare centres.
    const auto centreOf = [&] (juce::Rectangle<int> target, bool belowOrAbove) { return SxWizardCallOutBox::placeFor (size, target, window, belowOrAbove).getCentre(); };
    EXPECT_GT (centreOf (nearTop, true).y, nearTop.getBottom()) << "below";
    EXPECT_LT (centreOf (nearBottom, true).y, nearBottom.getY()) << "above";
    const auto middleLeft = juce::Rectangle<int> (20, 300, 32, 30);
    // The target ends at 1012, which leaves 12 pixels on its right for a bubble 200 wide, so the
    // left side is taken.
    const auto middleRight = juce::Rectangle<int> (980, 300, 32, 30);
    EXPECT_GT (centreOf (middleLeft, false).x, middleLeft.getRight()) << "right";
    EXPECT_LT (centreOf (middleRight, false).x, middleRight.getX()) << "left";
    const auto word = SxPopupWizardController::measureTip ("Hi");
    EXPECT_GT (word.x, 0);
    EXPECT_LT (word.x, 40);
    // Sixty words do not fit on one line of this width, so long tips have to wrap instead of
    // growing wider than 250.
    EXPECT_LE (SxPopupWizardController::measureTip (juce::String::repeatedString ("word ", 60)).x, 250);
}
