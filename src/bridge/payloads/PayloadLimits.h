#pragma once

#include <cstdint>

namespace VelimoraPluginBridge
{
    /** The bounds of the payload blocks and header values, in bytes where they are lengths. */
    namespace PayloadLimits
    {
        constexpr int64_t maxNameBlock = 4096;
        constexpr int64_t maxSettingsBlock = 268435456;   // 256 MiB
        constexpr int64_t maxIccBlock = 67108864;         // 64 MiB
        constexpr int32_t maxCoordinate = 32767;
        constexpr int32_t maxPlaneIndex = 4;
    }
}
