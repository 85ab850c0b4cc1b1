#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GenericAppComponentLayers;

/**
    Posted by a RenderThread when its render has ended; delivered on the message thread, where the main
    component composites the stack from the fresh caches, shows it, removes the overlay and deletes the
    thread. The framework frees the message after delivery. A message whose main component is gone, or
    whose thread is no longer the current one, does nothing.
*/
class RenderPreviewCompleteMessage : public juce::CallbackMessage
{
public:
    RenderPreviewCompleteMessage (GenericAppComponentLayers& main, juce::uint32 threadSerialNumber);
    ~RenderPreviewCompleteMessage() override;

    void messageCallback() override;

private:
    juce::Component::SafePointer<GenericAppComponentLayers> main;
    juce::uint32 threadSerialNumber;

    JUCE_DECLARE_NON_COPYABLE (RenderPreviewCompleteMessage)
};
