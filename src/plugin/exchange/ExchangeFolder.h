#pragma once

#include <string>

/** The older host exchange: hidden files in a folder shared by the plug-in and the application,
    "TolvaneCommon" under the user's data root. */
namespace ExchangeFolder
{
    constexpr const char* imageFile = "/.TolvImg.dat";
    constexpr const char* flagFile = "/.TolvFlag.dat";
    constexpr const char* doneFile = "/.TolvData.dat";
    constexpr const char* actionFile = "/.TolvActionData.dat";

    /** The exchange folder with a trailing slash: "<data root>/TolvaneCommon/". */
    std::string path();

    /** An exchange-file name made absolute under folder: backslashes become slashes (a pair one slash);
        ".." drops the folder's last component, a leading "." is dropped, and the joint gets exactly one
        slash. */
    std::string absolutePath (const std::string& folder, const std::string& name);
}
