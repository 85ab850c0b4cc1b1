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

GenericAppComponent* getMainAppComponent() noexcept
{
    return mainAppComponent.load();
}

void setMainAppComponent (GenericAppComponent* component) noexcept
{
    mainAppComponent.store (component);
}
