/*
 * Writes both markers through JobFolder::replaceAtomically, so a reader finds the previous marker
 * or the whole new one, and passes its errno value on unchanged.
 */
#include "bridge/folders/JobMarkers.h"

namespace VelimoraPluginBridge
{
    int JobMarkers::writeReady (const JobFolder& folder)
    {
        const int32_t value = readyValue;
        return folder.replaceAtomically ("ready.dat", std::string (reinterpret_cast<const char*> (&value), sizeof (value)));
    }

    int JobMarkers::writeAction (const JobFolder& folder, const std::string& settings)
    {
        return settings.empty() ? 0 : folder.replaceAtomically ("action.dat", settings);
    }
}
