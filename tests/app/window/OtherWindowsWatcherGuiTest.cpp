#include "app/window/OtherWindowsWatcher.h"

#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

// The watcher beside two real windows on the test's display (no window manager): a dialog that held the
// keyboard focus closes, and the focus comes back to the main window, as a window manager would give it.
namespace
{
    struct FieldWindow : juce::Component
    {
        explicit FieldWindow (const juce::String& name)
        {
            setName (name);
            field.setName (name + "Field");
            addAndMakeVisible (field);
            setBounds (100, 100, 300, 200);
            addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
            setVisible (true);
        }
        void resized() override { field.setBounds (10, 10, 200, 24); }
        juce::TextEditor field;
    };

    using GuiTestSupport::runMessagesUntil;
}

TEST (OtherWindowsWatcher, AClosedDialogThatHeldTheFocusGivesItBackToTheMainWindow)
{
    juce::OpenGLContext context; // never attached: nothing to redraw
    FieldWindow main ("main");
    OtherWindowsWatcher watcher (context, main);
    auto dialog = std::make_unique<FieldWindow> ("dialog");
    dialog->setTopLeftPosition (200, 200);
    dialog->toFront (true);
    dialog->field.grabKeyboardFocus();
    ASSERT_TRUE (runMessagesUntil ([&] { return dialog->field.hasKeyboardFocus (false); })) << "the dialog never had the focus";
    runMessagesUntil ([] { return false; }, 3 * OtherWindowsWatcher::intervalMs);

    dialog.reset();
    EXPECT_TRUE (runMessagesUntil ([&] { return main.hasKeyboardFocus (true); }))
        << "the focus stayed nowhere after the dialog closed";
}
