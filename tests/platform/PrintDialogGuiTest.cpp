/*
 * Opens the default print panel with two destinations, sets two copies, presses Print or Cancel
 * and checks the choice handed to the callback. The message loop has to run between the press and
 * the check so that pending messages, and with them the answer, get delivered. A last part opens
 * the panel without any destination.
 */
#include "platform/printing/PrintPanel.h"
#include "support/GuiTestSupport.h"

TEST (PrintDialog, DefaultPrinterFirstCopiesAndCancel)
{
    using GuiTestSupport::findNamed;
    const std::vector<PrintService::Destination> destinations = {
        { "office", "Office laser", false }, { "photo", "Photo printer", true } };

    struct Case { const char* name; const char* button; bool confirmed; };
    for (const auto& c : { Case { "print", "printButton", true }, Case { "cancel", "cancelButton", false } })
    {
        SCOPED_TRACE (c.name);
        auto panel = PrintPanel::createDefault();
        std::optional<PrintPanel::Choice> chosen;
        panel->show (destinations, nullptr, [&] (PrintPanel::Choice choice) { chosen = choice; });
        // The panel does not hand out its window, so it is picked up as the current modal
        // component.
        auto* window = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE (window, nullptr);
        auto* printers = dynamic_cast<juce::ComboBox*> (findNamed (*window, "printers"));
        auto* copies = dynamic_cast<juce::Slider*> (findNamed (*window, "copies"));
        auto* button = dynamic_cast<juce::Button*> (findNamed (*window, c.button));
        ASSERT_TRUE (printers != nullptr && copies != nullptr && button != nullptr);
        // The second destination carries the default flag, so it is preselected although it is not
        // first in the list.
        EXPECT_EQ (printers->getText(), "Photo printer");
        copies->setValue (2.0, juce::sendNotificationSync);
        button->onClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        ASSERT_TRUE (chosen.has_value());
        EXPECT_EQ (chosen->confirmed, c.confirmed);
        // Cancel drops what was entered: the copies were set to 2, yet the answer has one copy and
        // no destination.
        EXPECT_EQ (chosen->destination, c.confirmed ? "photo" : "");
        EXPECT_EQ (chosen->copies, c.confirmed ? 2 : 1);
    }

    // Without printers the Print button stays off.
    auto panel = PrintPanel::createDefault();
    panel->show ({}, nullptr, [] (PrintPanel::Choice) {});
    auto* window = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (window, nullptr);
    EXPECT_FALSE (findNamed (*window, "printButton")->isEnabled());
    // Ends the modal state so that a later test does not find this window as the current modal
    // one.
    window->exitModalState (0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
