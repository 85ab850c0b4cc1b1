#pragma once

// The C functions the plug-in library exports besides PluginMain: the host-record helpers and the older
// exchange's wait-window functions. Everything else in the library stays hidden.

#include "plugin/host/PluginHostInterface.h"

#include <cstdint>

#define VELIMORA_PLUGIN_EXPORT __attribute__ ((visibility ("default")))

extern "C"
{
    VELIMORA_PLUGIN_EXPORT void PluginMain (int16_t selector, void* record, intptr_t* data, int16_t* result);

    // The host record of the current call.
    VELIMORA_PLUGIN_EXPORT int16_t TFXFetchPSImageData (const VelimoraRect32* rect, double scale);
    VELIMORA_PLUGIN_EXPORT void TFXSetPSSizeImageRect (void);
    VELIMORA_PLUGIN_EXPORT void TFXGetPSImageRect (VelimoraRect32* rect);
    VELIMORA_PLUGIN_EXPORT void TFXSetPSImageRect (const VelimoraRect32* rect);
    VELIMORA_PLUGIN_EXPORT void TFXSetPSImageInRect (const VelimoraRect32* rect);
    VELIMORA_PLUGIN_EXPORT void TFXSetPSImageOutRect (const VelimoraRect32* rect);
    VELIMORA_PLUGIN_EXPORT void TFXSetPSImageDataPtr (void* data);
    VELIMORA_PLUGIN_EXPORT void TFXSetPSImageInDataPtr (void* data);
    VELIMORA_PLUGIN_EXPORT void TFXSetPSImageOutDataPtr (void* data);
    VELIMORA_PLUGIN_EXPORT void TFXGetPSImageSize (int64_t* width, int64_t* height);
    VELIMORA_PLUGIN_EXPORT int32_t TFXGetPSImageWidth (void);
    VELIMORA_PLUGIN_EXPORT int32_t TFXGetPSImageHeight (void);
    VELIMORA_PLUGIN_EXPORT int16_t TFXAdvancePluginState (void);
    VELIMORA_PLUGIN_EXPORT void SetParamBlockCancelled (int16_t code);
    VELIMORA_PLUGIN_EXPORT bool IsPluginAdvanceStateAvailable (void);
    VELIMORA_PLUGIN_EXPORT bool IsPluginTestAbortAvailable (void);
    VELIMORA_PLUGIN_EXPORT bool IsPluginUpdateProgressAvailable (void);
    VELIMORA_PLUGIN_EXPORT bool IsPluginDisplayPixelsAvailable (void);
    VELIMORA_PLUGIN_EXPORT VelimoraRect16 ScaleShortRect (const VelimoraRect32* rect, double scale);
    VELIMORA_PLUGIN_EXPORT VelimoraFixed ConvertLongToFixed (int32_t value);
    VELIMORA_PLUGIN_EXPORT void CopyRect (VelimoraRect32* destination, const VelimoraRect32* source);
    // All payloads are in native order: these return their argument.
    VELIMORA_PLUGIN_EXPORT int32_t SwapLongIfNeeded (int32_t value);
    VELIMORA_PLUGIN_EXPORT int16_t BYTE_SWAP_SHORT (int16_t value);
    VELIMORA_PLUGIN_EXPORT int16_t BYTE_SWAP_SHORT_INTELTOPPC (int16_t value);
    VELIMORA_PLUGIN_EXPORT int16_t BYTE_SWAP_SHORT_PPCTOINTEL (int16_t value);
    VELIMORA_PLUGIN_EXPORT int32_t BYTE_SWAP_LONG (int32_t value);
    VELIMORA_PLUGIN_EXPORT int32_t BYTE_SWAP_LONG_INTELTOPPC (int32_t value);
    VELIMORA_PLUGIN_EXPORT int32_t BYTE_SWAP_LONG_PPCTOINTEL (int32_t value);

    // The older exchange: application names, the progress window, the application's process.
    VELIMORA_PLUGIN_EXPORT extern const char* const AppToLaunchName;
    VELIMORA_PLUGIN_EXPORT extern const char* const AppToLaunchBundleId;
    VELIMORA_PLUGIN_EXPORT extern const char* const AppToLaunchBundleIdMAS;
    VELIMORA_PLUGIN_EXPORT extern const char* const BundleIdMAS;
    /** Runs the progress window until the application is done; 0. */
    VELIMORA_PLUGIN_EXPORT int16_t initializeCocoaUI (bool showTitle);
    VELIMORA_PLUGIN_EXPORT uint8_t DoUI (bool showTitle);
    /** 0, or -1279 without a window. */
    VELIMORA_PLUGIN_EXPORT int16_t closeCocoaUI (void);
    VELIMORA_PLUGIN_EXPORT int16_t uiIncreaseProgressBar (void);
    /** The low byte of the above (1 without a window). */
    VELIMORA_PLUGIN_EXPORT uint8_t CloseUI (void);
    VELIMORA_PLUGIN_EXPORT uint8_t IncreaseProgressBar (void);
    VELIMORA_PLUGIN_EXPORT bool ApplicationIsRunning (void);
    VELIMORA_PLUGIN_EXPORT bool KillApplication (void);
    VELIMORA_PLUGIN_EXPORT bool CocoaApplicationIsRunning (void);
    VELIMORA_PLUGIN_EXPORT bool CocoaKillApplication (void);
    /** The exchange folder, "<data root>/TolvaneCommon/" (valid until the next call on this thread). */
    VELIMORA_PLUGIN_EXPORT const char* getImagePathDirectory (void);
    /** An exchange-file name made absolute under the exchange folder (valid until the next call on this thread). */
    VELIMORA_PLUGIN_EXPORT const char* FrRelativeToAbsolutePath (const char* name);
}
