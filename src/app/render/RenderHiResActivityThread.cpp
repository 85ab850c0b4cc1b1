/*
 * Renders the stack twice on a worker thread, first at full size and then at working size, and
 * switches the stack and its photo layer back in between.
 */
#include "app/render/RenderHiResActivityThread.h"

#include "app/render/StaticImageLayer.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "layers/stack/LayerManager.h"

RenderHiResActivityThread::RenderHiResActivityThread (LayerManager& layerStack, StaticImageLayer& photo,
                                                      SxImageRgbaBytes& working)
    : ThreadedActivityWindow ("Rendering...", 10000),
      stack (layerStack), photoLayer (photo), workingPhoto (working)
{
}

RenderHiResActivityThread::~RenderHiResActivityThread()
{
    // The worker has ended before the window goes; a result nobody took is freed here.
    stopThread (-1);
}

void RenderHiResActivityThread::run()
{
    fullSizeRender = SxRef<SxImageRgbaBytes>::adopt (stack.renderStack (nullptr, false, true));

    // getPhoto still returns the full-size photo here, so this call comes before setPhoto; the
    // preview render comes last because it must start from the working photo.
    stack.leaveFullResolution (&workingPhoto, photoLayer.getPhoto());
    stack.setFullResolution (false);
    photoLayer.setPhoto (&workingPhoto);
    previewRender = stack.renderStack (nullptr, false, false);
}
