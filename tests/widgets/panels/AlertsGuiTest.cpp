/*
 * Tests the alert panels against a fake main component that is installed as AppServices before any
 * alert is built, because the constructors take no parent and look it up for themselves. Time is
 * driven by hand: cancelAllAnimations (true) jumps a slide to its end, and timerCallback with a
 * timer id stands in for that timer running out. An alert slides in, accepts one click, slides
 * out, reports to its owner and is then deleted. The tests check that order, and the owner records
 * what it heard and how many panels were modal at that moment.
 */
#include "widgets/alerts/SxAlertComponent.h"
#include "widgets/alerts/SxAlertFadeMessage.h"
#include "widgets/alerts/SxPluginAlertComponent.h"
#include "widgets/buttons/SxImageButton.h"

#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "support/FakeMainComponent.h"

namespace
{
    using GuiTestSupport::findNamed;

    // Records what the owner heard and whether a modal panel was still up at that moment.
    struct Owner : SxControlChangedCallback
    {
        juce::StringArray heard;
        // Sampled inside the callback, so an entry of 0 proves that the modal state had already
        // ended when the owner was told, not just some time later.
        juce::Array<int> modalCountWhenTold;
        void controlChanged (juce::Component* source) override
        {
            heard.add (source->getName());
            modalCountWhenTold.add (juce::Component::getNumCurrentlyModalComponents());
        }
    };

    class AlertTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The expected bounds below follow from this size: an alert 600 wide in a parent 800
            // wide starts at x = (800 - 600) / 2 = 100.
            main.setBounds (0, 0, 800, 600);
            AppServices::install (&main);
        }
        void TearDown() override
        {
            // Frees alerts that a test left in main, such as the one in PictureOfAnAlert. It runs
            // while the services are still installed, so their destructors can still reach them.
            main.deleteAllChildren();
            AppServices::install (nullptr);
        }

        FakeMainComponent main;
        Owner owner;
    };
}

TEST_F (AlertTest, OkAlertSlidesInThenReportsAfterTheModalStateEndsThenGoes)
{
    auto* alert = new SxAlertComponent ("saveFailedAlert", "Save Failed", "The file could not be written.", &owner);
    // The alert ends up deleting itself, so later checks ask this pointer, which turns null with
    // the deletion, instead of the raw one.
    juce::Component::SafePointer<juce::Component> alive (alert);
    EXPECT_EQ (alert->getParentComponent(), &main);
    // The start position is one pixel more than the alert's height above the top edge: y = -(200 +
    // 1) = -201.
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (100, -201, 600, 200));
    EXPECT_TRUE (alert->isCurrentlyModal());
    EXPECT_TRUE (main.alertSoundAllowed);
    EXPECT_TRUE (alert->animator.isAnimating (alert));
    EXPECT_EQ (alert->getTimerInterval (1), 300);

    auto* ok = dynamic_cast<juce::Button*> (findNamed (*alert, "sxAlertDoneButton"));
    ASSERT_NE (ok, nullptr);
    alert->buttonClicked (ok); // sliding in: ignored
    EXPECT_FALSE (alert->isTimerRunning (2));

    // Passing true moves the alert to the slide's destination instead of leaving it halfway, and
    // clicks count from here on.
    alert->animator.cancelAllAnimations (true);
    EXPECT_EQ (alert->getY(), -25);
    alert->timerCallback (1);
    main.setSize (1000, 600);
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (200, -25, 600, 200)); // stays centred

    alert->buttonClicked (ok);
    // One click starts both timers: 2 ends the modal state and tells the owner after 300 ms, 3
    // deletes the alert after 600 ms, so the owner hears of it while the alert still exists.
    EXPECT_EQ (alert->getTimerInterval (2), 300);
    EXPECT_EQ (alert->getTimerInterval (3), 600);
    // Stopped so that the next check means something: if the second click were accepted, it would
    // start timer 2 again and isTimerRunning would be true.
    alert->stopTimer (2);
    alert->buttonClicked (ok); // sliding out: ignored
    EXPECT_FALSE (alert->isTimerRunning (2));
    EXPECT_TRUE (owner.heard.isEmpty());

    alert->timerCallback (2);
    EXPECT_EQ (owner.heard, juce::StringArray ({ "saveFailedAlert" }));
    EXPECT_EQ (owner.modalCountWhenTold, juce::Array<int> ({ 0 }));
    EXPECT_NE (alive.getComponent(), nullptr);
    alert->timerCallback (3);
    EXPECT_EQ (alive.getComponent(), nullptr);
}

