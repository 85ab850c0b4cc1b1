#pragma once

#include "bridge/payloads/PayloadWriter.h"

#include <cstdint>
#include <string>

namespace VelimoraPluginBridge
{
    /** The painted result of a job ("output.partial", then "output.dat"): a name block (text with its
        NUL, 1..4096 bytes, not interpreted), a settings block (1..256 MiB, text with its NUL: what the
        host records to replay the edit), a pixel block of exactly height x rowBytes of the job's input
        layout (same planes, sample width and row stride as the input), and nothing after. */
    namespace ResultPayload
    {
        /** Writes the name and settings blocks and the pixel block's length; the caller writes the rows. */
        void writeHead (PayloadWriter& writer, const std::string& name, const std::string& settings, int64_t pixelBytes);
    }
}
