#pragma once

// The host procedures the GIMP host hands the plug-in: movable memory (handles) and recorded settings
// (descriptors of keyed texts). A descriptor is a handle of (key, length, bytes) entries.

#include "plugin/host/PluginHostInterface.h"

#include <string>

namespace GimpHostProcs
{
    VelimoraHandleProcs* handleProcs();
    VelimoraReadDescriptorProcs* readProcs();
    VelimoraWriteDescriptorProcs* writeProcs();

    /** A new descriptor holding text under the settings key ("aeSA"). */
    VelimoraDescriptor descriptorWithSettings (const std::string& text);

    /** The settings text of a descriptor, empty when it has none. */
    std::string settingsIn (VelimoraDescriptor descriptor);

    void dispose (VelimoraDescriptor descriptor);
}
