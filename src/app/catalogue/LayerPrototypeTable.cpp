/*
 * Lists the layer classes that have prototypes, builds one from its class name, and can fill the
 * layer registries without a main component. rows() sets the order, the registry and the catalogue
 * place; create turns a row's name into an object; registerWithoutMainComponent joins the two and
 * keeps the objects alive. The link between a row and its class is the name alone, so a new class
 * needs both a row and a branch in create.
 */
#include "app/catalogue/LayerPrototypeTable.h"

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
#include "effects/layers/colour/StylizedColorEffect.h"
#include "effects/layers/masked/OriginalLayer.h"
#include "effects/layers/masked/Tratto.h"
#include "effects/layers/signature/VelimoraSignatureLayer.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "effects/stroke/variants/GardenVelimoraEffect.h"
#include "effects/stroke/variants/ImpressionEffect.h"
#include "effects/surface/relief/AbrasionEffect.h"
#include "effects/surface/aged/AgedPaint.h"
#include "effects/surface/aged/AgedPaintSubLayer.h"
#include "effects/surface/CanvasEffectV2.h"
#include "effects/surface/GlazeSubLayer.h"
#include "effects/surface/relief/TextureReliefSubLayer.h"
#include "layers/base/SubLayer.h"
#include "layers/stack/LayerRegistry.h"

#include <mutex>

namespace LayerPrototypeTable
{
    // The table is built on the first call and lives until the program ends, so references to it
    // and its rows can be kept.
    const std::vector<Row>& rows()
    {
        // Row order is registration order. The 27 rows split into 7 for velimoraPro, 7 for
        // impasto, 7 for autoPaint and 6 notListed. The place concerns only the catalogue: a
        // notListed row such as CanvasEffectV2 is still registered. The registry column must be
        // subLayers only for classes derived from SubLayer, since registration casts to that type
        // and skips the row if the cast fails.
        static const std::vector<Row> table {
            { "CanvasEffectV2",         Registry::layers,    Place::notListed },
            { "VelimoraEffect",         Registry::layers,    Place::velimoraPro },
            { "Impressionism",          Registry::layers,    Place::velimoraPro },
            { "PointillismD",           Registry::layers,    Place::velimoraPro },
            { "GardenVelimoraEffect",   Registry::layers,    Place::velimoraPro },
            { "ImpressionEffect",       Registry::layers,    Place::velimoraPro },
            { "Macchia",                Registry::layers,    Place::velimoraPro },
            { "OilDetailEffect",        Registry::layers,    Place::velimoraPro },
            { "PetalStrokeEffect",      Registry::layers,    Place::impasto },
            { "PaletteKnifeEffect",     Registry::layers,    Place::impasto },
            { "FlatImpastoEffect",      Registry::layers,    Place::impasto },
            { "OilFusionEffect",        Registry::layers,    Place::impasto },
            { "MacchiaFusionEffect",    Registry::layers,    Place::impasto },
            { "MacchiaDetailEffect",    Registry::layers,    Place::impasto },
            { "BokehImpastoEffect",     Registry::layers,    Place::impasto },
            { "StylizedColorEffect",    Registry::layers,    Place::notListed },
            { "StylizedColorSubLayer",  Registry::subLayers, Place::notListed },
            { "TextureReliefSubLayer",  Registry::subLayers, Place::notListed },
            { "AgedPaintSubLayer",      Registry::subLayers, Place::notListed },
            { "GlazeSubLayer",          Registry::subLayers, Place::notListed },
            { "VelimoraSignatureLayer", Registry::layers,    Place::autoPaint },
            { "OriginalLayer",          Registry::layers,    Place::autoPaint },
            { "GlazeEffect",            Registry::layers,    Place::autoPaint },
            { "AgedPaint",              Registry::layers,    Place::autoPaint },
            { "AbrasionEffect",         Registry::layers,    Place::autoPaint },
            { "Tratto",                 Registry::layers,    Place::autoPaint },
            { "OilContoursEffect",      Registry::layers,    Place::autoPaint },
        };
        return table;
    }