TEST_F (AlertTest, NullOwnerIsFine)
{
    auto* alert = new SxAlertComponent ("a", "Title", "Message", nullptr);
    juce::Component::SafePointer<juce::Component> alive (alert);
    alert->animator.cancelAllAnimations (true);
    alert->buttonClicked (dynamic_cast<juce::Button*> (findNamed (*alert, "sxAlertDoneButton")));
    // With no owner the same two steps must still end the modal state and delete the alert.
    alert->timerCallback (2);
    alert->timerCallback (3);
    EXPECT_EQ (alive.getComponent(), nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (AlertTest, PluginAlertAnswers)
{
    {
        auto* alert = new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?",
                                                  "Plugin is active, would you like to Quit or Apply?", &owner);
        // Apply spans 473 to 570 and Quit 366 to 463, which leaves 10 pixels between them and 30
        // to the right edge. Cancel sits apart on the left, from 194 to 291.
        EXPECT_EQ (alert->applyButton->getBounds(), juce::Rectangle<int> (600 - 97 - 30, 135, 97, 31));
        EXPECT_EQ (alert->quitButton->getBounds(), juce::Rectangle<int> (600 - 194 - 40, 135, 97, 31));
        EXPECT_EQ (alert->cancelButton->getBounds(), juce::Rectangle<int> (194, 135, 97, 31));
        alert->animator.cancelAllAnimations (true);
        // Apply is answered inside the click itself, without a timer. The owner gets the alert's
        // name with the button's suffix, which is how it tells the answers apart.
        alert->buttonClicked (alert->applyButton);
        EXPECT_EQ (owner.heard, juce::StringArray ({ "pluginQuitAlertApplyButton" }));
        EXPECT_FALSE (alert->isCurrentlyModal());
        EXPECT_FALSE (alert->isTimerRunning (3)); // left for the owner's exit
        // Timer 3 was not started, so nothing else deletes this alert and the test has to.
        delete alert;
    }
    owner.heard.clear();
    {
        auto* alert = new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?", "…", &owner);
        alert->animator.cancelAllAnimations (true);
        alert->buttonClicked (alert->quitButton);
        EXPECT_TRUE (owner.heard.isEmpty());
        // Quit reports later than Apply: the click only starts timer 20, and the owner hears the
        // answer when that runs out.
        EXPECT_EQ (alert->getTimerInterval (20), 300);
        alert->timerCallback (20);
        EXPECT_EQ (owner.heard, juce::StringArray ({ "pluginQuitAlertQuitButton" }));
        delete alert;
    }
    owner.heard.clear();
    {
        auto* alert = new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?", "…", &owner);
        juce::Component::SafePointer<juce::Component> alive (alert);
        alert->buttonClicked (alert->cancelButton); // sliding in: ignored
        EXPECT_TRUE (alert->isCurrentlyModal());
        alert->animator.cancelAllAnimations (true);
        alert->buttonClicked (alert->cancelButton);
        EXPECT_EQ (alert->getTimerInterval (2), 300);
        EXPECT_EQ (alert->getTimerInterval (3), 600);
        alert->timerCallback (2);
        // Cancel reports the alert's bare name without a suffix and takes the same route as the
        // plain alert, timers 2 and 3 with self-deletion.
        EXPECT_EQ (owner.heard, juce::StringArray ({ "pluginQuitAlert" }));
        alert->timerCallback (3);
        EXPECT_EQ (alive.getComponent(), nullptr);
    }
}

TEST_F (AlertTest, FadeMessageTimesAndClick)
{
    auto* message = new SxAlertFadeMessage ("sxInfoWizardFadeMessage", "Registered", 800, nullptr);
    juce::Component::SafePointer<juce::Component> alive (message);
    EXPECT_EQ (message->getBounds(), main.getLocalBounds());
    EXPECT_EQ (message->getAlpha(), 0.0f);
    // The message is built fully transparent, and a 1 ms timer starts the fade, so the animation
    // begins only after the constructor has returned.
    EXPECT_EQ (message->getTimerInterval (1), 1);
    message->timerCallback (1);
    EXPECT_TRUE (message->animator.isAnimating (message));
    EXPECT_EQ (message->getTimerInterval (2), 2300);
    message->timerCallback (2);
    // The third constructor argument comes back here as the interval of the last timer, at whose
    // end the message deletes itself.
    EXPECT_EQ (message->getTimerInterval (3), 800);
    // 1 + 2300 + 800 ms: gone at about 3.1 s.
    message->timerCallback (3);
    EXPECT_EQ (alive.getComponent(), nullptr);

    GuiTestSupport::TestWindow window (800, 600);
    // The click needs a real window to travel through, so main is put into one for the second
    // half. The message covers main, so a click in the middle hits it.
    window.addAndMakeVisible (main);
    auto* clicked = new SxAlertFadeMessage ("m", "Registered", 800, nullptr);
    juce::Component::SafePointer<juce::Component> clickedAlive (clicked);
    clicked->timerCallback (1);
    window.click ({ 400, 300 });
    EXPECT_EQ (clickedAlive.getComponent(), nullptr);
    // The modifier state is a static of JUCE, so a mouse button left marked as down would carry
    // over into later tests.
    juce::ModifierKeys::currentModifiers = {};
    // main is a fixture member and outlives the local window, so it is taken out before the window
    // is destroyed.
    window.removeChildComponent (&main);
}

TEST_F (AlertTest, PictureOfAnAlert)
{
    auto* alert = new SxAlertComponent ("a", "Save Failed",
                                        "The painting could not be saved because the folder is not writable. "
                                        "Choose another folder and try again.",
                                        nullptr);
    alert->animator.cancelAllAnimations (true);
    alert->timerCallback (1);
    const auto image = alert->createComponentSnapshot (alert->getLocalBounds());
    EXPECT_TRUE (writeReviewPng (image, "kit-alert.png"));
    main.dismissModalPanel (alert);
}
