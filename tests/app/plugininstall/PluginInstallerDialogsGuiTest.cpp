// The installer's own alerts: each button, clicked in the modal alert, gives its answer.

#include "app/plugininstall/PluginInstaller.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // Filled from the timer callback while a dialog call is still blocking, and read by the test
    // once that call has returned.
    struct Shown
    {
        juce::String title;
        juce::StringArray buttons;
    };

    // Once the modal alert shows, notes it and clicks the button with that text.
    void clickWhenShown (const juce::String& buttonText, Shown& shown, int attempts = 500)
    {
        // The dialog call blocks until it is answered, so the click has to be queued before it.
        // The text is captured by copy, but shown by reference, so it must outlive the callback.
        juce::Timer::callAfterDelay (10, [buttonText, &shown, attempts] {
            auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
            if (alert == nullptr)
            {
                // Each retry waits another 10 ms, so the default 500 attempts give the alert about
                // five seconds to appear.
                if (attempts > 0)
                    clickWhenShown (buttonText, shown, attempts - 1);
                else
                    ADD_FAILURE() << "no alert showed";
                return;
            }
            shown.title = alert->getName();
            juce::Button* wanted = nullptr;
            // The loop goes on after a match, so that shown.buttons holds the full row in child
            // order.
            for (auto* child : alert->getChildren())
                if (auto* button = dynamic_cast<juce::Button*> (child))
                {
                    shown.buttons.add (button->getButtonText());
                    if (button->getButtonText() == buttonText)
                        wanted = button;
                }
            // triggerClick only posts the click; the alert closes after this callback has
            // returned.
            if (wanted != nullptr)
                wanted->triggerClick();
            else
            {
                ADD_FAILURE() << "no button " << buttonText;
                // Ends the modal state by hand, as the blocked dialog call would otherwise keep
                // the test waiting.
                alert->exitModalState (0);
            }
        });
    }
}

TEST (PluginInstallerDialogs, EachButtonGivesItsAnswer)
{
    const auto dialogs = PluginInstaller::createDefaultDialogs();
    using Choice = PluginInstaller::Dialogs::Choice;
    const std::pair<const char*, Choice> choices[] = {
        { "Install / Update", Choice::installEverywhere }, { "Choose Folder...", Choice::chooseFolder }, { "Done", Choice::done }
    };
    for (const auto& [button, choice] : choices)
    {
        // A new Shown for each round: the button texts are appended, so a reused one would hold
        // six after the second round.
        Shown shown;
        clickWhenShown (button, shown);
        EXPECT_EQ (dialogs->askInstallerChoice ("GIMP Plugin", "Included plugin"), choice) << button;
        EXPECT_EQ (shown.title, "GIMP Plugin");
        EXPECT_EQ (shown.buttons, juce::StringArray ({ "Install / Update", "Choose Folder...", "Done" }));
    }

    for (const auto& [button, answer] : { std::pair<const char*, bool> { "Update", true }, { "Cancel", false } })
    {
        Shown shown;
        clickWhenShown (button, shown);
        EXPECT_EQ (dialogs->askToUpdate ("Update Velimora Studio Plugin?", "Replace the copy"), answer) << button;
        EXPECT_EQ (shown.title, "Update Velimora Studio Plugin?");
        EXPECT_EQ (shown.buttons, juce::StringArray ({ "Update", "Cancel" }));
    }

    Shown shown;
    clickWhenShown ("OK", shown);
    dialogs->showAlert ("Plugin installed", "Restart GIMP.");
    EXPECT_EQ (shown.title, "Plugin installed");
    // showAlert gives no answer to compare, so the check is that OK left no modal component
    // behind.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}
