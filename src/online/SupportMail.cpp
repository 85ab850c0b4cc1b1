/*
 * Composes the subject and mailto link of a support mail and reads the machine model that goes
 * into the subject. The caller joins the steps: model, then subject, then address.
 */
#include "online/SupportMail.h"

#include "core/storage/OutsideText.h"

#include <memory>

namespace
{
    constexpr int maxModelBytes = 256;
}

namespace SupportMail
{
    juce::String makeSubject (const juce::String& applicationName, const juce::String& systemName, const juce::String& model)
    {
        return "Request For Service : " + applicationName + "  Platform : " + systemName + " " + model;
    }

    juce::String makeAddress (const juce::String& supportAddress, const juce::String& subject)
    {
        // Escaping as a parameter keeps an "&" or space in the subject from ending it early or
        // breaking the link.
        return "mailto:" + supportAddress + "?Subject=" + juce::URL::addEscapeChars (subject, true) + "&Body= ";
    }

    juce::String readMachineModel (const juce::File& productNameFile)
    {
        std::unique_ptr<juce::FileInputStream> in (productNameFile.createInputStream());
        if (in == nullptr || ! in->openedOk())
            return {};
        char bytes[maxModelBytes] = {};
        const auto got = in->read (bytes, maxModelBytes);
        // Covers both an empty file and a failed read.
        if (got <= 0)
            return {};
        int length = 0;
        // Testing against got first keeps the scan inside the bytes read, so no terminator is
        // needed: "AB 1" and a line feed give length 4.
        while (length < got && bytes[length] != '\n' && bytes[length] != '\r' && bytes[length] != 0)
            ++length;
        // Bytes that are not UTF-8 become replacement characters instead of reaching the mail client.
        juce::String model;
        for (auto c : OutsideText::fromBytes (bytes, (size_t) length))
            model += (c >= 0x10FF00 ? (juce::juce_wchar) 0xFFFD : c);
        return model.trim();
    }
}
