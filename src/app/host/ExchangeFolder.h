#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** Where the older host exchange keeps its four files: "TolvaneCommon" in the user data root, or for
    Affinity Photo (host kind 10) and Affinity Photo 2 (11) that application's sandbox Documents folder. */
namespace ExchangeFolder
{
    struct Paths
    {
        std::string image, flag, done, action;
    };

    /** The folder for a host kind. */
    juce::File forHostKind (int hostKind, const juce::File& userDataRoot, const juce::File& home);

    /** The four files ("/.TolvImg.dat", "/.TolvFlag.dat", "/.TolvData.dat", "/.TolvActionData.dat") in folder. */
    Paths pathsIn (const juce::File& folder);

    /** folder and name joined: backslashes become "/", and exactly one "/" separates the two. */
    std::string joinExchangePath (const std::string& name, const std::string& folder);
}
