/*
 * Fetches the release feed on a worker thread and compares the highest version in it with the
 * running one. The address is built once, in the constructor, and stays empty unless the
 * configured server passes isServerName(), in which case startCheck() does nothing. Both public
 * checks go through startCheck(), which allows one worker at a time. The worker has its own copies
 * of the address and version, so it does not reach back into the checker while it runs.
 */
#include "platform/host/UpdateChecker.h"

#include "core/system/DevLog.h"
#include "core/settings/UserDefaults.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace
{
    constexpr size_t maxFeedBytes = 1 << 20;

    // Called on the worker thread, so the message box is handed over to the message thread, with
    // the text captured by value.
    void report (bool interactive, int running, int latest)
    {
        const auto text = latest > running ? juce::String ("A newer version is available.")
                                           : juce::String ("You have the latest version.");
        DevLog::write ("Update check", text);
        if (interactive)
            juce::MessageManager::callAsync ([text] {
                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Check for Updates", text);
            });
    }
}

class UpdateChecker::Worker : public juce::Thread
{
public:
    Worker (juce::String address, bool interactiveCheck, int running)
        : juce::Thread ("Update Check"), url (std::move (address)), interactive (interactiveCheck), runningVersion (running) {}
    ~Worker() override { stopThread (5000); }

    void run() override
    {
        juce::MemoryBlock feed;
        auto stream = juce::URL (url).createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                                             .withConnectionTimeoutMs (10000));
        if (stream == nullptr)
        {
            DevLog::write ("Update check", "the feed could not be read");
            return;
        }
        char buffer[8192];
        // The size is tested before each read, so the last block can pass the limit by up to 8191
        // bytes; the length given to findLatestVersion() is cut back to it.
        while (! threadShouldExit() && feed.getSize() < maxFeedBytes)
        {
            const auto got = stream->read (buffer, (int) sizeof (buffer));
            // Zero is the end of the stream and a negative count a failed read; either way, what
            // has arrived so far is searched.
            if (got <= 0)
                break;
            feed.append (buffer, (size_t) got);
        }
        // A check stopped by the destructor reports nothing.
        if (! threadShouldExit())
            report (interactive, runningVersion,
                    findLatestVersion (static_cast<const char*> (feed.getData()), juce::jmin (feed.getSize(), maxFeedBytes)));
    }

private:
    juce::String url;
    bool interactive;
    int runningVersion;
};

// The server setting is read here only, so a later change takes effect with the next
// UpdateChecker.
UpdateChecker::UpdateChecker (int running)
    : runningVersion (running), feedAddress (makeFeedAddress (getConfiguredServer()))
{
}

// Defined here because unique_ptr needs the complete Worker type to delete it.
UpdateChecker::~UpdateChecker() = default;

juce::String UpdateChecker::getConfiguredServer()
{
    // The environment variable wins over the stored default; when set but empty it counts as
    // unset.
    if (const char* server = std::getenv ("VELIMORA_UPDATE_SERVER"); server != nullptr && *server != 0)
        return juce::String (server);
    return UserDefaults::getString ("UpdateServer");
}

// Slashes and "@" are not in the set, so the text can't add a path or a user part to the address.
// Without a colon both searches give -1 and agree; "a:1:2" fails because its first and last colon
// differ.
bool UpdateChecker::isServerName (const juce::String& server)
{
    return server.isNotEmpty() && server.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:")
        && ! server.startsWithChar ('.') && ! server.startsWithChar ('-') && server.indexOfChar (':') == server.lastIndexOfChar (':');
}

juce::String UpdateChecker::makeFeedAddress (const juce::String& server)
{
    if (! isServerName (server))
        return {};
    return "https://" + server + getFeedPath();
}

void UpdateChecker::resetUpdateCycle()
{
    lastCheck = juce::Time();
}

void UpdateChecker::checkInBackground() { startCheck (false); }
void UpdateChecker::checkNow() { startCheck (true); }

void UpdateChecker::startCheck (bool interactive)
{
    if (! isConfigured())
        return;
    // A request made while a check is running is dropped, not queued.
    if (worker != nullptr && worker->isThreadRunning())
        return;
    lastCheck = juce::Time::getCurrentTime();
    worker = std::make_unique<Worker> (feedAddress, interactive, runningVersion);
    worker->startThread();
}

// Each number has to fit in 0 to 255, so that a lower part never carries into a higher one and
// versions compare as plain integers: "1.2" gives 65536 + 512 = 66048. A trailing dot or a fourth
// number gives -1.
int UpdateChecker::parseVersion (std::string_view text)
{
    int parts[3] = { 0, 0, 0 };
    int count = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && count < 3)
    {
        int value = 0;
        auto [next, error] = std::from_chars (p, end, value);
        if (error != std::errc() || next == p || value < 0 || value > 255)
            return -1;
        parts[count++] = value;
        p = next;
        if (p < end)
        {
            if (*p != '.')
                return -1;
            ++p;
            if (p == end)
                return -1;
        }
    }
    if (count == 0 || p != end)
        return -1;
    return parts[0] * 65536 + parts[1] * 256 + parts[2];
}

int UpdateChecker::findLatestVersion (const char* feed, size_t length)
{
    if (feed == nullptr)
        return -1;
    const std::string_view text (feed, length);
    int latest = -1;
    // sparkle:shortVersionString="1.2.3" or <sparkle:shortVersionString>1.2.3</...>
    const std::string_view key = "shortVersionString";
    // The key also matches in a closing tag. When no digits follow that tag, the text is empty and
    // parses to -1, which leaves the maximum as it was.
    for (size_t at = text.find (key); at != std::string_view::npos; at = text.find (key, at + key.size()))
    {
        size_t start = at + key.size();
        if (start < text.size() && text[start] == '=')
            ++start;
        if (start < text.size() && (text[start] == '"' || text[start] == '\'' || text[start] == '>'))
            ++start;
        else
            continue;
        // Sixteen characters leave room for the longest version without leading zeros,
        // 255.255.255, which has eleven.
        size_t stop = start;
        while (stop < text.size() && stop - start < 16 && (text[stop] == '.' || (text[stop] >= '0' && text[stop] <= '9')))
            ++stop;
        latest = juce::jmax (latest, parseVersion (text.substr (start, stop - start)));
    }
    return latest;
}
