#pragma once

#include <string>

/** The plug-in's alerts: a modal alert titled "Velimora Studio Plugin" with one button, or, for a host
    that shows no windows, one line on standard error. */
namespace PluginAlerts
{
    constexpr const char* title = "Velimora Studio Plugin";

    void show (const std::string& text, bool windowless);
}
