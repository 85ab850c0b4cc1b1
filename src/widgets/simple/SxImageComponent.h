#pragma once

#include "widgets/core/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A framework image holder that takes part in the kit's update (doing nothing). */
class SxImageComponent : public juce::ImageComponent,
                         public SxUpdateComponent
{
public:
    explicit SxImageComponent (const juce::String& name);
    void update() override;
};
