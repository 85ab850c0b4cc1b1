/*
 * Builds the two kinds of error and stores them through an optional pointer, so callers can pass
 * null and still return the helper's false.
 */
#include "bridge/session/PluginError.h"

#include "bridge/session/BundleIdentity.h"

#include <cstring>

namespace VelimoraPluginBridge
{
    PluginError PluginError::fromErrno (int errorNumber)
    {
        // The text is copied into the message at once, because strerror may reuse its storage on a
        // later call.
        return { "posix", errorNumber, std::strerror (errorNumber) };
    }

    bool makePluginError (PluginError* error, const std::string& message)
    {
        if (error != nullptr)
            *error = { BundleIdentity::pluginId(), 1, message };
        return false;
    }

    bool makeSystemError (PluginError* error, int errorNumber)
    {
        if (error != nullptr)
            *error = PluginError::fromErrno (errorNumber);
        return false;
    }
}
