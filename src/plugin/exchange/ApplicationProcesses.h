#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

/** Running copies of the application, told by their program: a process runs the application when its
    /proc/<pid>/exe is one of the editions' programs (the application folder around the plug-in bundle
    or the one of a desktop entry). */
namespace ApplicationProcesses
{
    /** The editions' programs, links resolved. */
    std::vector<std::string> programs();

    /** The ids of this user's processes running one of the programs, lowest first. */
    std::vector<pid_t> find (const std::vector<std::string>& programs);

    /** An edition runs. */
    bool anyRunning();

    /** Sends SIGTERM to launched (when it runs one of the programs), else SIGKILL to the first running
        edition; false when none runs. */
    bool end (pid_t launched);
}
