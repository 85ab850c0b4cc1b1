#pragma once

#include "plugin/wait/EditorProcess.h"
#include "plugin/wait/JobPoller.h"

#include <string>
#include <vector>

/** The application edition a job's manifest targets, found (ApplicationLookup), checked for the protocol
    version, handed the job folder's bookmark and started as a new process on the job folder. */
class JobEditor : public JobPoller::Editor
{
public:
    JobEditor (std::string pluginBundle, std::vector<std::string> dataFolders);

    bool start (VelimoraPluginBridge::Session& job, std::string& message) override;
    bool hasEnded() override { return process.hasEnded(); }

    EditorProcess process;

private:
    std::string pluginBundle;
    std::vector<std::string> dataFolders;
};
