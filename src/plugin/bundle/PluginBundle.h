#pragma once

#include <string>

/** The plug-in's own bundle: "<name>.plugin/Contents/Linux/<library>.so", found from the loaded library. */
namespace PluginBundle
{
    /** The library file this code was loaded from, or empty. */
    std::string libraryPath();

    /** The bundle folder ("<name>.plugin"), or empty when the library does not sit in a bundle. */
    std::string location();

    /** The edition the bundle's Info.plist names (see ApplicationLookup::targetBundleFromInfo). */
    std::string targetBundle();
}
