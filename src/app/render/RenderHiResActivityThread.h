#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "widgets/activity/ThreadedActivityWindow.h"

class LayerManager;
class SxImageRgbaBytes;
class StaticImageLayer;

/**
    The worker of the full-size render, behind a modal activity window ("Rendering...", status
    "Saving..."). The message thread has put the stack in full resolution with the photo layer on the
    full-size source; the worker renders the final image, leaves full resolution, gives the photo layer
    the working photo back and renders the working-size preview again.

    The worker writes only its own two result fields; the message thread reads them after runThread.
*/
class RenderHiResActivityThread : public ThreadedActivityWindow
{
public:
    /** Shows the window modally at once (see ThreadedActivityWindow). */
    RenderHiResActivityThread (LayerManager& stack, StaticImageLayer& photoLayer,
                               SxImageRgbaBytes& workingPhoto);
    ~RenderHiResActivityThread() override;

    void run() override;

    /** The full-size result; the caller owns it (one reference). nullptr before the run or when the stack
        rendered nothing. */
    SxImageRgbaBytes* takeFullSizeRender() noexcept { return fullSizeRender.detach(); }
    /** The working-size preview rendered after the full-size render; it belongs to the stack. */
    SxImageRgbaBytes* getPreviewRender() const noexcept { return previewRender; }

private:
    LayerManager& stack;
    StaticImageLayer& photoLayer;
    SxImageRgbaBytes& workingPhoto;
    SxRef<SxImageRgbaBytes> fullSizeRender;
    SxImageRgbaBytes* previewRender = nullptr;

    JUCE_DECLARE_NON_COPYABLE (RenderHiResActivityThread)
};
