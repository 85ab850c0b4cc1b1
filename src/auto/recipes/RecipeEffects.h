#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class Layer;
class LayerManager;

/** Where the recipe effects and Randomize Painting put their layers: the document's stack and the
    main component's layer operations. The product's main component answers it; tests and the tools
    answer it with a plain stack. */
class PaintingHost
{
public:
    virtual ~PaintingHost() = default;

    /** The document's stack (the photo layer at index 0), or nullptr. */
    virtual LayerManager* getPaintingStack() = 0;
    /** Inserts a new instance of layer's kind at the top of the stack, randomised as a layer the
        catalogue adds and linked to the stack and the application; returns it (nullptr without a stack). */
    virtual Layer* addPaintingLayer (const Layer& layer) = 0;
    /** Every layer above the photo layer told its panels are closed and removed; the photo shown. */
    virtual void clearPainting() = 0;
    /** The new painting handed over: selected is selected, the layer rows rebuilt and scrolled to it, its
        "ADJUST" page shown (not for the photo layer), one undo step pushed and a render requested. */
    virtual void paintingFinished (Layer* selected) = 0;
};

/** The stored class name of a recipe effect kind (0 .. 20; any other value: "ImpressionEffect"). */
const char* recipeEffectClassName (int kind);

/** A new layer of the kind, settings as constructed; nullptr for a kind whose class is not built or
    registered yet ("AgedPaint" is looked up in the layer registry). */
std::unique_ptr<Layer> makeRecipeEffectLayer (int kind);

/** The recipe effect factory: a layer of the kind added to the host's stack (a randomised copy), then
    randomised with the stack; brush-stroke layers get "spill" 0, the texture relief its style (1 for
    kind 15, else 0), Soft Paint its random amounts. nullptr when the kind cannot be made. */
Layer* createRecipeEffect (PaintingHost& host, int kind);

/** The FX form of a finishing layer (AgedPaint, AbrasionEffect style 1, GlazeEffect), else nullptr; the
    FX takes the layer's settings. */
std::unique_ptr<Layer> makeFinishingFx (const Layer& layer);

/** Folds finishing layers below the last layer that accepts AFTER FX into FX of the stroke layer
    beneath them (see makeFinishingFx); a layer that cannot fold ends the current parent. Returns the
    folded layers, which the caller removes and deletes. Nothing folds when no layer (or only the first)
    accepts AFTER FX. */
std::vector<Layer*> foldFinishingLayers (const std::vector<Layer*>& layers);
