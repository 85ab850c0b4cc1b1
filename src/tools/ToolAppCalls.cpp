/*
 * Forwards each request to the main component, looked up anew on every call so that no pointer can
 * go stale here. Including the component's header in this source keeps it out of ToolAppCalls.h
 * and so out of the tools.
 */
#include "tools/ToolAppCalls.h"

#include "platform/GenericAppComponent.h"

namespace ToolAppCalls
{
    void setActiveTool (SxTool* tool)
    {
        if (auto* app = getMainAppComponent())
            app->setActiveTool (tool);
    }

    void renderPreviewNow (const SxBox& imageBox, bool whileDragging)
    {
        if (auto* app = getMainAppComponent())
            app->renderPreviewNow (imageBox, whileDragging);
    }

    void showModalPanel (juce::Component* panel, int kind)
    {
        if (auto* app = getMainAppComponent())
            app->showModalPanel (panel, kind);
    }

    void dismissModalPanel (juce::Component* panel)
    {
        if (auto* app = getMainAppComponent())
            app->dismissModalPanel (panel);
    }

    juce::Component* getMainComponent()
    {
        return getMainAppComponent();
    }
}
