/*
 * Finds the plug-in's own bundle by asking the dynamic linker which file holds this code, then
 * walking up from the resolved path. An empty string stands for "not found" and is passed on from
 * step to step.
 */
#include "plugin/bundle/PluginBundle.h"

#include "plugin/wait/ApplicationLookup.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace PluginBundle
{
    std::string libraryPath()
    {
        Dl_info info {};
        if (::dladdr (reinterpret_cast<void*> (&libraryPath), &info) == 0 || info.dli_fname == nullptr)
            return {};
        char resolved[PATH_MAX];
        return ::realpath (info.dli_fname, resolved) != nullptr ? std::string (resolved) : std::string();
    }

    std::string location()
    {
        const auto library = libraryPath();
        if (library.empty())
            return {};
        // For "/a/X.plugin/Contents/Linux/lib.so" two components fewer leave
        // "/a/X.plugin/Contents", which has to end in the nine characters "/Contents".
        const auto contents = ApplicationLookup::removeLastComponents (library, 2);
        if (contents.size() < 9 || contents.compare (contents.size() - 9, 9, "/Contents") != 0)
            return {};
        return ApplicationLookup::removeLastComponents (library, 3);
    }

    std::string targetBundle()
    {
        const auto bundle = location();
        return ApplicationLookup::targetBundleFromInfo (
            bundle.empty() ? std::nullopt : ApplicationLookup::readInfo (bundle + "/Contents/Info.plist"));
    }
}