    // Each call makes a new object that the caller owns. The text is compared with the className
    // constant of each class, so a row's string must match it exactly, including case. If a
    // constant is renamed without its row, create returns nullptr for that row and the class
    // silently drops out of registration.
    std::unique_ptr<Layer> create (const juce::String& className)
    {
        // One line per class as its issue builds it.
        if (className == CanvasEffectV2::className)
            return std::make_unique<CanvasEffectV2>();
        if (className == VelimoraEffect::className)
            return std::make_unique<VelimoraEffect>();
        if (className == Impressionism::className)
            return std::make_unique<Impressionism>();
        if (className == GardenVelimoraEffect::className)
            return std::make_unique<GardenVelimoraEffect>();
        if (className == ImpressionEffect::className)
            return std::make_unique<ImpressionEffect>();
        if (className == Macchia::className)
            return std::make_unique<Macchia>();
        if (className == PointillismD::className)
            return std::make_unique<PointillismD>();
        if (className == BokehImpastoEffect::className)
            return std::make_unique<BokehImpastoEffect>();
        if (className == PetalStrokeEffect::className)
            return std::make_unique<PetalStrokeEffect>();
        if (className == PaletteKnifeEffect::className)
            return std::make_unique<PaletteKnifeEffect>();
        if (className == FlatImpastoEffect::className)
            return std::make_unique<FlatImpastoEffect>();
        if (className == OilFusionEffect::className)
            return std::make_unique<OilFusionEffect>();
        if (className == MacchiaFusionEffect::className)
            return std::make_unique<MacchiaFusionEffect>();
        if (className == OriginalLayer::className)
            return std::make_unique<OriginalLayer>();
        if (className == Tratto::className)
            return std::make_unique<Tratto>();
        if (className == StylizedColorEffect::className)
            return std::make_unique<StylizedColorEffect>();
        // A layer and its sub-layer form are separate classes with separate names, so each needs
        // its own branch and its own row. Both come back as a plain Layer pointer; it is the row's
        // registry column that later tells them apart.
        if (className == StylizedColorSubLayer::className)
            return std::make_unique<StylizedColorSubLayer>();
        if (className == GlazeEffect::className)
            return std::make_unique<GlazeEffect>();
        if (className == GlazeSubLayer::className)
            return std::make_unique<GlazeSubLayer>();
        // Texture relief: the layer and its FX form.
        if (className == AbrasionEffect::className)
            return std::make_unique<AbrasionEffect>();
        if (className == TextureReliefSubLayer::className)
            return std::make_unique<TextureReliefSubLayer>();
        if (className == VelimoraSignatureLayer::className)
            return std::make_unique<VelimoraSignatureLayer>();
        // Aged paint and its FX form.
        if (className == AgedPaint::className)
            return std::make_unique<AgedPaint>();
        if (className == AgedPaintSubLayer::className)
            return std::make_unique<AgedPaintSubLayer>();
        // Fine-detail layers.
        if (className == MacchiaDetailEffect::className)
            return std::make_unique<MacchiaDetailEffect>();
        // The grouping of these branches has no bearing on the catalogue: OilDetailEffect is
        // listed under velimoraPro, while MacchiaDetailEffect just above belongs to impasto.
        if (className == OilDetailEffect::className)
            return std::make_unique<OilDetailEffect>();
        if (className == OilContoursEffect::className)
            return std::make_unique<OilContoursEffect>();
        // An unknown name is a normal answer, not an error: registration passes over such a row
        // and goes on with the next.
        return nullptr;
    }

void registerWithoutMainComponent()
{
    // Again after a test has emptied the registries; the prototypes of every round are kept.
    static std::mutex lock;
    // The registries are given raw pointers, so the objects behind them must outlive this call.
    // Nothing is ever removed from the store, which keeps pointers from an earlier round valid
    // after a new round has been registered.
    static std::vector<std::unique_ptr<Layer>> store;
    // Held over both the check and the loop. Otherwise two threads could each find the registries
    // empty and register every prototype twice.
    const std::lock_guard<std::mutex> guard (lock);
    // One class stands for the whole table: if CanvasEffectV2 can already be made by name, the
    // registries count as filled, whoever filled them, and no other row is looked at.
    if (createLayerByClassName (CanvasEffectV2::className) != nullptr)
        return;
    for (const auto& row : rows())
    {
        auto layer = create (row.className);
        if (layer == nullptr)
            continue;
        if (row.registry == Registry::subLayers)
        {
            // create returns a Layer, but this registry takes a SubLayer. If the cast fails, the
            // row is skipped and its object is destroyed at the end of this pass, before any
            // registry has seen it.
            auto* fx = dynamic_cast<SubLayer*> (layer.get());
            if (fx == nullptr)
                continue;
            registerSubLayerPrototype (fx);
        }
        else
            registerLayerPrototype (layer.get());
        // Moving the unique_ptr changes the owner, not the object's address, so the pointer just
        // registered stays good, also when the vector grows.
        store.push_back (std::move (layer));
    }
}
}
