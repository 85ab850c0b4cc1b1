/*
 * Derives a host word, a host kind and a trimmed command line from the values and probes in
 * Inputs. The parent identifier is judged first, then the command line, whose words replace the
 * one found from the parent. The kind is looked up last, from whichever word remains.
 */
#include "platform/host/HostDetection.h"

namespace
{
    bool bothExchangeFilesExist (const HostDetection::Inputs& inputs, const juce::String& container)
    {
        if (! inputs.fileExists)
            return false;
        auto documents = inputs.home.getChildFile ("Library/Containers").getChildFile (container)
                                    .getChildFile ("Data/Documents");
        return inputs.fileExists (documents.getChildFile (".TolvImg.dat"))
            && inputs.fileExists (documents.getChildFile (".TolvFlag.dat"));
    }

    // A probe that was not supplied counts as not running.
    bool isRunning (const HostDetection::Inputs& inputs, const juce::String& identifier)
    {
        return inputs.isApplicationRunning && inputs.isApplicationRunning (identifier);
    }
}

// The letters are a set, not a prefix: with "Photshp", the text "Photoshop file" becomes " file",
// while "/Photoshop" stays whole because the slash is not in the set.
juce::String HostDetection::trimLeadingLetters (const juce::String& commandLine, const juce::String& letters)
{
    auto text = commandLine.getCharPointer();
    while (! text.isEmpty() && letters.containsChar (*text))
        ++text;
    return juce::String (text);
}

// The first two words match anywhere in the text, the Affinity ones only as a whole, so
// "Affinity2" can't be taken for kind 10.
int HostDetection::hostKindForWord (const juce::String& word)
{
    if (word.containsIgnoreCase ("lightroom"))
        return 4;
    if (word.containsIgnoreCase ("photoshop"))
        return 2;
    if (word.equalsIgnoreCase ("Affinity"))
        return 10;
    if (word.equalsIgnoreCase ("Affinity2"))
        return 11;
    return -1;
}

HostDetection::Result HostDetection::detect (const Inputs& inputs)
{
    Result result;
    result.commandLine = inputs.commandLine;

    if (inputs.parentIdentifier.isNotEmpty())
    {
        if (inputs.parentIdentifier.containsIgnoreCase ("com.adobe.lightroom"))
            result.hostWord = "lightroom";
        else if (isRunning (inputs, "com.seriflabs.affinityphoto"))
        {
            if (bothExchangeFilesExist (inputs, "com.seriflabs.affinityphoto"))
                result.hostWord = "Affinity";
        }
        else if (isRunning (inputs, "com.seriflabs.affinityphoto2")
                 && bothExchangeFilesExist (inputs, "com.seriflabs.affinityphoto2"))
            result.hostWord = "Affinity2";
    }

    if (result.commandLine.isNotEmpty() && result.commandLine.contains ("Photoshop"))
    {
        result.hostWord = "Photoshop";
        result.commandLine = trimLeadingLetters (result.commandLine, "Photshp");
    }
    // Matching is case-sensitive, so "Photoshop" alone does not get here. This word has no kind of
    // its own, and hostKind stays -1.
    if (result.commandLine.isNotEmpty() && result.commandLine.contains ("PHOTOS"))
    {
        result.hostWord = "PHOTOS";
        result.commandLine = trimLeadingLetters (result.commandLine, "PHOTS");
    }

    result.hostKind = hostKindForWord (result.hostWord);
    return result;
}
