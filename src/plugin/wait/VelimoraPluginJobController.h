#pragma once

#include "plugin/wait/JobEditor.h"
#include "plugin/wait/JobPoller.h"
#include "plugin/host/PluginHostInterface.h"

#include <memory>

/** The wait of one plug-in job on the host's thread: a modal window ("Velimora Studio Plugin", 470 x 155,
    Cancel and "Show Velimora") whose 250 ms timer polls the job (JobPoller), or, for a host that shows no
    windows, the same poll without a window, bounded by VELIMORA_PLUGIN_WAIT_LIMIT seconds (default
    1800), after which it cancels as Cancel does. A host whose abort procedure answers true (the host has
    ended) cancels the same way. */
class VelimoraPluginJobController
{
public:
    static constexpr int pollIntervalMs = 250;
    static constexpr double defaultWaitLimitSeconds = 1800.0;
    static constexpr const char* waitText
        = "Edit your image in Velimora Studio, then choose Apply.\nYour open standalone document stays in its own window.";

    VelimoraPluginJobController (VelimoraPluginBridge::Session& job, bool windowless, VelimoraTestAbortProc hostAborts = nullptr);
    ~VelimoraPluginJobController();

    /** Starts the application and waits; true when the job completed. */
    bool run();

    /** The wait limit of a windowless run, from VELIMORA_PLUGIN_WAIT_LIMIT. */
    static double waitLimitSeconds();

    /** Acts on a decision of the poller: alerts its message; true when the wait ended. */
    bool conclude (const JobPoller::Decision& decision);

    /** The poller's next decision: a cancel once the host asks to abort, else a poll. */
    JobPoller::Decision pollOrCancel();

    JobEditor editor;
    JobPoller poller;

private:
    class WaitWindow;
    bool runWithoutWindow();
    bool runWithWindow();

    bool windowless;
    VelimoraTestAbortProc hostAborts;
    bool succeeded = false;
};

/** Runs the wait of a job; true when the job completed. */
bool VelimoraRunPluginJob (VelimoraPluginBridge::Session& job, bool windowless, VelimoraTestAbortProc hostAborts = nullptr);

/** The job a new start targets: the edition the plug-in bundle names. */
std::string VelimoraPluginTargetBundle();
