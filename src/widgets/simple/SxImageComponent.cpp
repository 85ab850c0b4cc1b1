/*
 * Lets update be called on an image holder without effect.
 */
#include "widgets/simple/SxImageComponent.h"

SxImageComponent::SxImageComponent (const juce::String& name) : juce::ImageComponent (name) {}

void SxImageComponent::update() {}
