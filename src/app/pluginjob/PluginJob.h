#pragma once

#include "bridge/session/Session.h"

#include <juce_core/juce_core.h>

// The application's plug-in job: at most one per process, claimed from a job folder handed over at
// launch. It answers what the frame must do (alerts, quitting, the exchange files) as plain values, so
// the rules run without a window; the application object and the main component act on the answers.
class PluginJob
{
public:
    static constexpr const char* alertTitle = "Velimora Studio Plugin";
    static constexpr const char* genericFailure = "The plugin could not complete this operation.";

    /** The process's job (constructed empty on first use). */
    static PluginJob& get();

    /** What a document handed to the application leads to. */
    struct Reception
    {
        enum Kind
        {
            ignored,            // a job is claimed: nothing more is opened
            ordinaryDocument,   // not a job: open it as before
            openedJob,          // the job is claimed and "editing"; the process is a plug-in session
            refusedJob,         // show alert, then quit; the deferred start never runs
            jobAfterLaunch      // show alert; keep running
        };
        Kind kind = ignored;
        juce::String alert;
    };

    /** A document handed over (trimmed, one pair of quotes removed; a job when it ends in
        ".velimorapluginjob", any case). A job before launch is opened and claimed; on success the
        session variable is set to "1". */
    Reception receiveDocument (const juce::String& text, bool launched, const std::string& ownBundleId);

    /** The job is claimed by this process. */
    bool isActive() const noexcept { return session.claimed; }

    /** The job's files for the host exchange: "input.dat", "ready.dat", "output.dat", "action.dat". */
    struct ExchangeFiles
    {
        std::string image, flag, done, action;
    };
    ExchangeFiles exchangeFiles() const;

    /** The 500 ms watch: when the host asked to cancel or is gone, reports "cancelled" (once) and
        answers true: the edit ends and the application quits. */
    bool watchEndsEdit();

    /** Writes the result ("output.partial": name, settings text, pixels in the host's layout) and
        commits it. quit: the commit succeeded or the host cancelled; otherwise alert says why and the
        user may apply again. */
    struct ApplyOutcome
    {
        bool quit = false;
        juce::String alert;
    };
    ApplyOutcome writeResult (const std::string& name, const std::string& settings, const void* pixels, size_t size);

    /** At shutdown: "cancelled" when claimed without a final state; then the temporary folder goes,
        and the job folder too when the host cancelled or finished. */
    void shutdown (const juce::File& temporaryFolder);

    VelimoraPluginBridge::Session session;
};
