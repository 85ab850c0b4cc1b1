#pragma once

#include <string>

namespace VelimoraPluginBridge
{
    /** Job ids: random (version 4) UUIDs in their canonical 36-character form. */
    namespace JobId
    {
        /** A new id, upper-case hexadecimal, from the system's random source. */
        std::string generate();

        /** True for 36 characters of hexadecimal digits (either case) with hyphens at 8, 13, 18 and 23. */
        bool isValid (const std::string& text);
    }
}
