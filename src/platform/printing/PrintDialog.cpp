/*
 * Shows a modal window for choosing a printer and a number of copies, and hands the result to a
 * callback. show() returns while the window is still open; the callback runs once the modal state
 * ends. A button press makes the content build a Choice and pass it to onClose, which stores it
 * and ends the modal state with 1 or 0. The modal callback then reads the stored Choice, or an
 * empty one unless the result was 1.
 */
#include "platform/printing/PrintPanel.h"

namespace
{
    class PrintDialogContent : public juce::Component
    {
    public:
        PrintDialogContent (const std::vector<PrintService::Destination>& d) : destinations (d)
        {
            printerLabel.setText ("Printer", juce::dontSendNotification);
            copiesLabel.setText ("Copies", juce::dontSendNotification);
            addAndMakeVisible (printerLabel);
            addAndMakeVisible (copiesLabel);

            printers.setName ("printers");
            // Item ids start at 1 because a ComboBox uses 0 for no selection. Items keep the order
            // of destinations, so an item's index is also its index in the vector.
            for (size_t i = 0; i < destinations.size(); ++i)
                printers.addItem (destinations[i].description, (int) i + 1);
            // The first printer is preselected when none is marked as default; if several are, the
            // last one wins.
            int chosen = 0;
            for (size_t i = 0; i < destinations.size(); ++i)
                if (destinations[i].isDefault)
                    chosen = (int) i;
            printers.setSelectedItemIndex (chosen, juce::dontSendNotification);
            printers.setTextWhenNoChoicesAvailable ("No printer is set up");
            addAndMakeVisible (printers);

            copies.setName ("copies");
            copies.setSliderStyle (juce::Slider::IncDecButtons);
            copies.setRange (1.0, 999.0, 1.0);
            copies.setValue (1.0, juce::dontSendNotification);
            copies.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 60, 24);
            addAndMakeVisible (copies);

            printButton.setName ("printButton");
            cancelButton.setName ("cancelButton");
            printButton.setEnabled (! destinations.empty());
            printButton.onClick = [this] { close (true); };
            cancelButton.onClick = [this] { close (false); };
            addAndMakeVisible (printButton);
            addAndMakeVisible (cancelButton);
            // Comes last because it triggers resized(), which lays out the children added above.
            // The window takes its size from the content.
            setSize (360, 130);
        }

        void resized() override
        {
            auto area = getLocalBounds().reduced (12);
            auto row = area.removeFromTop (26);
            printerLabel.setBounds (row.removeFromLeft (70));
            printers.setBounds (row);
            area.removeFromTop (8);
            row = area.removeFromTop (26);
            copiesLabel.setBounds (row.removeFromLeft (70));
            copies.setBounds (row.removeFromLeft (140));
            // Of the 106 pixels of height inside the margins, the two rows and their gap take 60,
            // which leaves 46 for the 28 pixel button strip. Buttons are placed from the right, so
            // Print is outermost.
            auto buttons = area.removeFromBottom (28);
            printButton.setBounds (buttons.removeFromRight (90));
            buttons.removeFromRight (8);
            cancelButton.setBounds (buttons.removeFromRight (90));
        }

        std::function<void (PrintPanel::Choice)> onClose;

    private:
        // Pressing Print confirms only with a valid selection; otherwise the Choice keeps its
        // default destination and copies.
        void close (bool confirmed)
        {
            PrintPanel::Choice choice;
            const int index = printers.getSelectedItemIndex();
            choice.confirmed = confirmed && index >= 0 && index < (int) destinations.size();
            if (choice.confirmed)
            {
                // The queue name is passed on, not the description shown in the list, because
                // printing addresses the queue by name.
                choice.destination = destinations[(size_t) index].name;
                choice.copies = (int) copies.getValue();
            }
            if (onClose)
                onClose (choice);
        }

        // A copy, since the dialog stays open after show() has returned and the caller's list may
        // be gone by then.
        std::vector<PrintService::Destination> destinations;
        juce::Label printerLabel, copiesLabel;
        juce::ComboBox printers;
        juce::Slider copies;
        juce::TextButton printButton { "Print" }, cancelButton { "Cancel" };
    };

    class PrintDialog : public PrintPanel
    {
    public:
        void show (const std::vector<PrintService::Destination>& destinations, juce::Component* window,
                   std::function<void (Choice)> done) override
        {
            auto content = std::make_unique<PrintDialogContent> (destinations);
            // Taken before release() hands the content over to the options, so that onClose can
            // still be set once the dialog exists.
            auto* contentPointer = content.get();
            juce::DialogWindow::LaunchOptions options;
            options.dialogTitle = "Print";
            options.content.setOwned (content.release());
            options.componentToCentreAround = window;
            options.escapeKeyTriggersCloseButton = true;
            options.useNativeTitleBar = false;
            options.resizable = false;
            options.dialogBackgroundColour = juce::LookAndFeel::getDefaultLookAndFeel()
                                                 .findColour (juce::ResizableWindow::backgroundColourId);
            auto* dialog = options.create();

            // The choice is kept until the modal state ends, so that closing the window counts as Cancel.
            auto choice = std::make_shared<Choice>();
            // The raw dialog pointer is valid whenever this runs, because the dialog owns the
            // content that calls it.
            contentPointer->onClose = [dialog, choice] (Choice c)
            {
                *choice = c;
                dialog->exitModalState (c.confirmed ? 1 : 0);
            };
            // The last argument makes the dialog delete itself when dismissed; nothing else here
            // owns it. The callback holds its own copies of done and the shared choice, so it does
            // not depend on the window or on this PrintDialog.
            dialog->enterModalState (true, juce::ModalCallbackFunction::create ([done, choice] (int result)
            {
                // Cancel, Escape and the close button all end with a result other than 1, so done
                // receives an unconfirmed Choice.
                if (result != 1)
                    *choice = {};
                if (done)
                    done (*choice);
            }), true);
        }
    };
}

std::unique_ptr<PrintPanel> PrintPanel::createDefault()
{
    return std::make_unique<PrintDialog>();
}
