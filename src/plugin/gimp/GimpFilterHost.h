#pragma once

// GIMP as the filter's host: loads the bundle beside this program, fills the plug-in record from a
// drawable (its pixels in the image's own colour space, its ICC profile, the selection as the mask), runs
// the plug-in's selectors and writes an accepted result through the drawable's shadow buffer as one undo
// step, so GIMP keeps what lies outside the selection.

#include <glib.h>

#include <string>

struct GimpFilterRequest
{
    gint32 image = -1;
    gint32 drawable = -1;
    bool showWindows = false;      // an interactive run: the wait window and the plug-in's alerts show
    bool replaySettings = false;   // replay settings (recorded text) instead of asking the person
    std::string settings;
};

struct GimpFilterOutcome
{
    enum Kind { applied, cancelled, failed } kind = failed;
    std::string message;           // why it failed
    std::string recordedSettings;  // the accepted result's settings, for "repeat with last values"
};

namespace GimpFilterHost
{
    GimpFilterOutcome run (const GimpFilterRequest& request);

    /** The plug-in library inside the bundle beside this program. */
    std::string bundleLibraryPath();
}
