#pragma once

#include "auto/recipes/RecipeCatalogue.h"
#include "auto/recipes/RecipeEffects.h"
#include "layers/base/SaveOptions.h"

#include <memory>
#include <vector>

class LayerCallback;
class RandomFloatSource;
class SxImageRgbaBytes;

/** The draws of a recipe mix (the main component's clock-seeded generator; tests script them). */
class RecipeDraws
{
public:
    virtual ~RecipeDraws() = default;
    /** A uniform integer in [0, n). */
    virtual int nextInt (int n) = 0;
    /** A uniform float in [0, 1). */
    virtual float nextFloat() = 0;
};

/** RecipeDraws over a framework generator. */
class FrameworkRecipeDraws final : public RecipeDraws
{
public:
    explicit FrameworkRecipeDraws (juce::Random& generator) : random (generator) {}
    int nextInt (int n) override { return random.nextInt (n); }
    float nextFloat() override { return random.nextFloat(); }

private:
    juce::Random& random;
};

/** The last combination numbers of the two kinds of mix; -1 before the first. */
struct RecipeMixMemory
{
    int lastVariationIndex = -1;     // fresh-seed mixes
    int lastCombinationIndex = -1;   // saved-seed mixes
};

/** What a mix needs of the application beyond the painting host: the photo, the status overlay, the
    top bar's tooltips and the regeneration of automatic masks. */
class RecipeMixHost : public PaintingHost
{
public:
    /** The working photo; nullptr without a loaded photo. */
    virtual const SxImageRgbaBytes* getMixPhoto() = 0;
    virtual LayerCallback* getMixLayerCallback() = 0;
    virtual void showMixStatus (const juce::String& text, bool busy) = 0;
    virtual void hideMixStatus() = 0;
    /** Sets the tooltip of the top bar's button of that name; a missing button is skipped. */
    virtual void setMixTooltip (const juce::String& buttonName, const juce::String& text) = 0;
    /** Makes the stack's stale automatic masks again for the photo. */
    virtual void regenerateMixMasks() = 0;
};

/** What the three applyRecipeLayers calls of one mix share. The created layers are owned here until
    they are handed to the stack. */
struct RecipeApplyState
{
    bool canvasApplied = false;
    bool textureReliefPresent = false;
    bool freshSeeds = false;
    LayerManager* stack = nullptr;
    LayerCallback* callback = nullptr;
    const SxImageRgbaBytes* photo = nullptr;
    RecipeDraws* draws = nullptr;
    SaveOptions loadOptions;
    bool overlayHasStrokes = false, baseHasStrokes = false;
    juce::String baseName, overlayName;
    std::vector<Layer*> overlayLayers;
    std::vector<std::unique_ptr<Layer>> created;
};

/** Creates and configures the layers of one recipe list into state: SmudgeEffect skipped, a canvas only
    in the first base list, the set adjusted before the layer reads it (glaze and canvas at full opacity,
    a texture relief's masks wiped, fresh seeds), then loaded, flagged, named "<recipe> / <display name>"
    and marked for rendering. False when a text does not parse or a class creates no layer. */
bool applyRecipeLayers (RecipeApplyState& state, const RecipeLayer* layers, int count, bool isOverlay);

/** The combination number g in [0, bases x max(overlays, 1)): uniform, or, when previous is a valid
    number, uniform over every other number. */
int pickRecipeCombination (RecipeDraws& draws, int bases, int overlays, int previous);

/** A fresh stroke seed: (round(seed) + k + 1) mod 101, k in [0, 100); never round(seed) mod 101. */
int freshRecipeSeed (double seed, int k);

/** "Soft 302 + Dramatic 286 (43%)"; the base name alone without an overlay. */
juce::String recipeMixLabel (const juce::String& base, const juce::String& overlay, float mix);

/** The result of one mix, for the tools and the tests. */
struct RecipeMixReport
{
    int combination = -1, base = -1, overlay = -1;
    float mix = 0.0f;
    juce::String label;
    bool textureReliefAdded = false;
    int foldedLayers = 0;
};

/** Builds a new painting from one base and one overlay recipe and hands it to the host as one undo step
    (see the class notes of RecipeMixHost). forcedCombination >= 0 skips the pick (the tools' --recipe).
    False when nothing changed (no photo or stack, no recipes, or a recipe that does not load). */
bool mixPaintingRecipes (RecipeMixHost& host, bool freshSeeds, RecipeDraws& draws, RandomFloatSource& system,
                         RecipeMixMemory& memory, RecipeMixReport* report = nullptr, int forcedCombination = -1);
