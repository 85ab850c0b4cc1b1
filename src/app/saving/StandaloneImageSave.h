#pragma once

#include "imaging/metadata/ExifRecord.h"

#include <juce_core/juce_core.h>

class GenericAppComponent;

// Saving the painting as an image file when no host editor is involved: the main component renders at
// full size, the save panel (ImageSavePanel) asks for a file and a format, and the file is written in the
// background (BackgroundImageWrites) with the photo's resolution and EXIF record.
namespace StandaloneImageSave
{
    // What saving takes from the opened photo.
    struct Photo
    {
        juce::File file;                 // the current image file: the panel's name and, with "use image
                                         // location", its folder
        float dpiX = 72.0f, dpiY = 72.0f;
        ExifRecord exif;
    };

    /** On the message thread: willSaveImage, the full-size render (renderForSave with kind 1; no render
        ends here), the tooltip window removed, then the panel as a window-modal sheet on the main window,
        in the folder of "LastDirectoryForSave" (or the photo's folder when use image location is on) with
        the photo's file name. Returns while the sheet is open. On confirm the chosen folder is stored under
        "LastDirectoryForSave", a ".jpg" or ".jpeg" file (or any JPEG) gets the picture laid over white,
        and the render itself goes to the background writer. Confirmed or cancelled, the render is
        released here and the tooltip window restored. */
    void begin (GenericAppComponent& app, const Photo& photo);
}
