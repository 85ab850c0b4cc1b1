/*
 * Children are deleted on destruction, so they must be heap-allocated and unowned elsewhere.
 */
#include "widgets/SxComponent.h"

SxComponent::SxComponent (const juce::String& name)
    : juce::Component (name)
{
}

SxComponent::~SxComponent()
{
    deleteAllChildren();
}
