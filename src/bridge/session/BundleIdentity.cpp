/*
 * Derives the identifiers from two macros that a build may define beforehand. Changing the prefix
 * moves all of them, unless VELIMORA_APP_ID is also defined; that one changes applicationId()
 * alone and leaves the edition ids as they are.
 */
#include "bridge/session/BundleIdentity.h"

#ifndef VELIMORA_APP_ID_PREFIX
 #define VELIMORA_APP_ID_PREFIX "com.tolv."
#endif
#ifndef VELIMORA_APP_ID
 #define VELIMORA_APP_ID VELIMORA_APP_ID_PREFIX "VelimoraStudioMac"
#endif

std::string BundleIdentity::prefix() { return VELIMORA_APP_ID_PREFIX; }
std::string BundleIdentity::applicationId() { return VELIMORA_APP_ID; }
std::string BundleIdentity::appStoreEditionId() { return prefix() + "VelimoraStudioMAS"; }
std::string BundleIdentity::directEditionId() { return prefix() + "VelimoraStudioMac"; }
std::string BundleIdentity::pluginId() { return prefix() + "VelimoraStudioPlugin"; }
