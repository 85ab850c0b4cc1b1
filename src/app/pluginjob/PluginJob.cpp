/*
 * Carries one plug-in job from the handed-over document to its removal, keeping its state in a
 * single Session. receiveDocument must claim the job first; until then writeResult refuses and
 * shutdown deletes nothing. While the edit runs, watchEndsEdit looks for a cancel or a dead host,
 * writeResult may be repeated after a failure, and shutdown settles the final state before any
 * folder is deleted.
 */
#include "app/pluginjob/PluginJob.h"

#include "bridge/payloads/PayloadWriter.h"
#include "bridge/payloads/ResultPayload.h"
#include "framework-adaptations/PluginSession.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

PluginJob& PluginJob::get()
{
    static PluginJob job;
    return job;
}

PluginJob::Reception PluginJob::receiveDocument (const juce::String& text, bool launched, const std::string& ownBundleId)
{
    auto path = text.trim();
    // Trimming comes first so that outer spaces cannot hide the quotes, and the length test keeps
    // a lone quote from matching itself.
    if (path.length() >= 2 && (path.startsWithChar ('"') || path.startsWithChar ('\'')) && path.getLastCharacter() == path[0])
        path = path.substring (1, path.length() - 1);
    const bool isJob = path.endsWithIgnoreCase (".velimorapluginjob");

    // The claim is tested before the file type, so once a job is open even ordinary documents are
    // ignored.
    if (isActive())
        return { Reception::ignored, {} };
    if (! isJob)
        return { Reception::ordinaryDocument, {} };
    if (launched)
        return { Reception::jobAfterLaunch, "Run the Velimora Studio filter from GIMP to open a separate plugin window." };

    VelimoraPluginBridge::PluginError error;
    if (! session.openJobDocument (path.toStdString(), ownBundleId, &error))
    {
        const auto message = juce::String::fromUTF8 (error.message.c_str());
        return { Reception::refusedJob, message.isNotEmpty() ? message : juce::String (genericFailure) };
    }
    ::setenv (PluginSession::variableName, "1", 1);
    return { Reception::openedJob, {} };
}

PluginJob::ExchangeFiles PluginJob::exchangeFiles() const
{
    return { session.path ("input.dat"), session.path ("ready.dat"), session.path ("output.dat"), session.path ("action.dat") };
}

bool PluginJob::watchEndsEdit()
{
    // A missing manifest, or one without hostPID, gives nullopt, which counts as a host that has
    // gone.
    const auto hostPid = session.manifest ? session.manifest->getInteger ("hostPID") : std::nullopt;
    const bool hostGone = ! hostPid || ! VelimoraPluginBridge::Session::processIsAlive ((int32_t) *hostPid);
    if (! session.cancelRequested() && ! hostGone)
        return false;
    session.reportCancelledIfUnfinished();
    return true;
}

PluginJob::ApplyOutcome PluginJob::writeResult (const std::string& name, const std::string& settings, const void* pixels, size_t size)
{
    if (! isActive())
        return { false, genericFailure };
    VelimoraPluginBridge::PluginError error;
    bool committed = false;
    {
        VelimoraPluginBridge::PayloadWriter writer (session.folder.descriptor(), "output.partial");
        VelimoraPluginBridge::ResultPayload::writeHead (writer, name, settings, session.inputLayout.pixelBytes());
        writer.bytes (pixels, size);
        // Only a payload that closed without error is committed; otherwise the user gets the retry
        // message.
        if (writer.close())
            committed = session.commitOutput (&error);
        else
            error.message = "The result could not be written. Check available disk space and try Apply again.";
    }
    // A cancel wins over a failed write: the host no longer wants the result, so the caller quits
    // without an alert.
    if (committed || session.cancelRequested())
        return { true, {} };
    const auto message = juce::String::fromUTF8 (error.message.c_str());
    return { false, message.isNotEmpty() ? message : juce::String (genericFailure) };
}

void PluginJob::shutdown (const juce::File& temporaryFolder)
{
    session.reportCancelledIfUnfinished();
    if (! isActive())
        return;
    temporaryFolder.deleteRecursively();
    // After a result the plug-in collects it and then writes "host-finished.plist", but it leaves the
    // folder to an application that is still running then: wait briefly for the host, so one of the two
    // always removes it.
    if (session.state() == std::optional<std::string> ("complete"))
        for (int waited = 0; waited < 2000 && ! session.hostFinished() && ! session.cancelRequested(); waited += 20)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
    if (session.cancelRequested() || session.hostFinished())
        session.removeFolder();
}
