#pragma once

#include "imaging/geometry/SxGeometry.h"

namespace juce { class Component; }
class SxTool;

// What the canvas tools ask of the application: the only road from src/tools to the main component.
// Without an application every call does nothing and the main component is nullptr.
namespace ToolAppCalls
{
    /** Makes the tool the active tool (nullptr clears it). */
    void setActiveTool (SxTool* tool);
    /** Renders the layer stack at once for an image-space box and shows it. */
    void renderPreviewNow (const SxBox& imageBox, bool whileDragging);
    /** Puts a kit panel (a call-out) into the modal state. */
    void showModalPanel (juce::Component* panel, int kind);
    /** Takes a panel out of the modal state. */
    void dismissModalPanel (juce::Component* panel);
    /** The component call-outs open in (the main component), or nullptr. */
    juce::Component* getMainComponent();
}
