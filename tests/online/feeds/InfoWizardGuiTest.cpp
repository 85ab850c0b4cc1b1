/*
 * Drives the info wizard through real clicks, drops and settings. The first fixture hands it a
 * settings file and a plain window through application services, and its tests cover when the
 * wizard opens, how pages turn and what closes it. The second puts a recording main component in
 * the window and a fake launcher on the path, to see where "More Info..." and dropped files go. In
 * both, wizards are modal and closing finishes in the message loop, so tests pump it and watch the
 * wizard through a safe pointer.
 */
#include "online/wizard/SxInfoWizardController.h"

#include "framework-adaptations/ModalReleaseHook.h"
#include "platform/GenericAppComponent.h"
#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"
#include "support/ScopedVariable.h"
#include "support/ScratchFolder.h"

namespace
{
    struct InfoWizard : ::testing::Test
    {
        InfoWizard()
        {
            // The hook is what notices a mouse release outside the wizard, so it is installed
            // before one opens.
            ModalReleaseHook::install();
            settings = std::make_unique<juce::PropertiesFile> (settingsFile.getFile(), juce::PropertiesFile::Options());
            services.settings = settings.get();
            // The wizard is put into this component, which is why the tests search the window for
            // it.
            services.mainComponent = &window;
        }
        ~InfoWizard() override
        {
            // A test may end with its wizard open, as the forced one does. The destructor's body
            // runs before the members go, so the window is still there; each wizard leaves its
            // modal state and is deleted, until none is found.
            while (auto* wizard = GuiTestSupport::findNamed (window, "SxInfoWizardController"))
            {
                wizard->exitModalState (0);
                delete wizard;
            }
        }

        std::vector<juce::Image> pages (int n)
        {
            std::vector<juce::Image> list;
            // The pages are twice the 680 by 477 at which the wizard shows them.
            for (int i = 0; i < n; ++i)
                list.emplace_back (juce::Image::RGB, 1360, 954, true);
            return list;
        }

