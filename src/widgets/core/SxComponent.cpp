#include "widgets/core/SxComponent.h"

#include "framework-adaptations/ModalReleaseHook.h"

SxComponent::SxComponent (const juce::String& name)
{
    setName (name);
}

void SxComponent::parentHierarchyChanged()
{
    // Kit panels hear releases outside them while modal. The hook listens on the desktop, so it is
    // installed once a kit component is in a window (never in headless use).
    if (getPeer() != nullptr)
        ModalReleaseHook::install();
}

SxComponent::~SxComponent()
{
    deleteAllChildren();
}

void SxComponent::update() {}

void SxComponent::mouseUpOutsideWhenModal()
{
    if (modalInputCallback != nullptr)
        modalInputCallback->modalInputAttempted (this);
}
