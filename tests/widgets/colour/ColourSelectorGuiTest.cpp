/*
 * Drives a colour selector in a test window with simulated presses, drags and typed text, then
 * checks the colour it ends with and the messages it sent. One log receives both change messages
 * and delegate calls, so a test can check their order as well as their number. Change messages are
 * asynchronous, so pending ones have to be delivered by hand before the log says anything about
 * them.
 */
#include "widgets/colour/SxColorSelector.h"

#include "support/GuiTestSupport.h"

namespace
{
    // Logs change messages and delegate calls in the order they arrive.
    struct Log : juce::ChangeListener, SxColorSelectorDelegate
    {
        juce::StringArray events;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { events.add ("change"); }
        void colourSelectorEditorShown (SxColorSelector*) override { events.add ("editor"); }
    };

    class SelectorTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            window.addAndMakeVisible (selector);
            selector.setBounds (0, 0, 300, 300);
            // Black without a notification, set before the log listens, gives each test a known
            // colour and an empty log.
            selector.setCurrentColour (juce::Colours::black, juce::dontSendNotification);
            selector.addChangeListener (&log);
        }
        void TearDown() override
        {
            selector.removeChangeListener (&log);
            // The modifier state is global, so a simulated button left down would carry over into
            // the next test.
            juce::ModifierKeys::currentModifiers = {};
        }
        void deliver() { selector.dispatchPendingMessages(); }
        // The slider keeps its text box as a Label among its children. The result is null if it
        // has none, but the channel slider itself must exist.
        juce::Label* valueBox (int channel)
        {
            for (auto* child : selector.getChannelSlider (channel)->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    return label;
            return nullptr;
        }

        GuiTestSupport::TestWindow window { 320, 320 };
        SxColorSelector selector;
        Log log;
    };
}

TEST_F (SelectorTest, DraggingRedSendsOneMessageAtRelease)
{
    auto* red = selector.getChannelSlider (0);
    ASSERT_NE (red, nullptr);
    EXPECT_EQ (red->getName(), "Red");
    EXPECT_EQ (red->getTextBoxWidth(), 40);
    EXPECT_EQ (red->getTextBoxHeight(), 20);

    // The left 40 pixels hold the text box. The selector sits at the window's origin, so these
    // bounds also serve as window coordinates.
    const auto track = red->getBounds().withTrimmedLeft (40);
    window.press ({ track.getX() + 2, track.getCentreY() });
    deliver();
    // The last step lands at least 10 pixels past the right edge, which pins the value at its
    // maximum of 255.
    for (int x = track.getX() + 20; x < track.getRight() + 40; x += 30)
    {
        window.drag ({ x, track.getCentreY() });
        deliver();
    }
    EXPECT_EQ (selector.getCurrentColour().getRed(), 255);
    // Pending messages were delivered after every step, so an empty log means that none was sent
    // during the drag.
    EXPECT_TRUE (log.events.isEmpty());

    window.release ({ track.getRight() + 40, track.getCentreY() });
    deliver();
    EXPECT_EQ (log.events, juce::StringArray ("change"));
    EXPECT_EQ (selector.getCurrentColour(), juce::Colour (255, 0, 0));
}

TEST_F (SelectorTest, TypedValueTellsTheDelegateThenSendsOne)
{
    selector.delegate = &log;
    auto* box = valueBox (1);
    ASSERT_NE (box, nullptr);
    box->showEditor();
    deliver();
    EXPECT_EQ (log.events, juce::StringArray ("editor"));

    box->getCurrentTextEditor()->setText ("200", false);
    // False keeps the typed text and commits it; true would discard it.
    box->hideEditor (false);
    deliver();
    EXPECT_EQ (log.events, juce::StringArray ({ "editor", "change" }));
    EXPECT_EQ (selector.getCurrentColour().getGreen(), 200);
}

TEST_F (SelectorTest, WithoutDelegateEditingIsIgnoredAndCodeChangesReportOnlyWhenAsked)
{
    // No delegate is set here, so opening the editor has to cope with a null one.
    valueBox (2)->showEditor();
    valueBox (2)->hideEditor (true);
    deliver();
    EXPECT_TRUE (log.events.isEmpty());

    selector.setCurrentColour (juce::Colours::orange, juce::dontSendNotification);
    deliver();
    EXPECT_TRUE (log.events.isEmpty());
    selector.setCurrentColour (juce::Colours::teal, juce::sendNotification);
    deliver();
    selector.setCurrentColour (juce::Colours::teal, juce::sendNotification); // the same colour
    deliver();
    // Orange was silent, the first teal reported, and the second teal changed nothing, which
    // leaves one message in total.
    EXPECT_EQ (log.events.size(), 1);
}

TEST_F (SelectorTest, AlphaOnlyWhenShown)
{
    EXPECT_FALSE (selector.getChannelSlider (3)->isVisible());
    selector.setCurrentColour (juce::Colour ((juce::uint8) 10, (juce::uint8) 20, (juce::uint8) 30, (juce::uint8) 100), juce::dontSendNotification);
    // While alpha is hidden, the 100 passed in is replaced by full opacity.
    EXPECT_EQ (selector.getCurrentColour().getAlpha(), 255);

    selector.setShowsAlpha (true);
    EXPECT_TRUE (selector.getChannelSlider (3)->isVisible());
    selector.setCurrentColour (juce::Colour ((juce::uint8) 10, (juce::uint8) 20, (juce::uint8) 30, (juce::uint8) 100), juce::dontSendNotification);
    EXPECT_EQ (selector.getCurrentColour().getAlpha(), 100);

    selector.setShowsAlpha (false);
    // The repeated call checks that hiding twice leaves the same state as hiding once.
    selector.setShowsAlpha (false);
    EXPECT_FALSE (selector.getChannelSlider (3)->isVisible());
    EXPECT_FALSE (selector.showsAlpha());
}

TEST (SxColorSelector, WithoutSlidersHasNoChannelSliders)
{
    SxColorSelector plain (SxColorSelector::showColourspace);
    EXPECT_EQ (plain.getChannelSlider (0), nullptr);
    EXPECT_NE (plain.getColourSquare(), nullptr);
}