        static void pump (int ms = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
        juce::Point<int> at (juce::Component& c, juce::Point<int> local) { return window.getLocalPoint (&c, local); }

        struct Services : FakeAppServices
        {
            juce::PropertiesFile* getSettingsFile() const override { return settings; }
            // Not owned: the fixture's unique_ptr keeps the file, and this pointer is set in its
            // constructor.
            juce::PropertiesFile* settings = nullptr;
        };

        // Declared before the settings, so the file on disk outlives the PropertiesFile, which may
        // still save on destruction.
        juce::TemporaryFile settingsFile { ".settings" };
        std::unique_ptr<juce::PropertiesFile> settings;
        Services services;
        GuiTestSupport::TestWindow window { 1200, 800 };
    };
}

TEST_F (InfoWizard, OpensByItselfOnceAndWhenForced)
{
    const auto key = SxInfoWizardController::settingKey ("SelectiveMaskTips");
    EXPECT_EQ (key, "SxInfoWizardControllerShouldOpen_SelectiveMaskTips");
    // A stored false keeps an unforced wizard shut: the call returns null and adds nothing to the
    // window.
    settings->setValue (key, false);
    EXPECT_EQ (SxInfoWizardController::open (pages (3), "SelectiveMaskTips", false, {}, 680, 477, false), nullptr);
    EXPECT_EQ (GuiTestSupport::findNamed (window, "SxInfoWizardController"), nullptr);

    settings->setValue (key, true);
    auto* wizard = SxInfoWizardController::open (pages (3), "SelectiveMaskTips", false, {}, 680, 477, false);
    ASSERT_NE (wizard, nullptr);
    // Opening used up the setting. The fallback is true, so a key that was merely removed would
    // fail here.
    EXPECT_FALSE (settings->getBoolValue (key, true));
    EXPECT_TRUE (wizard->isCurrentlyModal());
    EXPECT_EQ (wizard->getWidth(), 680);
    // The bar with the arrows and dots adds 35 below the picture.
    EXPECT_EQ (wizard->getHeight(), 477 + 35);
    EXPECT_EQ (SxInfoWizardController::layoutFor (680, 477),
               "((effectControlComponent.left) / 2) - 340, ((presetControlComponent.top) / 2) - 230, left + 680, top + 477 + 35");
    // The setting is false by now, so the next call opens only because it is forced.
    delete wizard;
    EXPECT_NE (SxInfoWizardController::open (pages (1), "SelectiveMaskTips", true, {}, 680, 477, false), nullptr) << "forced";
}

// Three pages: dots at 0, 19 and 38, the arrows step, a click on the picture turns the page and on the
// last page closes; clicks in the bar beside the arrows do nothing.
TEST_F (InfoWizard, PagesTurnByArrowsAndPictureClicksAndTheLastClickCloses)
{
    auto* wizard = SxInfoWizardController::open (pages (3), "Tips", true, {}, 680, 477, false);
    ASSERT_NE (wizard, nullptr);
    // The pointer turns null when the wizard is deleted, so the test can ask for it without
    // touching freed memory.
    juce::Component::SafePointer<juce::Component> alive (wizard);
    auto* holder = GuiTestSupport::findNamed (*wizard, "wizardPageHolderComp");
    ASSERT_NE (holder, nullptr);
    // The holder is as wide as its dots: the third starts at 38 and is 9 wide, which gives 47. Its
    // left edge is 316.5 before rounding.
    EXPECT_EQ (holder->getBounds(), juce::Rectangle<int> (316, 477, 47, 35)) << "340 - 23.5, rounded down";
    for (int i = 0; i < 3; ++i)
    {
        auto* dot = GuiTestSupport::findNamed (*holder, "PageButton" + juce::String (i));
        ASSERT_NE (dot, nullptr);
        EXPECT_EQ (dot->getBounds(), juce::Rectangle<int> (19 * i, 11, 9, 9));
    }
    auto* left = dynamic_cast<juce::Button*> (GuiTestSupport::findNamed (*wizard, "leftButton"));
    auto* right = dynamic_cast<juce::Button*> (GuiTestSupport::findNamed (*wizard, "rightButton"));
    ASSERT_TRUE (left != nullptr && right != nullptr);
    // The right arrow starts 51 from the wizard's right edge, 680 - 51 = 629.
    EXPECT_EQ (right->getBounds(), juce::Rectangle<int> (629, 477, 41, 30));
    EXPECT_FALSE (left->isEnabled());

    window.click (at (*wizard, { 300, 200 }));
    EXPECT_EQ (wizard->getCurrentPage(), 1);
    EXPECT_TRUE (left->isEnabled());
    // At y 500 the point is in the bar, which runs from 477 to 512, and left of the dots.
    window.click (at (*wizard, { 200, 500 }));
    EXPECT_EQ (wizard->getCurrentPage(), 1) << "the bar beside the arrows";
    window.click (at (*right, { 20, 15 }));
    EXPECT_EQ (wizard->getCurrentPage(), 2);
    EXPECT_FALSE (right->isEnabled());
    // From the last page the arrow goes back to page 1, and the picture click after it leads to
    // page 2 again; only a further click closes.
    window.click (at (*left, { 20, 15 }));
    window.click (at (*wizard, { 300, 200 }));
    EXPECT_EQ (wizard->getCurrentPage(), 2);
    window.click (at (*wizard, { 300, 200 }));
    pump();
    EXPECT_EQ (alive.getComponent(), nullptr) << "the last page's picture click closes";
}

TEST_F (InfoWizard, OnePageHasNoArrowsAndARelaseOutsideCloses)
{
    auto* wizard = SxInfoWizardController::open (pages (1), "One", true, {}, 680, 477, false);
    ASSERT_NE (wizard, nullptr);
    EXPECT_EQ (GuiTestSupport::findNamed (*wizard, "rightButton"), nullptr);
    EXPECT_EQ (GuiTestSupport::findNamed (*wizard, "wizardPageHolderComp"), nullptr);
    juce::Component::SafePointer<juce::Component> alive (wizard);
    // A single page is also the last one, so the first click on the picture closes the wizard.
    window.click (at (*wizard, { 300, 200 }));
    pump();
    EXPECT_EQ (alive.getComponent(), nullptr);

    wizard = SxInfoWizardController::open (pages (2), "Two", true, {}, 680, 477, false);
    alive = wizard;
    // The corner of the window lies outside the wizard.
    window.click ({ 5, 5 });
    // The hook's check is called directly, so the test does not depend on when it would run by
    // itself.
    ModalReleaseHook::getInstance()->pollRelease();
    pump();
    EXPECT_EQ (alive.getComponent(), nullptr) << "a release outside closes";
}

namespace
{
    // The application's main component as the wizard finds it, counting the product page openings;
    // addresses go through the base class to the launcher on the path.
    struct RecordingApp : GenericAppComponent
    {
        // Only counted, so no page is opened during the test.
        void openProductInfoPage() override { ++productPages; }
        void filesDropped (const juce::StringArray& files, int, int) override { dropped.addArray (files); }
        int productPages = 0;
        juce::StringArray dropped;
    };

    struct InfoWizardInApp : ::testing::Test
    {
        InfoWizardInApp()
        {
            ModalReleaseHook::install();
            window.addAndMakeVisible (app);
            // The wizard is placed inside the component, so that needs its size before one opens.
            app.setBounds (window.getLocalBounds());
            app.setSettingsFile (std::make_unique<juce::PropertiesFile> (settingsFile.getFile(), juce::PropertiesFile::Options()));
            // The accessor is global. It is set back to null in the destructor, before the
            // component goes.
            setMainAppComponent (&app);
            bin.createDirectory();
            const auto launcher = bin.getChildFile ("xdg-open");
            // The script appends its first argument to opened.txt. It is written without a byte
            // order mark and with plain line feeds, since the system looks for "#!" in the first
            // two bytes and a carriage return would become part of the interpreter's name.
            launcher.replaceWithText ("#!/bin/sh\necho \"$1\" >> '" + opened.getFullPathName() + "'\n", false, false, "\n");
            launcher.setExecutePermission (true);
        }
        ~InfoWizardInApp() override
        {
            while (auto* wizard = GuiTestSupport::findNamed (app, "SxInfoWizardController"))
            {
                wizard->exitModalState (0);
                delete wizard;
            }
            setMainAppComponent (nullptr);
        }

