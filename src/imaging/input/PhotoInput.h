#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

class OpenPanel;

// Bringing pictures into the system: asking the user for an image file, and decoding a file into a
// new SxImageRgbaBytes. Both run on the message thread.

// The file types the open panel offers, in this order: "NEF", "CR2", "jpeg", "jpg", "png", "tiff", "tif", "psd".
juce::StringArray getAllowedImageFileTypes();

// Asks for one image file in a modal open panel that starts in the folder stored under the user default
// "LastDirectory" (the home folder when there is none). On confirm the panel's folder is stored there as a
// plain path and the chosen file's full path is returned; on cancel the empty text, and the default stays.
juce::String chooseImageFile();
juce::String chooseImageFile (OpenPanel& panel);

// True when the path's extension is "NEF" or "CR2" in any letter case: such files are decoded as camera raw.
bool isCameraRawPath (const juce::String& path);

// Decodes the file into a new image whose reference count is 1 (the caller holds it).
// Null when the file is missing or cannot be read; a 0 x 0 image (no pixels) when it reads but does not
// decode, which callers treat as a failed load. Camera raw files go through LibRaw; every other file is
// recognised by its content (JPEG, PNG, TIFF, PSD), whatever its extension. No orientation tag, colour
// profile or resolution is applied. Opaque pictures have alpha 255; in pictures with transparency, clear
// pixels are all zero and partly transparent ones carry premultiplied colour.
// No decoder error, exception or out-of-memory condition leaves this function.
SxImageRgbaBytes* loadImageFile (const juce::String& path);

// Decodes image file bytes held in memory (JPEG, PNG, TIFF, PSD, recognised by content) into a new image
// whose reference count is 1, or null when they do not decode. No decoder error leaves this function.
SxImageRgbaBytes* decodeImageData (const void* data, size_t size);

// As decodeImageData, for a picture that is shown fitted into a box: a JPEG is decoded at the smallest
// reduced size libjpeg offers that still covers its fitted size; other formats whole.
SxImageRgbaBytes* decodeImageDataToFit (const void* data, size_t size, int boxWidth, int boxHeight);
