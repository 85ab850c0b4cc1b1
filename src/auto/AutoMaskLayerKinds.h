#pragma once

#include "layers/masks/MaskList.h"
#include "layers/masks/SelectMaskRecipe.h"

class Layer;

// What a generated mask is made of, so a layer kind can say which it takes.
enum class AutoMaskSourceKind
{
    edges,     // one traced edge or detail mask (Mode 1, and the fallbacks of Modes 2 and 3)
    bands,     // threshold bands of the subject map or the face ellipses (Modes 2 and 4)
    density    // density bands of a region role (Mode 5)
};

// One layer kind that keeps a mask recipe: how to reach the recipe, whether a stale recipe is wanted
// now, and how a generated mask is handed over. The one table of these is shared by the gathering, every
// mask builder and Randomize Painting.
struct AutoMaskLayerKind
{
    const char* name;
    bool (*isKind) (const Layer&);
    SelectMaskRecipe (*getRecipe) (const Layer&);
    void (*setRecipe) (Layer&, const SelectMaskRecipe&);
    // The layer's settings ask for a generated mask (e.g. the fill style is the selective mask).
    bool (*wantsMask) (const Layer&);
    // Which sources the kind takes masks from: bits of 1 << AutoMaskSourceKind.
    unsigned takes;
    // Hands over a mask of a source the kind takes: its first outline set and the band list (both in
    // photo pixels, photo width x height).
    void (*deliver) (Layer&, AutoMaskSourceKind, const SelectMaskData& first, const MaskList& bands, int width, int height);

    bool takesFrom (AutoMaskSourceKind source) const noexcept { return (takes & (1u << (unsigned) source)) != 0; }
};

// The kind entry of a layer, or nullptr for kinds without a recipe (and for nullptr).
const AutoMaskLayerKind* findAutoMaskLayerKind (const Layer* layer);

// The layer's recipe; the default recipe for kinds without one.
SelectMaskRecipe getLayerMaskRecipe (const Layer* layer);
// Writes the recipe into the layer; ignored for kinds without one.
void setLayerMaskRecipe (Layer* layer, const SelectMaskRecipe& recipe);

// Whether the layer's kind takes masks from that source (builders ask before they work).
bool layerTakesMask (const Layer& layer, AutoMaskSourceKind source);

// Hands a generated mask to the layer under the render lock, so no render reads it half written.
// False when the layer's kind does not take masks from that source.
bool deliverLayerMask (Layer& layer, AutoMaskSourceKind source, const SelectMaskData& first, const MaskList& bands,
                       int width, int height);
