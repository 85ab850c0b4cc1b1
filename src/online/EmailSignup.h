#pragma once

#include <juce_core/juce_core.h>

// The newsletter sign-up of the e-mail dialog: one GET of "/style/js/newsletterparams.php" on the
// sign-up server with the URL-encoded "email" (as typed) and "message" ("InApp Email Signup:" and the
// application's name). The answer is read and ignored; nothing is reported.
namespace EmailSignup
{
    constexpr int requestTimeoutMs = 10000;

    juce::URL makeRequestAddress (const juce::String& server, const juce::String& address, const juce::String& applicationName);

    /** Sends the request on the calling thread, giving up after timeoutMs; true when the server answered. */
    bool submitEmailSignup (const juce::String& server, const juce::String& address, const juce::String& applicationName,
                            int timeoutMs = requestTimeoutMs);

    /** The same on a worker of its own, so the message thread never waits for the server. */
    void submitInBackground (const juce::String& server, const juce::String& address, const juce::String& applicationName,
                             int timeoutMs = requestTimeoutMs);

    /** Waits until every background sign-up has ended (tests, and the end of the process). */
    void waitForBackgroundSignups (int timeoutMs);
}
