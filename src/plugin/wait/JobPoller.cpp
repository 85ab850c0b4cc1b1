/*
 * Decides, one poll at a time, whether the wait for a job goes on. poll and cancel both end
 * through finish, which sets done; from then on they answer ignored, so a caller gets one final
 * decision. The job and the editor are held by reference and must outlive the poller.
 */
#include "plugin/wait/JobPoller.h"

#include <chrono>

JobPoller::JobPoller (VelimoraPluginBridge::Session& j, Editor& e, std::function<double()> clock)
    : job (j), editor (e), now (std::move (clock))
{
}

double JobPoller::steadySeconds()
{
    using namespace std::chrono;
    return duration<double> (steady_clock::now().time_since_epoch()).count();
}

JobPoller::Decision JobPoller::poll()
{
    if (done)
        return { Decision::ignored, {} };

    if (! launched)
    {
        launched = true;
        std::string message;
        if (! editor.start (job, message))
            return finish (false, message);
        launchTime = now();
    }

    const auto state = job.state();
    if (state == "complete")
        return finish (true, {});
    if (state == "cancelled")
        return finish (false, {});
    if (state == "error")
    {
        const auto status = job.read ("status.plist");
        const auto message = status ? status->getString ("message") : std::nullopt;
        // An empty message would make an empty alert.
        return finish (false, message && ! message->empty() ? *message : jobFailedMessage);
    }
    // Checked after the final states, so an editor that stored its result and quit still counts as
    // complete, and before editing, which a dead editor could leave standing.
    if (editor.hasEnded())
        return finish (false, editorClosedMessage);
    if (state == "editing")
        return { Decision::waiting, {} };
    // A job in the editing state has no limit here. With a launch at 100 s, a poll at 190 still
    // waits and one at 190.25 cancels.
    if (launchTime && now() - *launchTime > acceptanceLimitSeconds)
    {
        job.requestCancel();
        return finish (false, notAcceptedMessage);
    }
    return { Decision::waiting, {} };
}

JobPoller::Decision JobPoller::cancel()
{
    if (done)
        return { Decision::ignored, {} };
    job.requestCancel();
    return finish (false, {});
}

JobPoller::Decision JobPoller::finish (bool success, const std::string& message)
{
    if (done)
        return { Decision::ignored, {} };
    done = true;
    return { success ? Decision::succeeded : Decision::failed, message };
}
