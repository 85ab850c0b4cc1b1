#pragma once

#include "imaging/geometry/SxGeometry.h"

#include <juce_events/juce_events.h>

class GenericAppComponentLayers;
class RenderPreviewCompleteMessage;

/**
    The worker of a preview render: renders the document's stack for one box into the layers' caches
    (the result image is not used), then posts its completion message as its last act. At most one
    exists at a time: the process-wide current render thread, started, joined and deleted on the message
    thread by the main component.

    The stack is shared with the message thread without a lock: while this thread runs, the modal
    "Rendering..." overlay keeps every edit away from it.
*/
class RenderThread : public juce::Thread
{
public:
    /** Named "Rendering..."; creates the completion message that will report for this thread. */
    RenderThread (GenericAppComponentLayers& main, const SxBox& renderBox);
    ~RenderThread() override;

    void run() override;

    const SxBox& getRenderBox() const noexcept { return renderBox; }
    bool belongsTo (const GenericAppComponentLayers& component) const noexcept { return &main == &component; }
    /** Distinct for every thread of the process, so that a late message never mistakes a newer thread
        for its own. */
    juce::uint32 getSerialNumber() const noexcept { return serialNumber; }

    /** The running preview render thread, or nullptr. Written on the message thread only. */
    static RenderThread* getCurrent() noexcept;
    static void setCurrent (RenderThread* thread) noexcept;

private:
    GenericAppComponentLayers& main;
    juce::ReferenceCountedObjectPtr<RenderPreviewCompleteMessage> completion;
    SxBox renderBox;
    juce::uint32 serialNumber;

    JUCE_DECLARE_NON_COPYABLE (RenderThread)
};
