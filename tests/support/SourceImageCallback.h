#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "layers/base/LayerCallback.h"

// A layer callback whose source image (the photo at working size) is a blank image of a chosen size.
class SourceImageCallback : public LayerCallback
{
public:
    SourceImageCallback (int width, int height) : image (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height))) {}

    SxImageRgbaBytes* getSourceImage() override { return image.get(); }
    void pushUndoState() override { ++undoSnapshots; }

    SxRef<SxImageRgbaBytes> image;
    int undoSnapshots = 0;
};
