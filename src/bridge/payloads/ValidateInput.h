#pragma once

#include "bridge/payloads/ImageLayout.h"
#include "bridge/payloads/PayloadReader.h"

#include <string>

namespace VelimoraPluginBridge
{
    /** True when the file is a whole, valid host image payload (see HostImagePayload for the layout):
        every bound of its blocks, planes, image mode, rectangle, row stride and mask is kept, and the
        file ends right after the mask block. Fills layout on the way (partly when a later check fails).
        Reads only lengths and integers and skips the rest: constant time and memory at any size. */
    bool validateInput (const std::string& path, ImageLayout& layout);

    /** The same on a reader opened by the caller (for a file inside a job folder's descriptor). */
    bool validateInput (PayloadReader& reader, ImageLayout& layout);
}
