/*
 * Renders one box of the stack on a worker thread and reports the end through a message that is
 * created in the constructor and carries the thread's serial number.
 */
#include "app/render/RenderThread.h"

#include "app/GenericAppComponentLayers.h"
#include "app/render/RenderPreviewCompleteMessage.h"
#include "layers/stack/LayerManager.h"

#include <atomic>

namespace
{
    std::atomic<RenderThread*> currentRenderThread { nullptr };
    std::atomic<juce::uint32> threadsMade { 0 };
}

RenderThread::RenderThread (GenericAppComponentLayers& mainComponent, const SxBox& box)
    : juce::Thread ("Rendering..."), main (mainComponent), renderBox (box), serialNumber (++threadsMade)
{
    completion = new RenderPreviewCompleteMessage (mainComponent, serialNumber);
}

RenderThread::~RenderThread()
{
    // A negative time waits without limit: run uses this object's members, so it must have
    // returned before they are destroyed.
    stopThread (-1);
}

void RenderThread::run()
{
    // Without a stack nothing is rendered, but the message is still posted, so the main component
    // hears of the end.
    if (auto* stack = main.getLayerManager())
        stack->renderStack (&renderBox, false, false);

    // Posting is the last act: the queue keeps the message alive until it has been delivered.
    auto message = std::move (completion);
    message->post();
}

RenderThread* RenderThread::getCurrent() noexcept
{
    return currentRenderThread.load();
}

void RenderThread::setCurrent (RenderThread* thread) noexcept
{
    currentRenderThread.store (thread);
}
