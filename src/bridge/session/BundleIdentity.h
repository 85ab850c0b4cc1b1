#pragma once

#include <string>

// The bundle identifiers of the product's programs: compiled-in constants of one build setting, the
// maker's reverse-domain prefix. The application answers its own id, which a job's "targetBundle" must
// equal; the plug-in's id is the domain of the plug-in's errors.
namespace BundleIdentity
{
    /** The maker's prefix, "com.tolv." unless the build says otherwise. */
    std::string prefix();

    /** The id compiled into the application (the direct-sale edition's id unless the build says otherwise). */
    std::string applicationId();

    /** prefix + "VelimoraStudioMAS" and prefix + "VelimoraStudioMac": the two application editions. */
    std::string appStoreEditionId();
    std::string directEditionId();

    /** prefix + "VelimoraStudioPlugin": the filter plug-in. */
    std::string pluginId();
}
