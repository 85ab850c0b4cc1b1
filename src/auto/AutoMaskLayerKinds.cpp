/*
 * Keeps what the automatic masks need to know about each layer kind in one table: how to recognise
 * it, how to read and store its recipe, whether it wants a mask, which sources it accepts and how
 * a mask is put into it. The public functions find the row for a layer and call through it, so
 * callers need no layer types of their own. A new kind needs a row and, if its storage differs, a
 * delivery function.
 */
#include "auto/AutoMaskLayerKinds.h"

#include "effects/layers/colour/StylizedColorEffect.h"
#include "effects/layers/masked/OriginalLayer.h"
#include "effects/layers/masked/Tratto.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/surface/relief/AbrasionEffect.h"
#include "effects/surface/aged/AgedPaint.h"
#include "gpu/gl/RenderLock.h"

namespace
{
    // The pointer form of the cast gives null for another type, where the reference form would
    // throw.
    template <typename Kind>
    bool isA (const Layer& layer) { return dynamic_cast<const Kind*> (&layer) != nullptr; }

    // The cast is not checked, so this may be called only for a layer the row's isA has already
    // matched.
    template <typename Kind>
    Kind& as (Layer& layer) { return *dynamic_cast<Kind*> (&layer); }

    template <typename Kind>
    const Kind& as (const Layer& layer) { return *dynamic_cast<const Kind*> (&layer); }

    // For kinds without a setting of their own that turns the mask on.
    bool always (const Layer&) { return true; }

    // Brush-stroke layers and every kind derived from them.
    void deliverToStrokeLayer (Layer& layer, AutoMaskSourceKind source, const SelectMaskData& first,
                               const MaskList& bands, int, int)
    {
        auto& effect = as<VelimoraEffect> (layer);
        // Strokes left from an earlier mask would otherwise remain beside the new curves.
        effect.getSelectiveMask().strokes.clear();
        effect.getSelectiveMask().curves = first.curves;
        // An edge mask empties the list, so bands of an earlier run do not linger behind it.
        effect.getDensityBands() = source == AutoMaskSourceKind::edges ? MaskList() : bands;
        // Style 2 is what this kind's row tests for, so after a delivery the layer counts as
        // wanting its mask.
        effect.getSettings().strokeFillStyle = 2;
    }

    void deliverToSoftPaint (Layer& layer, AutoMaskSourceKind, const SelectMaskData&, const MaskList& bands, int, int)
    {
        // The list alone is stored; the first band is not needed separately.
        as<OriginalLayer> (layer).setMaskList (bands);
    }

    void deliverToTratto (Layer& layer, AutoMaskSourceKind, const SelectMaskData& first, const MaskList& bands, int, int)
    {
        auto& tratto = as<Tratto> (layer);
        tratto.setSelectiveMaskData (first, false);
        tratto.densityBands = bands;
        // Reset together with the list, so a flag set for earlier bands does not carry over to
        // these.
        tratto.densityBandsInverted = false;
    }

    // Aged Paint's mask setter drops its old bands, so the bands follow it.
    void deliverToAgedPaint (Layer& layer, AutoMaskSourceKind source, const SelectMaskData& first,
                             const MaskList& bands, int, int)
    {
        auto& aged = as<AgedPaint> (layer);
        aged.setSelectiveMaskData (first, false);
        // An edge mask needs no call here, as the setter above has already left the bands empty.
        if (source != AutoMaskSourceKind::edges)
            aged.setDensityBands (bands);
    }

    // Texture Relief keeps its own fill style: the mask is used when the layer asks for it.
    void deliverToAbrasion (Layer& layer, AutoMaskSourceKind source, const SelectMaskData& first,
                            const MaskList& bands, int, int)
    {
        auto& abrasion = as<AbrasionEffect> (layer);
        abrasion.getSelectiveMask().strokes.clear();
        abrasion.getSelectiveMask().curves = first.curves;
        abrasion.getDensityBands() = source == AutoMaskSourceKind::edges ? MaskList() : bands;
    }

    // Stylized Color keeps every mask in the unit square: an edge mask arrives as a one-band list.
    void deliverToStylizedColor (Layer& layer, AutoMaskSourceKind, const SelectMaskData&, const MaskList& bands,
                                 int width, int height)
    {
        // The one delivery that uses the photo's size, since the curves have to be scaled down
        // from its pixels.
        as<StylizedColorEffect> (layer).setMaskList (bands, width, height);
    }

    // The copy to return is made before the lock is released, so the caller gets a whole recipe
    // even if another thread is storing one.
    SelectMaskRecipe stylizedRecipe (const Layer& layer)
    {
        const auto& stylized = as<StylizedColorEffect> (layer);
        const juce::ScopedLock sl (stylized.getLock());
        return stylized.maskRecipe;
    }

    void setStylizedRecipe (Layer& layer, const SelectMaskRecipe& recipe)
    {
        // The same lock as in stylizedRecipe; a reader sees the old recipe or the new one, not a
        // mixture.
        auto& stylized = as<StylizedColorEffect> (layer);
        const juce::ScopedLock sl (stylized.getLock());
        stylized.maskRecipe = recipe;
    }

