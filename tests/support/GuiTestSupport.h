#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

// Shared by the *GuiTest.cpp files (run under xvfb-run): the framework's GUI start-up for the whole
// test program, and a top-level window that takes synthetic mouse events through its peer.

namespace GuiTestSupport
{
    class JuceGuiEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            // The framework installs its X error handlers only in a standalone application; without
            // them a fresh Xvfb (no window manager, so no WM_PROTOCOLS atom yet) makes Xlib's default
            // handler end the process when a window is created. Nothing ever calls this factory.
            if (juce::JUCEApplicationBase::createInstance == nullptr)
                juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
            initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        }
        void TearDown() override { initialiser.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    };

    inline const bool environmentRegistered = (::testing::AddGlobalTestEnvironment (new JuceGuiEnvironment), true);

    // Runs the message loop until the condition holds or the time is up (a loaded machine may take a
    // while to deliver an asynchronous message); answers the condition.
    template <typename Condition>
    bool runMessagesUntil (Condition condition, int timeoutMs = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return condition();
    }

    // The first component of that name below root, depth first, or nullptr.
    inline juce::Component* findNamed (juce::Component& root, const juce::String& name)
    {
        for (auto* child : root.getChildren())
        {
            if (child->getName() == name)
                return child;
            if (auto* found = findNamed (*child, name))
                return found;
        }
        return nullptr;
    }

    // A window on the desktop; press, release and click send events through its peer, as the window
    // system would, at points in the window's coordinates.
    class TestWindow : public juce::Component
    {
    public:
        explicit TestWindow (int width = 400, int height = 300)
        {
            setBounds (40, 40, width, height);
            setOpaque (true);
            addToDesktop (0);
            setVisible (true);
        }
        ~TestWindow() override { removeFromDesktop(); }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

        void move (juce::Point<int> at) { send (at, juce::ModifierKeys()); }
        void press (juce::Point<int> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            send (at, mods);
        }
        void drag (juce::Point<int> to) { send (to, juce::ModifierKeys::leftButtonModifier); }
        void release (juce::Point<int> at) { send (at, juce::ModifierKeys()); }
        // Pressed at the start, moved through the points, released at the last one.
        void dragThrough (juce::Point<int> from, std::initializer_list<juce::Point<int>> points)
        {
            press (from);
            auto last = from;
            for (auto p : points)
                drag (last = p);
            release (last);
        }
        // Released soon after the press, as a person clicks: a press held longer counts as a drag.
        void click (juce::Point<int> at, juce::ModifierKeys mods = {})
        {
            press (at, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
            send (at, mods.withoutMouseButtons(), 50);
            juce::ModifierKeys::currentModifiers = {};
        }

    private:
        // Far apart in time by default, so no two presses count as a double click.
        void send (juce::Point<int> at, juce::ModifierKeys mods, int afterMs = 1000)
        {
            time += afterMs;
            juce::ModifierKeys::currentModifiers = mods;
            getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                         juce::MouseInputSource::defaultPressure,
                                         juce::MouseInputSource::defaultOrientation, time);
        }

        juce::int64 time = juce::Time::currentTimeMillis();
    };
}
