#pragma once

#include "bridge/folders/JobFolder.h"

#include <cstdint>
#include <string>

namespace VelimoraPluginBridge
{
    /** The two small marker files of a job. "ready.dat": one 32-bit native-order integer, 32, written
        once "input.dat" is valid and the job is "ready". "action.dat": the recorded settings text alone
        (no length, no NUL), written only when there are recorded settings. */
    namespace JobMarkers
    {
        constexpr int32_t readyValue = 32;

        /** 0 or the errno value. */
        int writeReady (const JobFolder& folder);
        /** Writes nothing for empty settings; 0 or the errno value. */
        int writeAction (const JobFolder& folder, const std::string& settings);
    }
}
