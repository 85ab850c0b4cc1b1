#include "platform/GenericAppComponent.h"

#include "platform/GenericAppDocument.h"
#include "tools/SxTool.h"

#include <atomic>

namespace
{
    std::atomic<GenericAppComponent*> mainAppComponent { nullptr };
}

GenericAppComponent::GenericAppComponent() = default;

GenericAppComponent::~GenericAppComponent()
{
    GenericAppComponent* self = this;
    mainAppComponent.compare_exchange_strong (self, nullptr);
}

juce::String GenericAppComponent::getAppFolderName() const
{
    return "Lumendrix";
}

juce::String GenericAppComponent::getResourcePackName() const
{
    return getAppFolderName();
}

std::unique_ptr<juce::InputStream> GenericAppComponent::createResourcePackStream() const
{
    return nullptr;
}

void GenericAppComponent::showModalPanel (juce::Component* panel, int kind)
{
    alertSoundAllowed = (kind == 1);
    modalPanelKind = kind;
    if (panel != nullptr && ! panel->isCurrentlyModal (false))
        panel->enterModalState (false, nullptr, false);
    modalPanelShown (panel, kind);
}

void GenericAppComponent::dismissModalPanel (juce::Component* panel)
{
    if (panel != nullptr)
        panel->exitModalState (1);
    if (juce::Component::getNumCurrentlyModalComponents() > 0)
    {
        modalPanelKind = 0;
        alertSoundAllowed = false;
        return;
    }
    modalPanelKind = 0;
    alertSoundAllowed = true;
    lastModalPanelDismissed();
}

void GenericAppComponent::buttonClicked (juce::Button*) {}

void GenericAppComponent::modalPanelShown (juce::Component*, int) {}

void GenericAppComponent::lastModalPanelDismissed() {}

void GenericAppComponent::setActiveTool (SxTool* tool)
{
    activeTool = tool;
    viewTool = tool;
    if (tool != nullptr)
        tool->documentView = documentView;
    if (documentView != nullptr)
        documentView->setActiveTool (tool);
}

void GenericAppComponent::clearActiveTool() noexcept
{
    activeTool = nullptr;
    viewTool = nullptr;
    if (documentView != nullptr)
        documentView->setActiveTool (nullptr);
}

bool GenericAppComponent::clearsActiveToolWithLayerUI() const
{
    return false;
}

void GenericAppComponent::renderPreviewNow (const SxBox&, bool)
{
}

int GenericAppComponent::getMaxLayerCount() const
{
    return 10;
}

bool GenericAppComponent::layerStackLoadedFlag() const
{
    return true;
}

bool GenericAppComponent::isHostMode (int kind) const
{
    switch (kind)
    {
        case 1: return hostKind == 1 || hostKind == 2 || hostKind == 3 || hostKind == 4 || hostKind == 8
                       || hostKind == 9 || hostKind == 10 || hostKind == 11;
        case 7: return hostKind >= 5 && hostKind <= 7;
        default: return hostKind == kind;
    }
}

//==============================================================================================
SxColorComponent* GenericAppComponent::getSidePanel() const { return nullptr; }
SxMainTabController* GenericAppComponent::getPageController() const { return nullptr; }
std::vector<SxTool*> GenericAppComponent::getAppTools() const { return {}; }
SxTool* GenericAppComponent::getPanTool() const { return nullptr; }

void GenericAppComponent::createTooltipWindow()
{
    auto* settings = getSettingsFile();
    const bool show = settings == nullptr || settings->getBoolValue ("showToolTips", true);
    if (show && tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, 800);
}

void GenericAppComponent::deleteTooltipWindow()
{
    tooltipWindow.reset();
}

void GenericAppComponent::rebuildDefaultPresets() {}

GenericAppComponent* getMainAppComponent() noexcept
{
    return mainAppComponent.load();
}

void setMainAppComponent (GenericAppComponent* component) noexcept
{
    mainAppComponent.store (component);
}
