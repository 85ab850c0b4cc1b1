#include "platform/GenericAppComponent.h"

#include <atomic>

namespace
{
    std::atomic<GenericAppComponent*> mainAppComponent { nullptr };
}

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

void GenericAppComponent::setActiveTool (SxTool* tool)
{
    activeTool = tool;
    viewTool = tool;
}

void GenericAppComponent::clearActiveTool() noexcept
{
    activeTool = nullptr;
    viewTool = nullptr;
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

GenericAppComponent* getMainAppComponent() noexcept
{
    return mainAppComponent.load();
}

void setMainAppComponent (GenericAppComponent* component) noexcept
{
    mainAppComponent.store (component);
}
