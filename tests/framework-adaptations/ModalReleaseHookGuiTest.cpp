/*
 * Checks what happens when a mouse button is pressed on a component blocked by a modal panel and
 * then let go. The press arms the hook, which polls until the button is up and then tells the
 * panel once, provided the panel still exists and is still modal. Simulated clicks drive this
 * through a test window, and tick replaces the timer so that the tests need not wait.
 */
#include "framework-adaptations/ModalReleaseHook.h"
#include "framework-adaptations/ModalReleaseTarget.h"

#include "support/GuiTestSupport.h"

namespace
{
    struct CountingComponent : juce::Component
    {
        int downs = 0, ups = 0;
        void mouseDown (const juce::MouseEvent&) override { ++downs; }
        void mouseUp (const juce::MouseEvent&) override { ++ups; }
    };

    // A modal panel that admits one component (the document view) and counts the hook.
    struct Panel : CountingComponent, ModalReleaseTarget
    {
        juce::Component* admitted = nullptr;
        int releasesOutside = 0;
        void mouseUpOutsideWhenModal() override { ++releasesOutside; }
        // Clicks on the admitted component pass through although the panel is modal, so they do
        // not count as outside.
        bool canModalEventBeSentToComponent (const juce::Component* c) override { return c == admitted; }
    };

    class ModalReleaseHookTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Runs again before each test of the fixture, so install is called repeatedly when the
            // tests share a process.
            ModalReleaseHook::install();
            window.addAndMakeVisible (blocked);
            window.addAndMakeVisible (document);
            blocked.setBounds (0, 0, 100, 100);
            document.setBounds (0, 150, 100, 100);
            panel = std::make_unique<Panel>();
            panel->admitted = &document;
            panel->setBounds (200, 0, 150, 150);
            window.addAndMakeVisible (*panel);
            // The last argument keeps JUCE from deleting the panel when it is dismissed, as the
            // unique_ptr owns it.
            panel->enterModalState (false, nullptr, false);
        }
        void TearDown() override
        {
            // A test may already have deleted the panel.
            if (panel != nullptr)
                panel->exitModalState (0);
            panel.reset();
            // The modifier state is global, so a button left down would carry over into the next
            // test.
            juce::ModifierKeys::currentModifiers = {};
        }
        // The hook waits for the buttons to be up on its timer; one poll stands in for a tick.
        static void tick() { ModalReleaseHook::getInstance()->pollRelease(); }

        GuiTestSupport::TestWindow window;
        CountingComponent blocked, document;
        std::unique_ptr<Panel> panel;
    };
}

TEST_F (ModalReleaseHookTest, ReleaseOverBlockedComponentCallsHookOnceAndNoMouseUp)
{
    window.press ({ 50, 50 });
    EXPECT_TRUE (ModalReleaseHook::getInstance()->isArmed());
    tick(); // button still down: nothing yet
    EXPECT_EQ (panel->releasesOutside, 0);
    window.release ({ 50, 50 });
    tick();
    // A second poll after the release must not call the panel again.
    tick();
    EXPECT_EQ (panel->releasesOutside, 1);
    EXPECT_EQ (blocked.downs, 0);
    EXPECT_EQ (blocked.ups, 0);
}

TEST_F (ModalReleaseHookTest, ReleaseInsidePanelOrOverAdmittedViewIsDelivered)
{
    window.click ({ 250, 50 });
    tick();
    EXPECT_EQ (panel->ups, 1);

    window.click ({ 50, 200 });
    tick();
    EXPECT_EQ (document.downs, 1);
    EXPECT_EQ (document.ups, 1);
    EXPECT_EQ (panel->releasesOutside, 0);
}

TEST_F (ModalReleaseHookTest, PanelDeletedSinceThePressIsSkipped)
{
    window.press ({ 50, 50 });
    // Deleted while the button is down, so the hook must notice that its target is gone and disarm
    // without calling it.
    panel.reset();
    window.release ({ 50, 50 });
    tick();
    EXPECT_FALSE (ModalReleaseHook::getInstance()->isArmed());
}

TEST_F (ModalReleaseHookTest, PanelNoLongerModalIsSkipped)
{
    window.press ({ 50, 50 });
    // Here the panel stays alive, so its counter can show that no call was made.
    panel->exitModalState (0);
    window.release ({ 50, 50 });
    tick();
    EXPECT_EQ (panel->releasesOutside, 0);
}

TEST_F (ModalReleaseHookTest, WithoutModalComponentNothingChanges)
{
    panel->exitModalState (0);
    window.click ({ 50, 50 });
    tick();
    EXPECT_FALSE (ModalReleaseHook::getInstance()->isArmed());
    EXPECT_EQ (blocked.downs, 1);
    EXPECT_EQ (blocked.ups, 1);
    EXPECT_EQ (panel->releasesOutside, 0);
}
