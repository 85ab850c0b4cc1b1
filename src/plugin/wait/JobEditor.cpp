/*
 * Starts the editor for a job in a fixed order: find the application, check its protocol, prepare
 * the document, start the process. Each failure returns false with a text in message.
 */
#include "plugin/wait/JobEditor.h"

#include "plugin/wait/ApplicationLookup.h"

#include <cstring>

JobEditor::JobEditor (std::string bundle, std::vector<std::string> folders)
    : pluginBundle (std::move (bundle)), dataFolders (std::move (folders))
{
}

bool JobEditor::start (VelimoraPluginBridge::Session& job, std::string& message)
{
    const auto target = job.manifest ? job.manifest->getString ("targetBundle").value_or ("") : std::string();
    const auto application = ApplicationLookup::find (target, pluginBundle, dataFolders);
    if (! application)
    {
        message = ApplicationLookup::missingMessage (target);
        return false;
    }
    if (! ApplicationLookup::speaksProtocol (*application))
    {
        message = ApplicationLookup::outdatedMessage (target, application->folder);
        return false;
    }

    // Comes after both application checks, so a missing or outdated application leaves the
    // document unprepared, and before the start, because the new process is given the job folder
    // at once.
    VelimoraPluginBridge::PluginError error;
    if (! job.prepareDocument (&error))
    {
        message = error.message;
        return false;
    }
    if (const int failure = process.start (application->executable, job.folderPath); failure != 0)
    {
        message = std::strerror (failure);
        return false;
    }
    job.editorPid = (int32_t) process.pid();
    return true;
}
