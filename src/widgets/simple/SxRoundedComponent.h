#pragma once

#include "widgets/core/SxComponent.h"

/** A dark rounded dialog background: a body inset 2 (or 30 around a drop shadow), corners of radius 10
    (all four, or only the top two), an optional 25-pixel title bar, an optional band 30 pixels above
    the bottom, and a white outline. The shadow image is made once, at the first size with a body. */
class SxRoundedComponent : public SxComponent
{
public:
    SxRoundedComponent (const juce::String& name, bool hasTitleBar, bool topCornersOnly, bool hasShadow, bool hasBand,
                        float cornerValue);

    /** Rebuilds the body, title bar and band outlines for the present size. */
    virtual void updateShape();

    void paint (juce::Graphics&) override;
    void resized() override;

    float outlineThickness = 3.0f;
    int bandHeight = 30;
    int cornerValue;
    juce::uint8 hasTitleBar, topCornersOnly, hasBand, hasShadow;
    juce::Path bodyShape, titleBarShape, bandShape;
    juce::Image shadowImage;
};
