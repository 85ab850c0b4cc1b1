#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/output/ImageSaveProperties.h"

#include <functional>

// Image files written on threads of their own, several at once if need be. Each write counts as pending
// (PendingWrites) from start until its file is complete, so quitting waits for it; a write that fails is
// reported to the user (OutputFailureAlert, title "Image Not Saved") and leaves an existing file as it was.
namespace BackgroundImageWrites
{
    // Takes over the reference to the picture (no copy of its pixels; the picture is freed once written)
    // and writes it through ImageFileSaver. done, when given, runs on the message thread with the outcome.
    void start (SxRef<SxImageRgbaBytes> picture, bool hasAlpha, ImageSaveProperties properties,
                const juce::File& target, std::function<void (bool written)> done = {});
}