        SxInfoWizardController* openWizard (const juce::String& target)
        {
            std::vector<juce::Image> pages { juce::Image (juce::Image::RGB, 680, 477, true), juce::Image (juce::Image::RGB, 680, 477, true) };
            return SxInfoWizardController::open (pages, "Info", true, target, 680, 477, true);
        }

        // The launcher is a process of its own and writes at some later time. The loop keeps
        // dispatching messages until the file appears or the time is up; if nothing was opened,
        // the result is an empty string.
        juce::String openedAddresses (int waitMs) const
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) waitMs;
            while (! opened.existsAsFile() && juce::Time::getMillisecondCounter() < end)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            return opened.loadFileAsString().trim();
        }

        juce::TemporaryFile settingsFile { ".settings" };
        ScratchFolder scratch;
        // Both paths come from the scratch folder declared above, and the variable below uses bin,
        // so these members keep their order.
        juce::File bin = scratch.getFolder().getChildFile ("bin"), opened = scratch.getFolder().getChildFile ("opened.txt");
        // The scratch bin stands first, so its xdg-open is found before the system's; the rest of
        // the path stays usable behind it.
        ScopedVariable path { "PATH", (bin.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin")).toStdString() };
        GuiTestSupport::TestWindow window { 1200, 800 };
        RecordingApp app;
    };
}

// "More Info...": "infoPage" opens the product page, any other text goes to the launcher as an address;
// the wizard stays open. Without a target the button does not show.
TEST_F (InfoWizardInApp, MoreInfoOpensTheProductPageOrTheAddress)
{
    auto* wizard = openWizard ("infoPage");
    ASSERT_NE (wizard, nullptr);
    auto* button = GuiTestSupport::findNamed (*wizard, "urlButton");
    ASSERT_TRUE (button != nullptr && button->isVisible());
    // The button is 100 wide and starts at 680 - 51 - 110 = 519, which leaves 10 to the right
    // arrow at 629. It sits 4 below the picture.
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (680 - 51 - 110, 477 + 4, 100, 23));
    window.click (window.getLocalPoint (button, button->getLocalBounds().getCentre()));
    EXPECT_EQ (app.productPages, 1);
    EXPECT_TRUE (wizard->isShowing()) << "More Info... leaves the wizard open";
    // The button left the wizard open, so it is taken down by hand before the next one opens.
    wizard->exitModalState (0);
    delete wizard;

    wizard = openWizard ("https://news.example/tips");
    button = GuiTestSupport::findNamed (*wizard, "urlButton");
    window.click (window.getLocalPoint (button, button->getLocalBounds().getCentre()));
    EXPECT_EQ (openedAddresses (10000), "https://news.example/tips");
    // Still one: an address goes to the launcher and does not open the product page as well.
    EXPECT_EQ (app.productPages, 1);
    wizard->exitModalState (0);
    delete wizard;

    wizard = openWizard ({});
    button = GuiTestSupport::findNamed (*wizard, "urlButton");
    // Both a missing button and a hidden one are accepted.
    EXPECT_TRUE (button == nullptr || ! button->isVisible());
}

// A file dropped on the wizard through the window's peer (where the platform's drag and drop lands):
// the wizard closes and the main component gets the drop.
TEST_F (InfoWizardInApp, ADropClosesItAndGoesToTheMainComponent)
{
    auto* wizard = openWizard ({});
    ASSERT_NE (wizard, nullptr);
    juce::Component::SafePointer<juce::Component> alive (wizard);
    const auto photo = scratch.getFolder().getChildFile ("dropped.jpg");
    // Only the path is handed on, so the content need not be a picture.
    photo.replaceWithText ("not read");
    juce::ComponentPeer::DragInfo drop;
    drop.files.add (photo.getFullPathName());
    // The peer expects the position in the window's coordinates; the point lies on the wizard's
    // picture.
    drop.position = window.getLocalPoint (wizard, juce::Point<int> (300, 200));
    ASSERT_TRUE (window.getPeer()->handleDragDrop (drop));
    // The drop is delivered from the message loop, so nothing can be seen before it has run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (alive.getComponent(), nullptr);
    // One path means that the component got the drop exactly once.
    EXPECT_EQ (app.dropped, juce::StringArray (photo.getFullPathName()));
}
