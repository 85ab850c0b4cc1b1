#include "widgets/tabs/SxMainTabComponent.h"

SxMainTabComponent::SxMainTabComponent (int pageFlags, bool alternate)
    : SxComponent (juce::String()), flags (pageFlags), alternateLayout (alternate)
{
}

SxMainTabComponent::~SxMainTabComponent()
{
    deleteAllChildren();
}

void SxMainTabComponent::addAndMakeVisible (juce::Component* child, int zOrder)
{
    juce::Component::addAndMakeVisible (child, zOrder);
    if (dynamic_cast<SxUpdateComponent*> (child) != nullptr)
        updateComponents.emplace_back (child);
}

void SxMainTabComponent::update()
{
    for (auto& child : updateComponents)
        if (auto* control = dynamic_cast<SxUpdateComponent*> (child.getComponent()))
            control->update();
}
