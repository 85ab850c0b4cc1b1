#pragma once

#include "imaging/buffers/SxSmartPtr.h"

#include <juce_core/juce_core.h>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// Pictures of the resource pack decoded once for the bytes they come from: each lookup reads the
// item's bytes and decodes them again only when they differ from those last decoded for that item, so
// a replaced pack is never answered from an older one. Results are as loadResourceRgba and
// loadResourceAlpha give them, new copies the caller owns. Safe from any thread.
SxRef<SxImageRgbaBytes> keptResourceRgba (const juce::String& group, const juce::String& item);
SxRef<SxImageAlphaByte> keptResourceAlpha (const juce::String& group, const juce::String& item);
