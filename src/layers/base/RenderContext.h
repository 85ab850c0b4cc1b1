#pragma once

#include "imaging/geometry/SxGeometry.h"

class SxImageRgbaBytes;
class SxImageAlphaByte;

// What a stack render hands to every layer; each layer keeps a copy of the last one it was given.
// The images are not owned.
struct RenderContext
{
    /** From LayerManagerCallback::getRenderScale (the photo's longer side / 1024, or 1). */
    float renderScale = 1.0f;
    /** The stack composited below the layer being rendered; after each layer, that layer's result. */
    SxImageRgbaBytes* currentImage = nullptr;
    /** A further image slot; the stack render leaves it empty. */
    SxImageRgbaBytes* furtherImage = nullptr;
    /** The photo layer's image (the document's working image). */
    SxImageRgbaBytes* sourceImage = nullptr;
    /** Document-size mask set by the photo layer, cleared to 0 inside the render rectangle. */
    SxImageAlphaByte* stackMask = nullptr;
    bool fullResolution = false;
    /** The flag given to renderRectNow / renderAllNow; carried, not read by the layers. */
    bool passThrough = false;
    /** The render makes a preset thumbnail. */
    bool preview = false;
    /** The pixels to bring up to date, document pixels, inclusive; unset until the stack sets it. */
    SxBox renderRect;
};
