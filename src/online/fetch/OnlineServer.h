#pragma once

#include <juce_core/juce_core.h>

// The server news and notifications come from. Off unless one is configured: the environment variable
// VELIMORA_ONLINE_SERVER or the user default "OnlineServer" (a host name, optionally with a port).
// Addresses are read over HTTPS; plain HTTP only from a loopback host (127.0.0.1, localhost, [::1]).
namespace OnlineServer
{
    juce::String getConfigured();

    // The scheme, the server and the path; empty for an empty or unsafe server text.
    juce::String makeAddress (const juce::String& server, const juce::String& path);

    // The configured server's address for the path; empty when none is configured.
    juce::String addressFor (const juce::String& path);

    // Whether an address from outside may be fetched or opened: "https://" with a host, or "http://"
    // with a loopback host; no credentials, white space or control characters.
    bool isSafeAddress (const juce::String& address);

    bool isLoopbackHost (const juce::String& host);
}
