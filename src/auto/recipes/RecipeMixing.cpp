// Mixing painting recipes: one base and one overlay picked, their layers made from the stored texts,
// finishing layers folded, and the result handed over as the new painting.
#include "auto/recipes/RecipeMixing.h"

#include "core/storage/OutsideXml.h"
#include "effects/family/GlazeEffect.h"
#include "effects/layers/masked/OriginalLayer.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/surface/relief/AbrasionEffect.h"
#include "effects/surface/CanvasEffectV2.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/masks/MaskList.h"
#include "layers/masks/SelectMaskData.h"
#include "layers/masks/SelectMaskRecipe.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"

#include <algorithm>

namespace
{
    constexpr const char* smudgeClass = "SmudgeEffect";
    constexpr const char* canvasName = "Canvas";
    constexpr const char* textureReliefName = "Texture Relief";
    constexpr const char* loadFailure = "Unable to load the painting recipe";

    // Saves default-constructed mask objects over the stored ones and resets opacity, so a texture
    // relief from a recipe does not bring its saved masks along.
    void wipeTextureReliefMasks (SxPropertySet& set)
    {
        SelectMaskData().save (set, "SelectiveMaskData");
        saveMaskList (MaskList(), set, "DensityBand");
        saveSelectMaskRecipe (SelectMaskRecipe(), set, "SelectMaskRecipe");
        set.setInt ("initialFill", 1);
        for (const char* key : { "selectiveMaskEnabled", "selectiveMaskInverted", "pointMaskListCount" })
            set.setValue (key, juce::String());
        set.setFloat ("layerOpacity", 1.0f);
    }

    // The stored set adjusted before the layer reads it; true when a canvas needs a new edge placement.
    bool adjustRecipeSet (RecipeApplyState& state, const juce::String& className, SxPropertySet& set, bool isOverlay)
    {
        bool newEdgePlacement = false;
        if (className == GlazeEffect::className)
            set.setFloat ("layerOpacity", 1.0f);
        else if (className == AbrasionEffect::className && set.getIntValue ("styleMode") == 1)
        {
            state.textureReliefPresent = true;
            wipeTextureReliefMasks (set);
        }
        else if (className == CanvasEffectV2::className)
        {
            set.setInt ("visible", 1);
            set.setFloat ("layerOpacity", 1.0f);
            // A base canvas with edge style 0 is switched to style 3 and needs a placement that
            // fits the current photo. That can be written only once the layer exists, so the
            // caller gets a flag. Other styles keep what was stored.
            if (! isOverlay && set.getIntValue ("edgeStyleMode") == 0)
            {
                set.setInt ("edgeStyleMode", 3);
                newEdgePlacement = true;
            }
        }
        // A draw is used up only for a set that holds a seed, so the number of draws depends on
        // the recipe's layers.
        if (state.freshSeeds && set.getValue ("seed", {}).isNotEmpty())
            set.setInt ("seed", freshRecipeSeed (set.getDoubleValue ("seed"), state.draws->nextInt (100)));
        return newEdgePlacement;
    }

    // Centres the edge on the photo and shortens both sides by 5% of the shorter one. A 1000 x 800
    // photo gives centre (500, 400) and size 960 x 760, a margin of 20 on each side. Without a
    // photo the loaded placement stays.
    void placeCanvasEdge (CanvasEffectV2& canvas, const SxImageRgbaBytes* photo)
    {
        if (photo == nullptr)
            return;
        const float w = (float) photo->getWidth(), h = (float) photo->getHeight(), m = std::min (w, h);
        canvas.edgePlacement.centre = SxVertex (w / 2.0f, h / 2.0f);
        canvas.edgePlacement.size = SxVertex (w - 0.05f * m, h - 0.05f * m);
        canvas.edgePlacement.orientation = 0.0;
        canvas.edgePlacement.updateGeometry();
    }

