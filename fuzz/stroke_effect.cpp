// The settings of the brush-stroke effects (the base effect, the impression variant, the impressionist one,
// the dab painter Macchia and its touch styles Pointillism, Bokeh Impasto and Petal Stroke), read from a
// property-set stream: their settings tables, stroke lists (dab blocks), point masks, selective mask,
// density bands, mask recipe, shading and detail ellipses; each stored text also as a sprite sheet index.

#include "FuzzSupport.h"

#include "effects/family/BokehImpastoEffect.h"
#include "effects/family/Macchia.h"
#include "effects/family/PetalStrokeEffect.h"
#include "effects/family/PointillismD.h"
#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "effects/stroke/variants/ImpressionEffect.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteList.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/storage/SxPropertySet.h"

#include <memory>

namespace
{
    const char* const sheetIndexKey = "sheetIndex";

    // An index with two tips, as the brush packs hold them.
    juce::String sheetIndex()
    {
        SxPropertySet index;
        index.setInt ("count", 2);
        for (int k = 1; k <= 2; ++k)
        {
            const juce::String p = juce::String (k) + "_";
            index.setString (p + "name", "Tip " + juce::String (k));
            index.setFloat (p + "strokeWidthScale", 1.5f);
            index.setInt (p + "x", 8 * (k - 1));
            index.setInt (p + "y", 0);
            index.setInt (p + "width", 8);
            index.setInt (p + "height", 16);
        }
        return SxPropertySet::toOneLineXml (*index.createXml());
    }
}

VELIMORA_FUZZ_SEEDS (stroke_effect)
{
    ManualBrushValues::resetShared();
    VelimoraEffect effect;
    SpriteList painted;
    auto* dab = new Sprite3Color();
    dab->setPosition (300.0f, 200.0f);
    dab->setSize (24.0f, 12.0f);
    painted.dabs.push_back (dab);
    auto* eraser = new Sprite();
    eraser->setPosition (40.0f, 30.0f);
    painted.dabs.push_back (eraser);
    effect.getStrokeLists().push_back (painted);
    PointMaskStroke stroke;
    stroke.points = { SxVertex (100.0f, 80.0f), SxVertex (500.0f, 400.0f) };
    effect.getPointMasks() = { stroke };
    SxEllipse ellipse;
    ellipse.radii = SxVertex (100.0f, 50.0f);
    effect.getEllipses() = { ellipse };

    SxPropertySet set;
    effect.saveSettings (set, {});
    set.setString (sheetIndexKey, sheetIndex());
    FuzzSupport::Seeds seeds;
    seeds.push_back (FuzzSupport::bytesOf (set));

    for (const auto& variant : { std::unique_ptr<VelimoraEffect> (new ImpressionEffect()),
                                 std::unique_ptr<VelimoraEffect> (new Impressionism()),
                                 std::unique_ptr<VelimoraEffect> (new Macchia()),
                                 std::unique_ptr<VelimoraEffect> (new PointillismD()),
                                 std::unique_ptr<VelimoraEffect> (new BokehImpastoEffect()),
                                 std::unique_ptr<VelimoraEffect> (new PetalStrokeEffect()) })
    {
        SxPropertySet stored;
        variant->saveSettings (stored, {});
        seeds.push_back (FuzzSupport::bytesOf (stored));
    }
    return seeds;
}

VELIMORA_FUZZ_TARGET (stroke_effect)
{
    SxPropertySet set;
    FuzzSupport::readSet (set, data, size);

    ManualBrushValues::resetShared();
    {
        VelimoraEffect effect;
        effect.loadSettings (set, {});
    }
    ManualBrushValues::resetShared();
    {
        ImpressionEffect effect;
        effect.loadSettings (set, {});
    }
    ManualBrushValues::resetShared();
    {
        Impressionism effect;
        effect.loadSettings (set, {});
    }
    ManualBrushValues::resetShared();
    {
        Macchia effect;
        effect.loadSettings (set, {});
    }
    ManualBrushValues::resetShared();
    {
        PointillismD effect;
        effect.loadSettings (set, {});
    }
    ManualBrushValues::resetShared();
    {
        BokehImpastoEffect effect;
        effect.loadSettings (set, {});
    }
    ManualBrushValues::resetShared();
    {
        PetalStrokeEffect effect;
        effect.loadSettings (set, {});
    }

    const auto& values = set.getAllProperties().getAllValues();
    const auto& keys = set.getAllProperties().getAllKeys();
    for (int i = 0; i < keys.size() && i < 16; ++i)
    {
        SpriteList list;
        SpriteList::load (list, set, keys[i]);
        for (auto* d : list.dabs)
            delete d;
        SpriteSheet sheet;
        sheet.loadIndex (new SxImageRgbaBytes (16, 16), values[i], 1.0f);
    }
    return 0;
}
