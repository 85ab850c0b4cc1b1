#pragma once

#include <string>

namespace VelimoraPluginBridge
{
    /** What a failed job operation reports: the plug-in's own errors carry the plug-in's bundle id as
        domain and code 1; errors of the system carry "posix" and the errno value. */
    struct PluginError
    {
        std::string domain;
        int code = 0;
        std::string message;

        /** The error of the system for an errno value, with its description. */
        static PluginError fromErrno (int errorNumber);
    };

    /** Stores the plug-in's own error (code 1, the message) when error is given; always false, so a
        failing operation can return its result. */
    bool makePluginError (PluginError* error, const std::string& message);

    /** Stores the system's error for errorNumber when error is given; always false. */
    bool makeSystemError (PluginError* error, int errorNumber);
}
