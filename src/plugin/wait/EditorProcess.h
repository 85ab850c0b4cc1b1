#pragma once

#include <string>
#include <sys/types.h>

/** The application started for a job: a child of the host, started with posix_spawn with the job folder
    as its one argument, standard input from /dev/null and none of the host's other descriptors (standard
    output and error stay, as the log). Its end is seen with waitpid (WNOHANG), which also reaps it. */
class EditorProcess
{
public:
    EditorProcess() = default;
    ~EditorProcess() = default;

    /** 0, or the errno value of the failed start. */
    int start (const std::string& executable, const std::string& argument);
    /** The same with two arguments. */
    int start (const std::string& executable, const std::string& first, const std::string& second);

    pid_t pid() const noexcept { return processId; }
    bool isStarted() const noexcept { return processId > 0; }

    /** The process has ended (reaped when it was our child). False before it was started. */
    bool hasEnded();
    /** The same for any process id: reaped when it is our child, else judged by signal 0. */
    static bool hasEnded (pid_t processId);

    /** Asks the window manager to raise the top-level window whose _NET_WM_PID is the process's. */
    bool raiseWindow() const;

private:
    int spawn (const std::string& executable, const char* const* arguments);
    pid_t processId = -1;
    bool ended = false;
};
