#include "online/wizard/SxInfoWizardController.h"

#include "framework-adaptations/ModalReleaseHook.h"
#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"

namespace
{
    struct InfoWizard : ::testing::Test
    {
        InfoWizard()
        {
            ModalReleaseHook::install();
            settings = std::make_unique<juce::PropertiesFile> (settingsFile.getFile(), juce::PropertiesFile::Options());
            services.settings = settings.get();
            services.mainComponent = &window;
        }
        ~InfoWizard() override
        {
            while (auto* wizard = GuiTestSupport::findNamed (window, "SxInfoWizardController"))
            {
                wizard->exitModalState (0);
                delete wizard;
            }
        }

        std::vector<juce::Image> pages (int n)
        {
            std::vector<juce::Image> list;
            for (int i = 0; i < n; ++i)
                list.emplace_back (juce::Image::RGB, 1360, 954, true);
            return list;
        }

        static void pump (int ms = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
        juce::Point<int> at (juce::Component& c, juce::Point<int> local) { return window.getLocalPoint (&c, local); }

        struct Services : FakeAppServices
        {
            juce::PropertiesFile* getSettingsFile() const override { return settings; }
            juce::PropertiesFile* settings = nullptr;
        };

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
    settings->setValue (key, false);
    EXPECT_EQ (SxInfoWizardController::open (pages (3), "SelectiveMaskTips", false, {}, 680, 477, false), nullptr);
    EXPECT_EQ (GuiTestSupport::findNamed (window, "SxInfoWizardController"), nullptr);

    settings->setValue (key, true);
    auto* wizard = SxInfoWizardController::open (pages (3), "SelectiveMaskTips", false, {}, 680, 477, false);
    ASSERT_NE (wizard, nullptr);
    EXPECT_FALSE (settings->getBoolValue (key, true));
    EXPECT_TRUE (wizard->isCurrentlyModal());
    EXPECT_EQ (wizard->getWidth(), 680);
    EXPECT_EQ (wizard->getHeight(), 477 + 35);
    EXPECT_EQ (SxInfoWizardController::layoutFor (680, 477),
               "((effectControlComponent.left) / 2) - 340, ((presetControlComponent.top) / 2) - 230, left + 680, top + 477 + 35");
    delete wizard;
    EXPECT_NE (SxInfoWizardController::open (pages (1), "SelectiveMaskTips", true, {}, 680, 477, false), nullptr) << "forced";
}

// Three pages: dots at 0, 19 and 38, the arrows step, a click on the picture turns the page and on the
// last page closes; clicks in the bar beside the arrows do nothing.
TEST_F (InfoWizard, PagesTurnByArrowsAndPictureClicksAndTheLastClickCloses)
{
    auto* wizard = SxInfoWizardController::open (pages (3), "Tips", true, {}, 680, 477, false);
    ASSERT_NE (wizard, nullptr);
    juce::Component::SafePointer<juce::Component> alive (wizard);
    auto* holder = GuiTestSupport::findNamed (*wizard, "wizardPageHolderComp");
    ASSERT_NE (holder, nullptr);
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
    EXPECT_EQ (right->getBounds(), juce::Rectangle<int> (629, 477, 41, 30));
    EXPECT_FALSE (left->isEnabled());

    window.click (at (*wizard, { 300, 200 }));
    EXPECT_EQ (wizard->getCurrentPage(), 1);
    EXPECT_TRUE (left->isEnabled());
    window.click (at (*wizard, { 200, 500 }));
    EXPECT_EQ (wizard->getCurrentPage(), 1) << "the bar beside the arrows";
    window.click (at (*right, { 20, 15 }));
    EXPECT_EQ (wizard->getCurrentPage(), 2);
    EXPECT_FALSE (right->isEnabled());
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
    window.click (at (*wizard, { 300, 200 }));
    pump();
    EXPECT_EQ (alive.getComponent(), nullptr);

    wizard = SxInfoWizardController::open (pages (2), "Two", true, {}, 680, 477, false);
    alive = wizard;
    window.click ({ 5, 5 });
    ModalReleaseHook::getInstance()->pollRelease();
    pump();
    EXPECT_EQ (alive.getComponent(), nullptr) << "a release outside closes";
}
