#pragma once

#include "imaging/buffers/SxSmartPtr.h"

#include <juce_core/juce_core.h>

class SxPropertySet;

// One light of an effect layer's lighting (SxShading): a direction as azimuth and elevation, a colour
// and strength, and the settings of the shadow it casts. Saved as a nested property set (one line of
// XML) under a key of its owner.
class SxLight
{
public:
    SxLight();
    virtual ~SxLight() = default;

    // Stores the light's keys as one XML text under key in parent.
    virtual void save (SxPropertySet& parent, const juce::String& key) const;

    // Reads the keys back from the XML text under key; leaves the light unchanged when the key holds
    // no XML. Missing inner keys read as 0, except the upper elevation modifier (1).
    // Direction and colour term are not touched: SxShading::prepare derives them.
    // Both walk one table of the stored settings (SxLight.cpp), in the order they are written.
    virtual void load (const SxPropertySet& parent, const juce::String& key);

    int lightType = 0;                 // only type 0 lights pixels in the CPU shading
    float azimuth = -0.375f;           // turns
    float elevation = 0.5f;            // 0..1 between the two elevation modifiers
    PackedColor lightColor = packColor (127, 255, 255, 255);
    float lightStrength = 0.5f;
    PackedColor shadowColor = packColor (255, 0, 0, 0);
    float shadowStrength = 0.6f;
    float shadowHeight = 10.0f;
    float shadowRadius = 10.0f;
    float featherDistance = 0.375f;
    float direction[3];                // unit vector, rewritten by SxShading::prepare
    float colourTerm[4] = {};          // alpha, red, green, blue factors, written by SxShading::prepare
    bool selected = false;
    float lightElevationLowerModifier = 0.0f;
    float lightElevationUpperModifier = 1.0f;

    JUCE_LEAK_DETECTOR (SxLight)
};
