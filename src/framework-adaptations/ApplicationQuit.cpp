/*
 * Keeps one process-wide list of exit hooks behind a mutex and ends the program from the message
 * thread. A quit asked for on another thread posts itself there and returns. It then either stops
 * the dispatch loop or runs the hooks and leaves the process.
 */
#include "framework-adaptations/ApplicationQuit.h"

#include "framework-adaptations/PluginSession.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
    struct Hooks
    {
        std::mutex mutex;
        int nextId = 1;
        std::vector<std::pair<int, std::function<void()>>> list;
    };

    Hooks& hooks()
    {
        // Built on first use, so a hook can be added even while other files' statics are being
        // initialised.
        static Hooks h;
        return h;
    }
}

int ApplicationQuit::addBeforeExitHook (std::function<void()> hook)
{
    auto& h = hooks();
    std::lock_guard<std::mutex> lock (h.mutex);
    const int id = h.nextId++;
    h.list.emplace_back (id, std::move (hook));
    return id;
}

void ApplicationQuit::removeBeforeExitHook (int id)
{
    auto& h = hooks();
    std::lock_guard<std::mutex> lock (h.mutex);
    for (auto it = h.list.begin(); it != h.list.end(); ++it)
        if (it->first == id)
        {
            h.list.erase (it);
            return;
        }
}

void ApplicationQuit::runBeforeExitHooks()
{
    // The hooks are copied and then called with the mutex released: it is not recursive, so a hook
    // that adds or removes a hook would otherwise lock it twice.
    std::vector<std::function<void()>> toRun;
    {
        auto& h = hooks();
        std::lock_guard<std::mutex> lock (h.mutex);
        for (auto& entry : h.list)
            toRun.push_back (entry.second);
    }
    for (auto& hook : toRun)
        if (hook)
            hook();
}

void ApplicationQuit::quit()
{
    auto* manager = juce::MessageManager::getInstance();
    if (! manager->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync ([] { quit(); });
        return;
    }

    if (PluginSession::isPluginSession())
    {
        manager->stopDispatchLoop();
        return;
    }

    runBeforeExitHooks();
    std::_Exit (0);
}
