/*
 * Turns a numeric recipe kind into a layer and gives finishing layers a second form as FX on the
 * stroke layer beneath them. The class-name table and the factory switch describe the same kinds
 * and must agree. createRecipeEffect builds a short-lived template, lets the host add its own
 * instance to the stack, then randomises that instance and corrects a few settings.
 * foldFinishingLayers walks a bottom-to-top list, asks makeFinishingFx for the FX form of a layer
 * and hands it to the current parent. The folded originals still belong to the caller.
 */
#include "auto/recipes/RecipeEffects.h"

#include "auto/randomize/PaintingPlan.h"
#include "effects/family/BokehImpastoEffect.h"
#include "effects/family/GlazeEffect.h"
#include "effects/family/Macchia.h"
#include "effects/family/PetalStrokeEffect.h"
#include "effects/family/PointillismD.h"
#include "effects/family/detail/MacchiaDetailEffect.h"
#include "effects/family/detail/OilContoursEffect.h"
#include "effects/family/detail/OilDetailEffect.h"
#include "effects/family/fusion/MacchiaFusionEffect.h"
#include "effects/family/fusion/OilFusionEffect.h"
#include "effects/family/knife/FlatImpastoEffect.h"
#include "effects/family/knife/PaletteKnifeEffect.h"
#include "effects/layers/masked/OriginalLayer.h"
#include "effects/layers/masked/Tratto.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "effects/stroke/variants/GardenVelimoraEffect.h"
#include "effects/stroke/variants/ImpressionEffect.h"
#include "effects/surface/relief/AbrasionEffect.h"
#include "effects/surface/GlazeSubLayer.h"
#include "effects/surface/relief/TextureReliefSubLayer.h"
#include "layers/stack/LayerRegistry.h"

namespace
{
    constexpr const char* agedPaintClass = "AgedPaint";
    constexpr const char* agedPaintFxClass = "AgedPaintSubLayer";

    // AbrasionEffect serves two kinds, wear-through and texture relief, under one class name, so
    // the style is what tells them apart.
    bool isTextureRelief (const Layer& layer)
    {
        const auto* abrasion = dynamic_cast<const AbrasionEffect*> (&layer);
        return abrasion != nullptr && abrasion->styleMode == 1;
    }
}

const char* recipeEffectClassName (int kind)
{
    static const char* const names[] = {
        VelimoraEffect::className, Impressionism::className, PointillismD::className, GardenVelimoraEffect::className,
        ImpressionEffect::className, Macchia::className, PetalStrokeEffect::className, PaletteKnifeEffect::className,
        FlatImpastoEffect::className, OilFusionEffect::className, MacchiaFusionEffect::className,
        BokehImpastoEffect::className, agedPaintClass, GlazeEffect::className, AbrasionEffect::className,
        AbrasionEffect::className, Tratto::className, OilContoursEffect::className, OilDetailEffect::className,
        MacchiaDetailEffect::className, OriginalLayer::className,
    };
    // The limit 20 is the table's last index. An entry added without raising it would be answered
    // as ImpressionEffect.
    return kind >= 0 && kind <= 20 ? names[kind] : ImpressionEffect::className;
}

// ImpressionEffect has no case of its own: it comes from the default branch, which also catches
// numbers outside the table.
std::unique_ptr<Layer> makeRecipeEffectLayer (int kind)
{
    using namespace RecipeEffectKind;
    switch (kind)
    {
        case allaPrima:     return std::make_unique<VelimoraEffect>();
        case impressionism: return std::make_unique<Impressionism>();
        case pointillism:   return std::make_unique<PointillismD>();
        case enPleinAir:    return std::make_unique<GardenVelimoraEffect>();
        case macchia:       return std::make_unique<Macchia>();
        case petalStroke:   return std::make_unique<PetalStrokeEffect>();
        case paletteKnife:  return std::make_unique<PaletteKnifeEffect>();
        case flatImpasto:   return std::make_unique<FlatImpastoEffect>();
        case oilFusion:     return std::make_unique<OilFusionEffect>();
        case macchiaFusion: return std::make_unique<MacchiaFusionEffect>();
        case bokehImpasto:  return std::make_unique<BokehImpastoEffect>();
        case glaze:         return std::make_unique<GlazeEffect>();
        // Both kinds come out with the constructed style; createRecipeEffect sets the style that
        // separates them.
        case wearThrough:
        case textureRelief: return std::make_unique<AbrasionEffect>();
        case tratto:        return std::make_unique<Tratto>();
        case oilContours:   return std::make_unique<OilContoursEffect>();
        case oilDetail:     return std::make_unique<OilDetailEffect>();
        case macchiaDetail: return std::make_unique<MacchiaDetailEffect>();
        case softPaint:     return std::make_unique<OriginalLayer>();
        // Kinds built elsewhere join through the registry once registered.
        case agedPaint:     return createLayerByClassName (recipeEffectClassName (kind));
        default:            return std::make_unique<ImpressionEffect>();
    }
}

