/*
 * Writes the head fields in the order ResultPayloadReader::readHead expects, with the pixel length
 * last so that the rows can follow directly.
 */
#include "bridge/payloads/ResultPayload.h"

namespace VelimoraPluginBridge
{
    void ResultPayload::writeHead (PayloadWriter& writer, const std::string& name, const std::string& settings, int64_t pixelBytes)
    {
        writer.textBlock (name);
        writer.textBlock (settings);
        writer.length (pixelBytes);
    }
}