    bool stylizedWantsMask (const Layer& layer)
    {
        const auto& stylized = as<StylizedColorEffect> (layer);
        const juce::ScopedLock sl (stylized.getLock());
        return stylized.fillStyle == 1;
    }

    // Shared by the OriginalLayer and Tratto rows: the cast to MaskedPhotoLayer has to succeed for
    // both. Unlike the stylized pair, these two take no lock.
    SelectMaskRecipe photoLayerRecipe (const Layer& layer) { return as<MaskedPhotoLayer> (layer).maskRecipe; }
    void setPhotoLayerRecipe (Layer& layer, const SelectMaskRecipe& recipe) { as<MaskedPhotoLayer> (layer).maskRecipe = recipe; }

    // One bit per source, so a row can name the sources it accepts in a single number. The enum's
    // values must therefore stay distinct and smaller than the number of bits in an unsigned.
    constexpr unsigned fromEdges = 1u << (unsigned) AutoMaskSourceKind::edges;
    constexpr unsigned fromBands = 1u << (unsigned) AutoMaskSourceKind::bands;
    constexpr unsigned fromDensity = 1u << (unsigned) AutoMaskSourceKind::density;

    constexpr unsigned fromAll = fromEdges | fromBands | fromDensity;

    // First match wins: Texture Relief is a brush-stroke layer with a row of its own.
    const AutoMaskLayerKind kinds[] = {
        { "AbrasionEffect", isA<AbrasionEffect>,
          [] (const Layer& l) { return as<AbrasionEffect> (l).getMaskRecipe(); },
          [] (Layer& l, const SelectMaskRecipe& r) { as<AbrasionEffect> (l).selectMaskRecipeChanged (r); },
          always, fromAll, deliverToAbrasion },
        { "VelimoraEffect", isA<VelimoraEffect>,
          [] (const Layer& l) { return as<VelimoraEffect> (l).getMaskRecipe(); },
          [] (Layer& l, const SelectMaskRecipe& r) { as<VelimoraEffect> (l).selectMaskRecipeChanged (r); },
          [] (const Layer& l) { return as<VelimoraEffect> (l).getSettings().strokeFillStyle == 2; },
          fromAll, deliverToStrokeLayer },
        { "AgedPaint", isA<AgedPaint>,
          [] (const Layer& l) { return as<AgedPaint> (l).getSelectMaskRecipe(); },
          [] (Layer& l, const SelectMaskRecipe& r) { as<AgedPaint> (l).setSelectMaskRecipe (r); },
          always, fromAll, deliverToAgedPaint },
        { "StylizedColorEffect", isA<StylizedColorEffect>, stylizedRecipe, setStylizedRecipe, stylizedWantsMask, fromAll,
          deliverToStylizedColor },
        // Soft Paint's face masks (Mode 3) are drawn by the mask run itself.
        { "OriginalLayer", isA<OriginalLayer>, photoLayerRecipe, setPhotoLayerRecipe, always, fromDensity, deliverToSoftPaint },
        { "Tratto", isA<Tratto>, photoLayerRecipe, setPhotoLayerRecipe, always, fromDensity, deliverToTratto },
    };
}

// Tries the rows from the top and returns null for a null layer or a kind without a row. The
// result points into the static table, so it stays valid and is not the caller's to delete.
const AutoMaskLayerKind* findAutoMaskLayerKind (const Layer* layer)
{
    if (layer == nullptr)
        return nullptr;
    for (const auto& kind : kinds)
        if (kind.isKind (*layer))
            return &kind;
    return nullptr;
}

// A null or unknown layer gives a default recipe, which cannot be told apart from a layer that
// really holds one; findAutoMaskLayerKind answers that question.
SelectMaskRecipe getLayerMaskRecipe (const Layer* layer)
{
    const auto* kind = findAutoMaskLayerKind (layer);
    return kind != nullptr ? kind->getRecipe (*layer) : SelectMaskRecipe();
}

// Does nothing for a null layer or a kind without a row.
void setLayerMaskRecipe (Layer* layer, const SelectMaskRecipe& recipe)
{
    if (const auto* kind = findAutoMaskLayerKind (layer))
        kind->setRecipe (*layer, recipe);
}

// The mask builders ask this before any image work. An OriginalLayer, for instance, accepts
// density only, so it answers false for edges and for bands.
bool layerTakesMask (const Layer& layer, AutoMaskSourceKind source)
{
    const auto* kind = findAutoMaskLayerKind (&layer);
    return kind != nullptr && kind->takesFrom (source);
}

// Hands a finished mask to the layer and returns whether it was taken. The source is tested again
// here, so a caller that skipped layerTakesMask cannot store a mask of the wrong kind; a refusal
// leaves the layer unchanged.
bool deliverLayerMask (Layer& layer, AutoMaskSourceKind source, const SelectMaskData& first, const MaskList& bands,
                       int width, int height)
{
    const auto* kind = findAutoMaskLayerKind (&layer);
    if (kind == nullptr || ! kind->takesFrom (source))
        return false;
    // Several fields are replaced one after another, so the lock keeps a render that holds it from
    // meeting new curves with old bands. It is taken after the checks, so a refusal never waits
    // for a render.
    const ScopedRenderLock lock (renderLock);
    kind->deliver (layer, source, first, bands, width, height);
    return true;
}
