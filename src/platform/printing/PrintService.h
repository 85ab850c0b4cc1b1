#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// The system's printing: its printers, their paper and a job. The application prints through CUPS
// (createCups); tests hand in a service of their own, so that no printer is needed.
class PrintService
{
public:
    struct Destination
    {
        juce::String name;          // the queue name a job is sent to
        juce::String description;   // what the user reads ("printer-info", else the name)
        bool isDefault = false;
    };

    // Points (1/72 inch), portrait.
    struct PaperSize
    {
        float width = 595.276f, height = 841.89f; // A4
        juce::String name { "iso_a4_210x297mm" };
    };

    virtual ~PrintService() = default;

    virtual std::vector<Destination> getDestinations() = 0;

    // The destination's default paper; A4 when it states none.
    virtual PaperSize getPaperSize (const juce::String& destination) = 0;

    // Sends a PDF file as one job; on failure error says why, in a sentence for the user.
    virtual bool printFile (const juce::String& destination, const juce::File& pdf, const juce::String& title,
                            int copies, juce::String& error) = 0;

    // The CUPS service of the user's default server (CUPS_SERVER, client.conf, the local scheduler).
    static std::unique_ptr<PrintService> createCups();
};
