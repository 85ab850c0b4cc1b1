#pragma once

// The administrator's installation script for the GIMP filter folder (resources/plugin/install-gimp-filter.sh),
// compiled in so that the program run as administrator is the one this build carries.
namespace GimpInstallScript
{
    const char* text();
}
