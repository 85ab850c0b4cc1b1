#pragma once

#include "core/services/AppServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

// AppServices for tests of the floors below the main component: no application, a plain component as
// the main component, a record of every modal-state call, the active tool and a layer maximum. Modal
// panels enter and leave the modal state as the main component makes them. Installed for its lifetime.
class FakeAppServices : public AppServices
{
public:
    struct ModalCall
    {
        std::string what;  // "show" or "dismiss"
        juce::Component* panel;
        int kind;
    };

    FakeAppServices() { install (this); }
    ~FakeAppServices() override { uninstall (this); }

    juce::Component* getMainComponent() const override { return mainComponent; }
    juce::Component* getDocumentViewComponent() const override { return documentView; }

    void showModalPanel (juce::Component* panel, int kind) override
    {
        calls.push_back ({ "show", panel, kind });
        modalKind = kind;
        if (panel != nullptr && ! panel->isCurrentlyModal (false))
            panel->enterModalState (false, nullptr, false);
    }
    void dismissModalPanel (juce::Component* panel) override
    {
        calls.push_back ({ "dismiss", panel, 0 });
        modalKind = 0;
        if (panel != nullptr)
            panel->exitModalState (1);
    }
    int getModalPanelKind() const override { return modalKind; }

    // The tools as the main component records them, and the layer maximum.
    void setActiveTool (SxTool* tool) override { activeTool = viewTool = tool; }
    SxTool* getActiveTool() const override { return activeTool; }
    SxTool* getDocumentViewTool() const override { return viewTool; }
    void clearActiveTool() override { activeTool = viewTool = nullptr; }
    int getMaxLayerCount() const override { return maxLayerCount; }

    juce::Component* mainComponent = nullptr;
    juce::Component* documentView = nullptr;
    std::vector<ModalCall> calls;
    int modalKind = 0;
    SxTool* activeTool = nullptr;
    SxTool* viewTool = nullptr;
    int maxLayerCount = -1;

    JUCE_DECLARE_NON_COPYABLE (FakeAppServices)
};
