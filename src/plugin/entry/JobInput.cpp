/*
 * Tries the job's open folder first, then makes the folder anew at its recorded path. Since mkdir
 * fails on an existing path, the second way only helps when the folder has gone; one that is still
 * there gives null.
 */
#include "plugin/entry/JobInput.h"

#include <sys/stat.h>

std::unique_ptr<VelimoraPluginBridge::PayloadWriter> openJobInput (VelimoraPluginBridge::Session& job)
{
    using VelimoraPluginBridge::JobFolder;
    using VelimoraPluginBridge::PayloadWriter;
    if (job.folder.isOpen())
        if (auto writer = std::make_unique<PayloadWriter> (job.folder.descriptor(), "input.dat"); writer->ok())
            return writer;

    if (job.folderPath.empty() || ::mkdir (job.folderPath.c_str(), 0700) != 0)
        return nullptr;
    job.folder = JobFolder::open (job.folderPath);
    if (! job.folder.isOpen())
        return nullptr;
    ::fchmod (job.folder.descriptor(), 0700);
    auto writer = std::make_unique<PayloadWriter> (job.folder.descriptor(), "input.dat");
    return writer->ok() ? std::move (writer) : nullptr;
}
