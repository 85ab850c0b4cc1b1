#pragma once

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/geometry/SxGeometry.h"

#include <juce_core/juce_core.h>

// The document's image state, replaced as a whole on every open. The images are shared: a render that
// holds one keeps it alive while the document moves on to another photo.
struct DocumentPhotos
{
    SxRef<SxImageRgbaBytes> fullSize;       // the decoded file
    SxRef<SxImageRgbaBytes> working;        // fitted into the working bounds; every layer paints from it
    SxRef<SxImageRgbaBytes> untouched;      // what the crop panel keeps while a crop is edited
    SxRef<SxImageAlphaByte> hostAlpha;      // transparency of a host editor's image; opening a file keeps it
    SxRef<SxImageAlphaByte> workingHostAlpha;
    float dpiX = 72.0f, dpiY = 72.0f;
    juce::MemoryBlock exif;                 // kept for saving; empty when the file had none
    juce::File currentFile;
    bool firstImageShown = false;
    SxBox cropBox;
    int cropAspect = 0;
};
