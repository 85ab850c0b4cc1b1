#pragma once

#include "widgets/core/SxComponent.h"
#include "widgets/core/SxUIComponentCallback.h"

/** A kit container for tool and wizard interfaces: update reaches every direct child that is a kit
    control, in child order; plain framework children are skipped. */
class SxUIComponent : public SxComponent
{
public:
    explicit SxUIComponent (const juce::String& name);
    ~SxUIComponent() override;

    void update() override;

    /** Not owned; subclasses report the controls they watch to it. */
    SxUIComponentCallback* uiCallback = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SxUIComponent)
};
