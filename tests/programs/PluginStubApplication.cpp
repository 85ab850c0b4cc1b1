// Stands in for the application when the plug-in tests need a quick editor: started by the plug-in with
// the job folder as its one argument, it answers as VELIMORA_STUB_MODE says:
//   paint (default)  claims the job, writes a result of the input's layout (row y filled with y + 1) with
//                    the settings VELIMORA_STUB_SETTINGS, commits it and exits
//   paint-linger     as paint, then waits (10 s at most) for "host-finished.plist" and logs "host-finished"
//   short            claims the job, puts a result one row short straight into "output.dat", "complete"
//   error            claims the job and reports "error" with the message VELIMORA_STUB_MESSAGE
//   cancelled        claims the job and reports "cancelled"
//   wait             claims the job and waits until the host cancels, then reports "cancelled" and exits
//   exit             exits at once
//   sleep            sleeps 30 s, then exits
// With VELIMORA_STUB_LOG it first writes its process id, its arguments and its open descriptors there, one a line.
#include "bridge/payloads/PayloadWriter.h"
#include "bridge/payloads/ResultPayload.h"
#include "bridge/session/BundleIdentity.h"
#include "bridge/session/Session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

using namespace VelimoraPluginBridge;

namespace
{
    std::string variable (const char* name, const char* fallback)
    {
        const char* value = std::getenv (name);
        return value != nullptr ? value : fallback;
    }

    void writeLog (int argc, char** argv)
    {
        const auto path = variable ("VELIMORA_STUB_LOG", "");
        if (path.empty())
            return;
        std::FILE* log = std::fopen (path.c_str(), "w");
        if (log == nullptr)
            return;
        std::fprintf (log, "pid %d\n", (int) ::getpid());
        for (int i = 1; i < argc; ++i)
            std::fprintf (log, "argument %s\n", argv[i]);
        if (DIR* fds = ::opendir ("/proc/self/fd"))
        {
            while (const auto* entry = ::readdir (fds))
                if (entry->d_name[0] != '.')
                    std::fprintf (log, "descriptor %s\n", entry->d_name);
            ::closedir (fds);
        }
        std::fclose (log);
    }

    void appendLog (const char* line)
    {
        const auto path = variable ("VELIMORA_STUB_LOG", "");
        if (std::FILE* log = path.empty() ? nullptr : std::fopen (path.c_str(), "a"))
        {
            std::fprintf (log, "%s\n", line);
            std::fclose (log);
        }
    }

    void writeResult (Session& job, const std::string& name, int rowsMissing)
    {
        const auto& layout = job.inputLayout;
        PayloadWriter writer (job.folder.descriptor(), name);
        ResultPayload::writeHead (writer, "Velimora Studio", variable ("VELIMORA_STUB_SETTINGS", "<actionData EffectName=\"Stub\"/>"),
                                  layout.pixelBytes());
        // Rows go out in writes of about a megabyte, as the application's one write of its pixels does:
        // a file laid down a row at a time reads back measurably slower.
        const int32_t rows = layout.height - rowsMissing;
        const int32_t batchRows = std::max (1, (int32_t) ((1 << 20) / std::max (1, layout.rowBytes)));
        std::vector<char> batch ((size_t) std::min (batchRows, std::max (1, rows)) * (size_t) layout.rowBytes);
        for (int32_t y = 0; y < rows;)
        {
            const int32_t count = std::min (batchRows, rows - y);
            for (int32_t i = 0; i < count; ++i, ++y)
                std::fill_n (batch.data() + (size_t) i * (size_t) layout.rowBytes, (size_t) layout.rowBytes, (char) (y + 1));
            writer.bytes (batch.data(), (size_t) count * (size_t) layout.rowBytes);
        }
        writer.close();
    }
}

int main (int argc, char** argv)
{
    writeLog (argc, argv);
    const auto mode = variable ("VELIMORA_STUB_MODE", "paint");
    if (mode == "sleep")
        std::this_thread::sleep_for (std::chrono::seconds (30));
    if (mode == "exit" || mode == "sleep" || argc < 2)
        return 0;

    Session job;
    PluginError error;
    if (! job.openJobDocument (argv[1], BundleIdentity::applicationId(), &error))
    {
        std::fprintf (stderr, "stub: %s\n", error.message.c_str());
        return 1;
    }
    if (mode == "paint" || mode == "paint-linger")
    {
        writeResult (job, "output.partial", 0);
        if (! job.commitOutput (&error))
            std::fprintf (stderr, "stub: %s\n", error.message.c_str());
        for (int i = 0; mode == "paint-linger" && i < 500; ++i)
        {
            if (job.hostFinished())
            {
                appendLog ("host-finished");
                break;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    }
    else if (mode == "short")
    {
        writeResult (job, "output.dat", 1);
        job.finished = job.setState ("complete", {}, nullptr);
    }
    else if (mode == "error")
        job.finished = job.setState ("error", variable ("VELIMORA_STUB_MESSAGE", ""), nullptr);
    else if (mode == "cancelled")
        job.finished = job.setState ("cancelled", {}, nullptr);
    else if (mode == "wait")
    {
        while (! job.cancelRequested())
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        appendLog ("cancel-seen");
    }
    job.reportCancelledIfUnfinished();
    const auto exitLine = "exit " + std::to_string (std::chrono::duration<double> (std::chrono::system_clock::now().time_since_epoch()).count());
    appendLog (exitLine.c_str());
    return 0;
}
