#pragma once

#include "imaging/geometry/SxGeometry.h"
#include "imaging/lighting/SxLight.h"
#include "imaging/lighting/SxMaterial.h"

#include <memory>
#include <vector>

class SxImageAlphaByte;
class SxPropertySet;

// The lights of an effect layer (an ambient colour and an ordered list of SxLight) with a few shading
// settings. Saves them into the layer's settings and lights surfaces: single pixels against a normal,
// and relief shade maps from a height plane with an SxMaterial.
//
// Relief render: SxMaterial::prepare (plane), SxShading::prepare (target, true), then renderRelief into
// a zeroed mask of the target's size with the box (0, 0, width - 1, height - 1).
class SxShading
{
public:
    SxShading();  // one selected default light
    virtual ~SxShading() = default;

    // Writes the settings and every light ("light0", "light1", ...) into a fresh set and stores it as
    // one line of XML under key in owner.
    virtual void save (SxPropertySet& owner, const juce::String& key) const;

    // Reads them back; nothing changes when key holds no XML. The light list is replaced by
    // "lightCount" unselected lights (a missing count empties it).
    virtual void load (const SxPropertySet& owner, const juce::String& key);

    // Per-render terms for a target of the given size: light directions and colour terms, ambient
    // term, size scale, normal z and (with normalise) the brightness factor that brings a mid-dark
    // probe back to its own level.
    void prepare (int targetWidth, int targetHeight, bool normalise);
    void prepare (const SxSmartPtr& target, bool normalise) { prepare (target.getWidth(), target.getHeight(), normalise); }

    // Lights one packed pixel in place against a unit normal (ambient plus every type-0 light above it).
    void shadePixel (PackedColor& pixel, float nx, float ny, float nz) const noexcept;

    // Relief shade of the height plane under a fixed light from the upper left, written into out
    // inside box (clipped to out). Uses the material's specular and texture terms.
    void renderRelief (SxImageAlphaByte& out, const SxFloatPlane* heightPlane, const SxMaterial& material,
                       SxBox box) const;

    // Saved settings.
    PackedColor ambientColor = packColor (127, 255, 255, 255);
    float caustic = 0.0f;
    float highlightWidth = 0.25f;
    bool edgeIlluminate = false;
    bool translucent = false;
    std::vector<std::unique_ptr<SxLight>> lights;

    // Not saved.
    float reliefDepth = 1.0f;          // divides the normal's z term
    bool flags[6] = { true, true, true, true, false, true };

    // Per render (prepare).
    float sizeScale = 1.0f;
    float imageWidth = 0.0f;
    float imageHeight = 0.0f;
    float renderValues[4] = { 1.0f, 0.0f, 0.0f, 0.0f };
    float normalZ = 0.02f;
    float ambientTerm[4] = {};
    float brightnessFactor = 1.0f;

    JUCE_LEAK_DETECTOR (SxShading)
};
