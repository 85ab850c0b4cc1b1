#pragma once

#include <juce_core/juce_core.h>

// The support e-mail of the save call-out: its subject names the application, the operating system and
// the machine's model, so a request for service says where it comes from.
namespace SupportMail
{
    /** "Request For Service : <application>  Platform : <system> <model>" (two spaces before Platform). */
    juce::String makeSubject (const juce::String& applicationName, const juce::String& systemName,
                              const juce::String& model);

    /** "mailto:<address>?Subject=<subject, escaped>&Body= ". */
    juce::String makeAddress (const juce::String& supportAddress, const juce::String& subject);

    /** The machine's model from the firmware's product name file: at most 256 bytes, cut at the first
        line end, made valid UTF-8 and trimmed; empty when the file is missing. */
    juce::String readMachineModel (const juce::File& productNameFile = juce::File ("/sys/class/dmi/id/product_name"));
}
