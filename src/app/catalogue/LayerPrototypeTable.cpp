#include "app/catalogue/LayerPrototypeTable.h"

#include "effects/family/BokehImpastoEffect.h"
#include "effects/family/Macchia.h"
#include "effects/family/PetalStrokeEffect.h"
#include "effects/family/PointillismD.h"
#include "effects/layers/masked/OriginalLayer.h"
#include "effects/layers/masked/Tratto.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "effects/stroke/variants/GardenVelimoraEffect.h"
#include "effects/stroke/variants/ImpressionEffect.h"
#include "effects/surface/CanvasEffectV2.h"

namespace LayerPrototypeTable
{
    const std::vector<Row>& rows()
    {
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
        if (className == OriginalLayer::className)
            return std::make_unique<OriginalLayer>();
        if (className == Tratto::className)
            return std::make_unique<Tratto>();
        return nullptr;
    }
}