    // Glaze is ruled out first, so it does not count as strokes even where its class derives from
    // VelimoraEffect.
    bool isStrokeLayer (const Layer& layer)
    {
        if (dynamic_cast<const GlazeEffect*> (&layer) != nullptr)
            return false;
        return dynamic_cast<const VelimoraEffect*> (&layer) != nullptr || dynamic_cast<const OriginalLayer*> (&layer) != nullptr;
    }

    // The same test stands in RecipeEffects.cpp, where it decides what can fold; a change to one
    // belongs in both.
    bool isTextureRelief (const Layer& layer)
    {
        const auto* abrasion = dynamic_cast<const AbrasionEffect*> (&layer);
        return abrasion != nullptr && abrasion->styleMode == 1;
    }

    std::unique_ptr<Layer> makeTextureRelief (RecipeApplyState& state, RandomFloatSource& system)
    {
        auto relief = std::make_unique<AbrasionEffect>();
        relief->setLayerManager (state.stack);
        relief->setLayerCallback (state.callback);
        relief->randomizeWithStack();
        relief->styleMode = 1;
        // Set after randomizeWithStack so that it holds. A draw of 0.5 gives a depth of 0.375.
        relief->textureDepth = juce::jlimit (0.0f, 1.0f, 0.2f + 0.35f * system.nextFloat());
        relief->setOpacity (1.0f);
        relief->setLayerName (textureReliefName);
        relief->setNeedsRender (true);
        return relief;
    }

    bool failMix (RecipeMixHost& host)
    {
        host.showMixStatus (loadFailure, false);
        return false;
    }
}

// Draws a combination other than the previous one without redrawing. One number fewer is drawn,
// and results from previous upward move up by one: with 1440 combinations and previous 5, a draw
// of 4 stays 4, 5 becomes 6 and 1438 becomes 1439. A previous value outside the range, such as a
// negative one, leads to a plain draw over all combinations.
int pickRecipeCombination (RecipeDraws& draws, int bases, int overlays, int previous)
{
    const int combinations = bases * std::max (overlays, 1);
    if (combinations > 1 && previous >= 0 && previous < combinations)
    {
        const int g = draws.nextInt (combinations - 1);
        return g >= previous ? g + 1 : g;
    }
    return draws.nextInt (std::max (combinations, 1));
}

// Moves the rounded seed on by k + 1 within 0 .. 100. For k from 0 to 99 the step is 1 .. 100,
// which never lands on the old seed: 42 with k 99 gives 142 % 101 = 41, and 100 with k 0 gives 0.
int freshRecipeSeed (double seed, int k)
{
    const int rounded = (int) (seed + 0.5);
    return (rounded + k + 1) % 101;
}

juce::String recipeMixLabel (const juce::String& base, const juce::String& overlay, float mix)
{
    if (overlay.isEmpty())
        return base;
    return base + " + " + overlay + " (" + juce::String ((int) (mix * 100.0f + 0.5f)) + "%)";
}

