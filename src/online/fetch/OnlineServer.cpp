/*
 * Builds the addresses the online features request and judges addresses that come from outside. A
 * server text has to pass isServerName before makeAddress puts a scheme in front; a finished
 * address goes through isSafeAddress, which relies on hostOf to isolate the host. Both allow plain
 * HTTP for a loopback host only.
 */
#include "online/fetch/OnlineServer.h"

#include "core/settings/UserDefaults.h"
#include "platform/host/UpdateChecker.h"

#include <cstdlib>

namespace
{
    // The host of "scheme://host[:port]/...", lower-cased; empty when there is none or it names a user.
    juce::String hostOf (const juce::String& afterScheme)
    {
        const auto authority = afterScheme.initialSectionNotContaining ("/?#");
        if (authority.isEmpty() || authority.containsChar ('@'))
            return {};
        // A bracketed IPv6 host contains colons itself, so it is cut after the bracket:
        // "[::1]:8080" gives "[::1]".
        if (authority.startsWithChar ('['))
            return authority.upToFirstOccurrenceOf ("]", true, false).toLowerCase();
        return authority.upToFirstOccurrenceOf (":", false, false).toLowerCase();
    }
}

namespace OnlineServer
{
    juce::String getConfigured()
    {
        // A variable that is set but empty counts as unset, so the user default applies.
        if (const char* server = std::getenv ("VELIMORA_ONLINE_SERVER"); server != nullptr && *server != 0)
            return juce::String (server);
        return UserDefaults::getString ("OnlineServer");
    }

    bool isLoopbackHost (const juce::String& host)
    {
        return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
    }

    juce::String makeAddress (const juce::String& server, const juce::String& path)
    {
        if (! UpdateChecker::isServerName (server))
            return {};
        const bool loopback = isLoopbackHost (server.upToFirstOccurrenceOf (":", false, false).toLowerCase());
        return (loopback ? "http://" : "https://") + server + path;
    }

    juce::String addressFor (const juce::String& path)
    {
        return makeAddress (getConfigured(), path);
    }

    bool isSafeAddress (const juce::String& address)
    {
        // Checked over the whole text first, because the scheme tests below look no further than
        // the host.
        for (auto c : address)
            if (c <= 0x20 || c == 0x7f || c == '\\')
                return false;
        if (address.startsWithIgnoreCase ("https://"))
            return hostOf (address.substring (8)).isNotEmpty();
        if (address.startsWithIgnoreCase ("http://"))
            return isLoopbackHost (hostOf (address.substring (7)));
        return false;
    }
}
