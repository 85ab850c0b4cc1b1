#pragma once

#include "widgets/core/SxComponent.h"

/** A modal overlay (the about box) that closes when a click outside it is released: it leaves the modal
    state, tells modalInputCallback and deletes itself with its children. It is modal from construction;
    create it with new and add it to the main component. */
class SxInputCloseComponent : public SxComponent
{
public:
    explicit SxInputCloseComponent (const juce::String& name);

    void mouseUpOutsideWhenModal() override;
};
