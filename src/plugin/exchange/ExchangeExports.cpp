// The older exchange's exported functions and constants.

#include "plugin/entry/PluginExports.h"
#include "plugin/exchange/ApplicationProcesses.h"
#include "plugin/exchange/ExchangeFolder.h"
#include "plugin/exchange/PluginsMainUIController.h"

#include <string>

#ifndef VELIMORA_APP_ID_PREFIX
 // Must stay a string literal: the constants below rely on adjacent literals being joined, giving
 // for example "com.tolv.VelimoraStudioMac".
 #define VELIMORA_APP_ID_PREFIX "com.tolv."
#endif

namespace
{
    constexpr int16_t noController = -1279;

    // Keeps the low eight bits for the exports that return a byte: 0 stays 0, while -1279 is
    // 0xFB01 in 16 bits and becomes 1.
    uint8_t lowByte (int16_t value) { return (uint8_t) ((uint16_t) value & 0xff); }
}

extern "C"
{
    const char* const AppToLaunchName = "Velimora Studio";
    const char* const AppToLaunchBundleId = VELIMORA_APP_ID_PREFIX "VelimoraStudioMac";
    const char* const AppToLaunchBundleIdMAS = VELIMORA_APP_ID_PREFIX "VelimoraStudioMAS";
    const char* const BundleIdMAS = VELIMORA_APP_ID_PREFIX "VelimoraStudioMAS";

    int16_t initializeCocoaUI (bool showTitle)
    {
        // The controller lives on this stack frame, so the shared pointer refers to it only while
        // the modal run lasts; the other exports reach it during that time.
        PluginsMainUIController controller (showTitle);
        return (int16_t) controller.run();
    }

    uint8_t DoUI (bool showTitle)
    {
        // The host's UI-hooks suite is never acquired on this platform: nothing to release.
        return lowByte (initializeCocoaUI (showTitle));
    }

    int16_t closeCocoaUI (void)
    {
        // Outside a run there is no controller, and the caller gets the error code instead of a
        // null dereference.
        if (PluginsMainUIController::shared == nullptr)
            return noController;
        PluginsMainUIController::shared->closeUI();
        return 0;
    }

    int16_t uiIncreaseProgressBar (void)
    {
        if (PluginsMainUIController::shared == nullptr)
            return noController;
        PluginsMainUIController::shared->increaseProgressBar();
        return 0;
    }

    uint8_t CloseUI (void) { return lowByte (closeCocoaUI()); }
    uint8_t IncreaseProgressBar (void) { return lowByte (uiIncreaseProgressBar()); }

    bool CocoaApplicationIsRunning (void) { return ApplicationProcesses::anyRunning(); }

    bool CocoaKillApplication (void)
    {
        const auto* controller = PluginsMainUIController::shared;
        // Without a controller the id is -1, which matches no process, so end goes on to the
        // running edition with the lowest id.
        return ApplicationProcesses::end (controller != nullptr ? controller->application.pid() : -1);
    }

    bool ApplicationIsRunning (void) { return CocoaApplicationIsRunning(); }
    bool KillApplication (void) { return CocoaKillApplication(); }

    const char* getImagePathDirectory (void)
    {
        // The returned pointer stays valid until the same thread calls this function again or
        // ends, so callers that keep the path must copy it.
        thread_local std::string folder;
        folder = ExchangeFolder::path();
        return folder.c_str();
    }

    const char* FrRelativeToAbsolutePath (const char* name)
    {
        thread_local std::string path;
        // A null name counts as empty and yields the exchange folder without its trailing slash.
        path = ExchangeFolder::absolutePath (ExchangeFolder::path(), name != nullptr ? name : "");
        return path.c_str();
    }
}
