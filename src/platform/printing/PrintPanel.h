#pragma once

#include "platform/printing/PrintService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The small print dialog: the printer (CUPS destinations, the default one chosen first) and the number of
// copies, then "Cancel" or "Print". The application uses the framework dialog (createDefault); tests
// install a panel that answers without a user.
class PrintPanel
{
public:
    struct Choice
    {
        bool confirmed = false;
        juce::String destination;
        int copies = 1;
    };

    virtual ~PrintPanel() = default;

    // Shows the panel window-modally; done runs once, on the message thread.
    virtual void show (const std::vector<PrintService::Destination>& destinations, juce::Component* window,
                       std::function<void (Choice)> done) = 0;

    static std::unique_ptr<PrintPanel> createDefault();
};
