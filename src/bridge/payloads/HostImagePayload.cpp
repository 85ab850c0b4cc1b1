/*
 * Writes the head fields in file order through one PayloadWriter.
 */
#include "bridge/payloads/HostImagePayload.h"

namespace VelimoraPluginBridge
{
    void HostImagePayload::writeHead (PayloadWriter& writer) const
    {
        writer.textBlock (name);
        // Empty settings need a bare zero length, since a text block carries its NUL.
        if (settings.empty())
            writer.length (0);
        else
            writer.textBlock (settings);
        // The list order is the file format; integers have no tags, so swapping two would be
        // misread.
        for (auto value : { inHiPlane, inLoPlane, left, top, right, bottom, imageMode, rowBytes, haveMask,
                            maskLeft, maskTop, maskRight, maskBottom, maskRowBytes })
            writer.number (value);
        writer.dataBlock (icc.data(), icc.size());
    }
}
