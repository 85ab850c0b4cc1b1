#include "auto/AutoMaskLayerKinds.h"

#include "effects/layers/masked/OriginalLayer.h"
#include "effects/layers/masked/Tratto.h"
#include "effects/stroke/VelimoraEffect.h"
#include "gpu/gl/RenderLock.h"

namespace
{
    template <typename Kind>
    bool isA (const Layer& layer) { return dynamic_cast<const Kind*> (&layer) != nullptr; }

    template <typename Kind>
    Kind& as (Layer& layer) { return *dynamic_cast<Kind*> (&layer); }

    template <typename Kind>
    const Kind& as (const Layer& layer) { return *dynamic_cast<const Kind*> (&layer); }

    bool always (const Layer&) { return true; }

    // Brush-stroke layers and every kind derived from them.
    bool deliverToStrokeLayer (Layer& layer, AutoMaskSourceKind source, const SelectMaskData& first,
                               const MaskList& bands, int, int)
    {
        auto& effect = as<VelimoraEffect> (layer);
        effect.getSelectiveMask().strokes.clear();
        effect.getSelectiveMask().curves = first.curves;
        effect.getDensityBands() = source == AutoMaskSourceKind::edges ? MaskList() : bands;
        effect.getSettings().strokeFillStyle = 2;
        return true;
    }

    // Soft Paint takes density bands; its face masks (Mode 3) are drawn by the builder itself.
    bool deliverToSoftPaint (Layer& layer, AutoMaskSourceKind source, const SelectMaskData&, const MaskList& bands, int, int)
    {
        if (source != AutoMaskSourceKind::density)
            return false;
        as<OriginalLayer> (layer).setMaskList (bands);
        return true;
    }

    bool deliverToTratto (Layer& layer, AutoMaskSourceKind source, const SelectMaskData& first, const MaskList& bands, int, int)
    {
        if (source != AutoMaskSourceKind::density)
            return false;
        auto& tratto = as<Tratto> (layer);
        tratto.setSelectiveMaskData (first, false);
        tratto.densityBands = bands;
        tratto.densityBandsInverted = false;
        return true;
    }

    SelectMaskRecipe photoLayerRecipe (const Layer& layer) { return as<MaskedPhotoLayer> (layer).maskRecipe; }
    void setPhotoLayerRecipe (Layer& layer, const SelectMaskRecipe& recipe) { as<MaskedPhotoLayer> (layer).maskRecipe = recipe; }

    // Stylized Color, Aged Paint and Abrasion join here as they land.
    const AutoMaskLayerKind kinds[] = {
        { "VelimoraEffect", isA<VelimoraEffect>,
          [] (const Layer& l) { return as<VelimoraEffect> (l).getMaskRecipe(); },
          [] (Layer& l, const SelectMaskRecipe& r) { as<VelimoraEffect> (l).selectMaskRecipeChanged (r); },
          [] (const Layer& l) { return as<VelimoraEffect> (l).getSettings().strokeFillStyle == 2; },
          deliverToStrokeLayer },
        { "OriginalLayer", isA<OriginalLayer>, photoLayerRecipe, setPhotoLayerRecipe, always, deliverToSoftPaint },
        { "Tratto", isA<Tratto>, photoLayerRecipe, setPhotoLayerRecipe, always, deliverToTratto },
    };
}

const AutoMaskLayerKind* findAutoMaskLayerKind (const Layer* layer)
{
    if (layer == nullptr)
        return nullptr;
    for (const auto& kind : kinds)
        if (kind.isKind (*layer))
            return &kind;
    return nullptr;
}

SelectMaskRecipe getLayerMaskRecipe (const Layer* layer)
{
    const auto* kind = findAutoMaskLayerKind (layer);
    return kind != nullptr ? kind->getRecipe (*layer) : SelectMaskRecipe();
}

void setLayerMaskRecipe (Layer* layer, const SelectMaskRecipe& recipe)
{
    if (const auto* kind = findAutoMaskLayerKind (layer))
        kind->setRecipe (*layer, recipe);
}

bool deliverLayerMask (Layer& layer, AutoMaskSourceKind source, const SelectMaskData& first, const MaskList& bands,
                       int width, int height)
{
    const auto* kind = findAutoMaskLayerKind (&layer);
    if (kind == nullptr)
        return false;
    const ScopedRenderLock lock (renderLock);
    return kind->deliver (layer, source, first, bands, width, height);
}
