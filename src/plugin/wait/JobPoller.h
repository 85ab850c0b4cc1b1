#pragma once

#include "bridge/session/Session.h"

#include <functional>
#include <optional>
#include <string>

/** The wait for a plug-in job without its window: the first poll starts the editor, every poll reads the
    job's state and answers whether the wait goes on or how it ended. The clock and the editor are
    injected, so the rules run in tables without a window, a process or real time. Only the first
    finish acts; every later poll or finish is ignored. */
class JobPoller
{
public:
    static constexpr double acceptanceLimitSeconds = 90.0;

    static constexpr const char* jobFailedMessage = "The plugin job failed.";
    static constexpr const char* editorClosedMessage
        = "Velimora Studio closed before returning an image. Open the matching app once, then try the filter again.";
    static constexpr const char* notAcceptedMessage
        = "Velimora Studio did not accept the plugin job within 90 seconds. Open the app once to finish any "
          "first-launch setup, then try again.";

    /** Starts and watches the editor of a job. */
    struct Editor
    {
        virtual ~Editor() = default;
        /** Starts the editor on the job; false with the message to show (empty: no alert). */
        virtual bool start (VelimoraPluginBridge::Session& job, std::string& message) = 0;
        /** The started editor has ended. */
        virtual bool hasEnded() = 0;
    };

    struct Decision
    {
        enum Kind
        {
            waiting,    // poll again
            succeeded,  // the job is complete: the result can be copied
            failed,     // the wait ended without a result; message (may be empty) goes into an alert
            ignored     // the wait had already ended
        };
        Kind kind = waiting;
        std::string message;
    };

    /** now: seconds on a steady clock. */
    JobPoller (VelimoraPluginBridge::Session& job, Editor& editor, std::function<double()> now);

    Decision poll();
    /** The user cancelled (the Cancel button, the close box, Escape, the wait limit). */
    Decision cancel();
    Decision finish (bool success, const std::string& message);

    bool isDone() const noexcept { return done; }
    bool hasLaunched() const noexcept { return launched; }

    /** A steady clock in seconds. */
    static double steadySeconds();

private:
    VelimoraPluginBridge::Session& job;
    Editor& editor;
    std::function<double()> now;
    std::optional<double> launchTime;
    bool launched = false;
    bool done = false;
};
