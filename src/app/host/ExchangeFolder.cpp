/*
 * Chooses the folder of the host exchange and builds the four file paths in it, using plain string
 * joining so that either slash style is accepted.
 */
#include "app/host/ExchangeFolder.h"

#include <algorithm>

juce::File ExchangeFolder::forHostKind (int hostKind, const juce::File& userDataRoot, const juce::File& home)
{
    if (hostKind == 11)
        return home.getChildFile ("Library/Containers/com.seriflabs.affinityphoto2/Data/Documents");
    if (hostKind == 10)
        return home.getChildFile ("Library/Containers/com.seriflabs.affinityphoto/Data/Documents");
    return userDataRoot.getChildFile ("TolvaneCommon");
}

std::string ExchangeFolder::joinExchangePath (const std::string& name, const std::string& folder)
{
    // For example, folder "a\b/" and name "/.TolvImg.dat" give "a/b/.TolvImg.dat".
    auto slashes = [] (std::string text) { std::replace (text.begin(), text.end(), '\\', '/'); return text; };
    auto head = slashes (folder);
    auto tail = slashes (name);
    // A folder of only slashes becomes empty, so the result then starts at the root.
    while (! head.empty() && head.back() == '/')
        head.pop_back();
    const auto start = tail.find_first_not_of ('/');
    // npos means the name was empty or all slashes, and the result ends in "/".
    tail = start == std::string::npos ? std::string() : tail.substr (start);
    return head + "/" + tail;
}

ExchangeFolder::Paths ExchangeFolder::pathsIn (const juce::File& folder)
{
    const auto base = folder.getFullPathName().toStdString();
    return { joinExchangePath ("/.TolvImg.dat", base), joinExchangePath ("/.TolvFlag.dat", base),
             joinExchangePath ("/.TolvData.dat", base), joinExchangePath ("/.TolvActionData.dat", base) };
}
