#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// The application's update check: reads the release feed "/Updates/velimoraStudioMac_RSS.xml" on the
// update server and reports whether it names a newer version. It only checks; nothing is downloaded or run.
// Off unless a server is configured: the environment variable VELIMORA_UPDATE_SERVER or the user default
// "UpdateServer" (a host name, optionally with a port; the feed is read over HTTPS).
class UpdateChecker
{
public:
    explicit UpdateChecker (int runningVersion);
    ~UpdateChecker();

    static juce::String getConfiguredServer();
    static juce::String getFeedPath() { return "/Updates/velimoraStudioMac_RSS.xml"; }

    // Whether the text is a host name with an optional port: letters, digits, dots, dashes and one colon.
    static bool isServerName (const juce::String& server);
    // "https://" + server + the feed path; empty for an empty or unsafe server text.
    static juce::String makeFeedAddress (const juce::String& server);

    bool isConfigured() const { return feedAddress.isNotEmpty(); }
    juce::String getFeedAddress() const { return feedAddress; }

    // Forgets the time of the last check.
    void resetUpdateCycle();
    // Reads the feed on a worker thread; the result is logged.
    void checkInBackground();
    // A check the user asked for: the result is shown in a message box.
    void checkNow();

    // The highest version the feed text names, as major * 65536 + minor * 256 + patch; -1 when none.
    // The feed comes from the network: only version attributes and elements are looked at.
    static int findLatestVersion (const char* feed, size_t length);
    // "1.0.4" -> 65540; -1 when the text is not one to three numbers separated by dots.
    static int parseVersion (std::string_view text);

private:
    void startCheck (bool interactive);

    int runningVersion;
    juce::String feedAddress;
    juce::Time lastCheck;
    class Worker;
    std::unique_ptr<Worker> worker;
};