// Appends the layers to state.created in recipe order, which later becomes the stack order. It
// stops with false at the first entry that cannot be made; layers created before it stay in the
// state and are deleted along with it.
bool applyRecipeLayers (RecipeApplyState& state, const RecipeLayer* layers, int count, bool isOverlay)
{
    for (int i = 0; i < count; ++i)
    {
        const auto& entry = layers[i];
        if (entry.className == smudgeClass)
            continue;
        const bool isCanvas = entry.className == CanvasEffectV2::className;
        // The first canvas wins. The mix applies the base's canvas in a call of its own, so the
        // same entry is passed over here when the whole base follows.
        if (isCanvas && (isOverlay || state.canvasApplied))
            continue;
        const auto xml = OutsideXml::parse (entry.settings);
        auto layer = xml != nullptr ? createLayerByClassName (entry.className) : nullptr;
        if (layer == nullptr)
            return false;

        SxPropertySet set;
        set.restoreFromXml (*xml);
        // The set has to be adjusted before loadSettings, which is where the layer takes its
        // values from.
        const bool newEdgePlacement = adjustRecipeSet (state, entry.className, set, isOverlay);
        layer->setLayerManager (state.stack);
        layer->setLayerCallback (state.callback);
        layer->loadSettings (set, state.loadOptions);

        if (isStrokeLayer (*layer))
            (isOverlay ? state.overlayHasStrokes : state.baseHasStrokes) = true;
        layer->setLayerName ((isOverlay ? state.overlayName : state.baseName) + " / " + layer->getDisplayName());
        if (auto* canvas = dynamic_cast<CanvasEffectV2*> (layer.get()))
        {
            canvas->setLayerName (canvasName);
            // Placed after loadSettings, which could otherwise put the stored placement back.
            if (newEdgePlacement)
                placeCanvasEdge (*canvas, state.photo);
            state.canvasApplied = true;
        }
        // A plain pointer beside the owning one in created. It stays valid when that vector grows,
        // since the layer itself does not move, but it must be dropped before the layer is
        // deleted.
        if (isOverlay)
            state.overlayLayers.push_back (layer.get());
        layer->setNeedsRender (true);
        state.created.push_back (std::move (layer));
    }
    return true;
}

