#pragma once

#include "widgets/panels/SxSlideInComponent.h"

/** A slide-in panel that leaves the document view usable while it is open. */
class SxSlideInComponentDocumentActive : public SxSlideInComponent
{
public:
    SxSlideInComponentDocumentActive (const juce::String& name, SxSlideInComponentCallback* callback);

    /** True exactly for the main component's document view. */
    bool canModalEventBeSentToComponent (const juce::Component* target) override;
};