Layer* createRecipeEffect (PaintingHost& host, int kind)
{
    auto temporary = makeRecipeEffectLayer (kind);
    if (temporary == nullptr)
        return nullptr;
    auto* layer = host.addPaintingLayer (*temporary);
    temporary.reset();
    if (layer == nullptr)
        return nullptr;
    // The fixed values below are written after this call so that the randomisation cannot
    // overwrite them.
    layer->randomizeWithStack();
    if (auto* effect = dynamic_cast<VelimoraEffect*> (layer))
        effect->getSettings().spill = 0.0f;
    // Written for both abrasion kinds, so a randomised style does not survive on a wear-through
    // layer either.
    if (auto* abrasion = dynamic_cast<AbrasionEffect*> (layer))
        abrasion->styleMode = kind == RecipeEffectKind::textureRelief ? 1 : 0;
    if (auto* softPaint = dynamic_cast<OriginalLayer*> (layer))
        softPaint->randomizeSoftPaint();
    return layer;
}

// An abrasion layer of another style gives nullptr, so wear-through stays a layer of its own. The
// same happens to AgedPaint when the registry cannot make its FX class.
std::unique_ptr<Layer> makeFinishingFx (const Layer& layer)
{
    std::unique_ptr<Layer> fx;
    const auto name = layer.getClassName();
    if (name == agedPaintClass)
        fx = createLayerByClassName (agedPaintFxClass);
    else if (name == AbrasionEffect::className && isTextureRelief (layer))
        fx = std::make_unique<TextureReliefSubLayer>();
    else if (name == GlazeEffect::className)
        fx = std::make_unique<GlazeSubLayer>();
    if (fx != nullptr)
        fx->copyFrom (&layer);
    return fx;
}

// With stroke A, glaze, stroke B, glaze from the bottom up, the last accepting layer is index 2:
// the glaze at 1 folds into A, while the glaze at 3 lies above that limit and stays a layer.
std::vector<Layer*> foldFinishingLayers (const std::vector<Layer*>& layers)
{
    std::vector<Layer*> folded;
    int last = -1;
    for (int i = 0; i < (int) layers.size(); ++i)
        if (layers[(size_t) i] != nullptr && layers[(size_t) i]->acceptsAfterFx())
            last = i;
    // -1 means that no layer accepts FX, and 0 that nothing lies below the one that does.
    if (last <= 0)
        return folded;

    Layer* parent = nullptr;
    for (int i = 0; i < last; ++i)
    {
        Layer* layer = layers[(size_t) i];
        if (layer == nullptr)
            continue;
        if (layer->acceptsAfterFx())
        {
            parent = layer;
            continue;
        }
        std::unique_ptr<Layer> fx;
        if (parent != nullptr && layer->getNumSubLayers() == 0 && layer->getFxStage() == FxStage::before)
            fx = makeFinishingFx (*layer);
        // When fx exists, parent is not null, because fx is made only under a parent. If the
        // parent refuses it, the unique_ptr still owns the FX and deletes it. Dropping the parent
        // keeps a later finish from being folded past the layer that stayed in between.
        if (fx == nullptr || ! parent->appendSubLayer (fx.get()))
        {
            parent = nullptr;
            continue;
        }
        // The parent owns the FX once appendSubLayer has succeeded, so ownership is given up here
        // and not earlier.
        fx.release();
        parent->setSubLayersShown (true);
        folded.push_back (layer);
    }
    return folded;
}
