#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "layers/base/LayerCallback.h"
#include "layers/base/RenderContext.h"

// A layer callback whose source image (the photo at working size) is a blank image of a chosen size.
class SourceImageCallback : public LayerCallback
{
public:
    SourceImageCallback (int width, int height) : image (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height))) {}

    SxImageRgbaBytes* getSourceImage() override { return image.get(); }
    void pushUndoState() override { ++undoSnapshots; }

    /** A render of the whole image, with the image as the stack below and as the source. */
    RenderContext wholeImageContext() const
    {
        RenderContext context;
        context.currentImage = image.get();
        context.sourceImage = image.get();
        context.renderRect = SxBox (0.0f, 0.0f, (float) (image->getWidth() - 1), (float) (image->getHeight() - 1));
        return context;
    }

    SxRef<SxImageRgbaBytes> image;
    int undoSnapshots = 0;
};
