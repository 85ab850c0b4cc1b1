/*
 * Holds the process-wide services in one atomic pointer, which install sets, uninstall clears and
 * get reads, falling back to a shared neutral object.
 */
#include "core/services/AppServices.h"

#include <atomic>

namespace
{
    std::atomic<AppServices*> installedServices { nullptr };

    AppServices& neutralServices() noexcept
    {
        static AppServices neutral;
        return neutral;
    }
}

AppServices& AppServices::get() noexcept
{
    auto* services = installedServices.load();
    return services != nullptr ? *services : neutralServices();
}

AppServices* AppServices::installed() noexcept
{
    return installedServices.load();
}

void AppServices::install (AppServices* services) noexcept
{
    installedServices.store (services);
}

void AppServices::uninstall (AppServices* services) noexcept
{
    auto* expected = services;
    // Clears the pointer only while it still holds these services, so a late uninstall leaves a
    // successor in place.
    installedServices.compare_exchange_strong (expected, nullptr);
}
