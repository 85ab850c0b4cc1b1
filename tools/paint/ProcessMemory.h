#pragma once

#include <cstring>
#include <fstream>
#include <string>

// The process's resident memory as the kernel counts it (/proc/self/status), in megabytes.
namespace ProcessMemory
{
    /** A "<field>:" line of /proc/self/status in megabytes ("VmHWM" the peak, "VmRSS" now); -1 when absent. */
    inline double statusMegabytes (const char* field)
    {
        std::ifstream status ("/proc/self/status");
        const std::string prefix = std::string (field) + ":";
        for (std::string line; std::getline (status, line);)
            if (line.rfind (prefix, 0) == 0)
                return std::stod (line.substr (prefix.size())) / 1024.0;
        return -1.0;
    }

    inline double peakMegabytes() { return statusMegabytes ("VmHWM"); }
    inline double currentMegabytes() { return statusMegabytes ("VmRSS"); }

    /** Starts the peak over from the present resident size. */
    inline void resetPeak() { std::ofstream ("/proc/self/clear_refs") << "5"; }
}
