/*
 * Carries the end of a preview render to the message thread.
 */
#include "app/render/RenderPreviewCompleteMessage.h"

#include "app/GenericAppComponentLayers.h"
#include "app/render/RenderThread.h"

RenderPreviewCompleteMessage::RenderPreviewCompleteMessage (GenericAppComponentLayers& mainComponent, juce::uint32 serialNumber)
    : main (&mainComponent), threadSerialNumber (serialNumber)
{
}

RenderPreviewCompleteMessage::~RenderPreviewCompleteMessage() = default;

void RenderPreviewCompleteMessage::messageCallback()
{
    auto* thread = RenderThread::getCurrent();
    // Serial numbers are compared, not addresses, because a new thread can get the address of a
    // deleted one: message 3 is dropped while thread 4 is current.
    if (main != nullptr && thread != nullptr && thread->getSerialNumber() == threadSerialNumber)
        main->previewRenderEnded (*thread);
}
