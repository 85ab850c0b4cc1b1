#pragma once

#include "widgets/core/SxComponent.h"

#include <vector>

class SxMainTabComponentCallback;

// One page of a layer's side panel. Controls added through addAndMakeVisible that are update
// components are registered, and update() refreshes them in the order they were added.
class SxMainTabComponent : public SxComponent
{
public:
    SxMainTabComponent (int flags, bool alternateLayout);
    ~SxMainTabComponent() override;

    int getFlags() const noexcept { return flags; }
    bool usesAlternateLayout() const noexcept { return alternateLayout; }

    /** The owner told when this page becomes the shown page; not owned. */
    SxMainTabComponentCallback* tabCallback = nullptr;

    using juce::Component::addAndMakeVisible;
    void addAndMakeVisible (juce::Component* child, int zOrder = -1);
    void update() override;

private:
    int flags;
    bool alternateLayout;
    std::vector<juce::Component::SafePointer<juce::Component>> updateComponents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxMainTabComponent)
};
