/*
 * Passes update on to direct kit children, looping over a copy so that added or reordered children
 * cannot disturb it.
 */
#include "widgets/core/SxUIComponent.h"

SxUIComponent::SxUIComponent (const juce::String& name) : SxComponent (name) {}

SxUIComponent::~SxUIComponent()
{
    deleteAllChildren();
}

void SxUIComponent::update()
{
    const auto children = getChildren();
    for (auto* child : children)
        if (auto* control = dynamic_cast<SxUpdateComponent*> (child))
            control->update();
}