// Builds the complete new painting before touching the current one, so a recipe that fails to load
// leaves the stack and the remembered combination as they were. A forcedCombination outside the
// valid range means a random pick.
bool mixPaintingRecipes (RecipeMixHost& host, bool freshSeeds, RecipeDraws& draws, RandomFloatSource& system,
                         RecipeMixMemory& memory, RecipeMixReport* report, int forcedCombination)
{
    auto* stack = host.getPaintingStack();
    const auto* photo = host.getMixPhoto();
    if (photo == nullptr || stack == nullptr)
    {
        host.hideMixStatus();
        return false;
    }
    const int bases = RecipeCatalogue::numBaseRecipes(), overlays = RecipeCatalogue::numOverlayRecipes();
    if (bases == 0)
    {
        host.showMixStatus ("No bottom recipes yet", false);
        return false;
    }

    const int combinations = bases * std::max (overlays, 1);
    // A reference, so that the assignment near the end updates the right memory. Variations and
    // saved-seed combinations each avoid only their own last pick.
    int& previous = freshSeeds ? memory.lastVariationIndex : memory.lastCombinationIndex;
    const int g = forcedCombination >= 0 && forcedCombination < combinations
                    ? forcedCombination : pickRecipeCombination (draws, bases, overlays, previous);
    // One number holds both choices, with the overlay running fastest: with 24 overlays, 53 is
    // base 2 and overlay 5. Without overlays the number is the base itself and the overlay is -1.
    const int baseNumber = g / std::max (overlays, 1);
    const int overlayNumber = overlays > 0 ? g % overlays : -1;

    PaintingRecipe base;
    OverlayRecipe overlay;
    if (! RecipeCatalogue::loadBaseRecipe (baseNumber, base)
        || (overlayNumber >= 0 && ! RecipeCatalogue::loadOverlayRecipe (overlayNumber, overlay)))
        return failMix (host);
    // A draw of 0.5 between the default limits 0.35 and 0.5 gives a mix of 0.425.
    const float mix = overlayNumber >= 0 ? overlay.mixMin + (overlay.mixMax - overlay.mixMin) * draws.nextFloat() : 1.0f;
    auto label = recipeMixLabel (base.name, overlay.name, mix);
    host.showMixStatus ((freshSeeds ? "New painting: " : "Rendering: ") + label, true);

    RecipeApplyState state;
    state.freshSeeds = freshSeeds;
    state.stack = stack;
    state.callback = host.getMixLayerCallback();
    state.photo = photo;
    state.draws = &draws;
    state.baseName = base.name;
    state.overlayName = overlay.name;

    const auto canvasEntry = std::find_if (base.layers.begin(), base.layers.end(),
                                           [] (const RecipeLayer& l) { return l.className == CanvasEffectV2::className; });
    RecipeLayer canvas;
    if (canvasEntry != base.layers.end())
        canvas = *canvasEntry;
    else if (! RecipeCatalogue::loadDefaultCanvas (canvas))
        return failMix (host);
    // The canvas goes first so that it lies beneath the paint layers wherever the base lists it.
    // Without an overlay recipe the last call has a count of 0 and succeeds.
    if (! applyRecipeLayers (state, &canvas, 1, false)
        || ! applyRecipeLayers (state, base.layers.data(), (int) base.layers.size(), false)
        || ! applyRecipeLayers (state, overlay.layers.data(), (int) overlay.layers.size(), true))
        return failMix (host);

    bool reliefAdded = false;
    // The draw comes last in the condition, so it is made only when both recipes have strokes and
    // neither brought a relief; the relief is then added about one time in five.
    if (state.baseHasStrokes && state.overlayHasStrokes && ! state.textureReliefPresent && draws.nextFloat() < 0.2f)
    {
        state.created.push_back (makeTextureRelief (state, system));
        label += " + Texture Relief";
        reliefAdded = true;
    }

    std::vector<Layer*> raw;
    for (const auto& layer : state.created)
        raw.push_back (layer.get());
    const auto folded = foldFinishingLayers (raw);
    for (auto* gone : folded)
    {
        // The plain pointer goes first, because erasing from created deletes the layer and the
        // opacity loop below would otherwise reach freed memory.
        state.overlayLayers.erase (std::remove (state.overlayLayers.begin(), state.overlayLayers.end(), gone), state.overlayLayers.end());
        state.created.erase (std::find_if (state.created.begin(), state.created.end(),
                                           [gone] (const std::unique_ptr<Layer>& l) { return l.get() == gone; }));
    }

    // Reduces the overlay to its share: a layer stored at opacity 0.8 with mix 0.4 ends at 0.32.
    // Glazes and texture reliefs keep their full opacity. A relief added above is not in this list
    // at all.
    for (auto* layer : state.overlayLayers)
    {
        if (dynamic_cast<GlazeEffect*> (layer) != nullptr || isTextureRelief (*layer))
            continue;
        layer->setOpacity (layer->getOpacity() * mix);
        if (auto* effect = dynamic_cast<VelimoraEffect*> (layer))
            effect->getSettings().specialRecipeBlend = mix;
    }

    // Nothing after this point returns false. Clearing has to come before the appending, or it
    // would take the new layers away as well.
    host.clearPainting();
    Layer* top = nullptr;
    for (auto& layer : state.created)
    {
        // Ownership passes to the stack here. After the loop, top is the last layer appended, the
        // one handed over as the selection.
        top = layer.release();
        stack->appendLayer (top);
    }

    // Recorded only after success, and for a forced combination too, so the next random pick
    // avoids it.
    previous = g;
    if (freshSeeds)
        host.setMixTooltip ("newRecipeButton", "Last variation: " + label
                                                   + ". Click to mix another base and overlay with fresh stroke seeds.");
    else
        host.setMixTooltip ("randomizeSpecialButton", "Last combination: " + label
                                                          + ". Click to mix another base and overlay using their saved stroke seeds.");
    // The masks are made once the layers are in the stack, and before paintingFinished pushes the
    // undo step and requests a render.
    host.regenerateMixMasks();
    host.paintingFinished (top);

    // Filled only on success; after a false return the caller's report is unchanged.
    if (report != nullptr)
    {
        report->combination = g;
        report->base = baseNumber;
        report->overlay = overlayNumber;
        report->mix = mix;
        report->label = label;
        report->textureReliefAdded = reliefAdded;
        report->foldedLayers = (int) folded.size();
    }
    return true;
}
