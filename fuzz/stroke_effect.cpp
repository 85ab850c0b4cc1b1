// The settings of the brush-stroke effects (the base effect, the impression variant, the impressionist one,
// the dab painter Macchia, its touch styles Pointillism, Bokeh Impasto and Petal Stroke, its knife styles
// Palette Knife, Flat Impasto, Oil Fusion and Macchia Fusion, the detail layers Macchia Detail, Oil
// Detail and Oil Contours, and the glaze), read from a
// property-set stream: their settings tables, stroke lists (dab blocks), point masks, selective mask,
// density bands, mask recipe, shading and detail ellipses; each stored text also as a sprite sheet index,
// and pairs of them as the tip indexes of a combined knife atlas.

#include "FuzzSupport.h"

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
#include "effects/family/knife/KnifeAtlas.h"
#include "effects/family/knife/PaletteKnifeEffect.h"
#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "effects/stroke/variants/ImpressionEffect.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteList.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/storage/SxPropertySet.h"

#include <array>
#include <memory>

namespace
{
    // Carries a sprite sheet index inside an effect's set. The target does not look for this key:
    // it tries stored values as indexes whatever they are called.
    const char* const sheetIndexKey = "sheetIndex";

    // An index with two tips, as the brush packs hold them.
    juce::String sheetIndex()
    {
        // Two tips of 8 by 16 side by side, at x = 0 and x = 8, fill exactly the 16 by 16 picture
        // the target pairs with an index.
        SxPropertySet index;
        index.setInt ("count", 2);
        for (int k = 1; k <= 2; ++k)
        {
            // Tip numbers start at 1, so the keys read "1_x", "2_x" and so on.
            const juce::String p = juce::String (k) + "_";
            index.setString (p + "name", "Tip " + juce::String (k));
            index.setFloat (p + "strokeWidthScale", 1.5f);
            index.setInt (p + "x", 8 * (k - 1));
            index.setInt (p + "y", 0);
            index.setInt (p + "width", 8);
            index.setInt (p + "height", 16);
        }
        // The XML is flattened to one line so that a whole index fits into a single text value of
        // another set.
        return SxPropertySet::toOneLineXml (*index.createXml());
    }
}

// Starts with one base effect filled with strokes, masks and an ellipse, then adds the variants as
// they are when newly constructed, then sets with altered keys.
VELIMORA_FUZZ_SEEDS (stroke_effect)
{
    // The brush values are shared state, so they are reset to keep the seeds independent of what
    // ran before.
    ManualBrushValues::resetShared();
    VelimoraEffect effect;
    SpriteList painted;
    // The list mixes two dab classes, a Sprite3Color with a size and a plain Sprite left at its
    // own size, so the stored block has to tell them apart.
    auto* dab = new Sprite3Color();
    dab->setPosition (300.0f, 200.0f);
    dab->setSize (24.0f, 12.0f);
    painted.dabs.push_back (dab);
    auto* eraser = new Sprite();
    eraser->setPosition (40.0f, 30.0f);
    painted.dabs.push_back (eraser);
    // The strokes, masks and ellipse must be in place before saveSettings below, or the seed would
    // lack them.
    effect.getStrokeLists().push_back (painted);
    PointMaskStroke stroke;
    stroke.points = { SxVertex (100.0f, 80.0f), SxVertex (500.0f, 400.0f) };
    effect.getPointMasks() = { stroke };
    SxEllipse ellipse;
    ellipse.radii = SxVertex (100.0f, 50.0f);
    effect.getEllipses() = { ellipse };

    SxPropertySet set;
    effect.saveSettings (set, {});
    // Added after saving, because the index is not one of the effect's own settings.
    set.setString (sheetIndexKey, sheetIndex());
    FuzzSupport::Seeds seeds;
    seeds.push_back (FuzzSupport::bytesOf (set));

    // The variants are constructed together before the first is saved and live until the loop
    // ends. The elements of such a list are const, so the loop must take the pointers by
    // reference; they cannot be copied or moved out.
    for (const auto& variant : { std::unique_ptr<VelimoraEffect> (new ImpressionEffect()),
                                 std::unique_ptr<VelimoraEffect> (new Impressionism()),
                                 std::unique_ptr<VelimoraEffect> (new Macchia()),
                                 std::unique_ptr<VelimoraEffect> (new PointillismD()),
                                 std::unique_ptr<VelimoraEffect> (new BokehImpastoEffect()),
                                 std::unique_ptr<VelimoraEffect> (new PetalStrokeEffect()),
                                 std::unique_ptr<VelimoraEffect> (new PaletteKnifeEffect()),
                                 std::unique_ptr<VelimoraEffect> (new FlatImpastoEffect()),
                                 std::unique_ptr<VelimoraEffect> (new OilFusionEffect()),
                                 std::unique_ptr<VelimoraEffect> (new MacchiaFusionEffect()),
                                 std::unique_ptr<VelimoraEffect> (new MacchiaDetailEffect()),
                                 std::unique_ptr<VelimoraEffect> (new OilDetailEffect()),
                                 std::unique_ptr<VelimoraEffect> (new OilContoursEffect()) })
    {
        SxPropertySet stored;
        variant->saveSettings (stored, {});
        seeds.push_back (FuzzSupport::bytesOf (stored));
    }
    // Oil Contours: an older contour-layer set (no "mBrushSize"), and stroke seeds out of range.
    {
        SxPropertySet legacy;
        legacy.setFloat ("smoothing", 0.3f);
        legacy.setFloat ("outlineSize", 0.8f);
        legacy.setString ("contourSeed", "104729");
        seeds.push_back (FuzzSupport::bytesOf (legacy));
        // One seed lies below zero. The other is in exponent form and far above 2147483647, the
        // largest 32-bit integer.
        for (const char* seed : { "-5", "1e12" })
        {
            OilContoursEffect contours;
            SxPropertySet stored;
            contours.saveSettings (stored, {});
            // Overwritten after saving, so that the other keys stay as the effect wrote them and
            // loading gets as far as these two.
            stored.setString ("strokeVariationSeed", seed);
            stored.setString ("contourDetail", "1.4");
            seeds.push_back (FuzzSupport::bytesOf (stored));
        }
    }
    {
        GlazeEffect glaze;
        glaze.glazeStyle = 3;
        SxPropertySet stored;
        glaze.saveSettings (stored, {});
        seeds.push_back (FuzzSupport::bytesOf (stored));
    }
    return seeds;
}

// Loads one input into fifteen effects in turn, whichever of them the set was saved from, so each
// loader also meets keys meant for another. After that the single values are tried as stroke
// lists, sprite sheet indexes and knife atlas indexes.
VELIMORA_FUZZ_TARGET (stroke_effect)
{
    SxPropertySet set;
    FuzzSupport::readSet (set, data, size);

    // Reset before every effect, so that what one load leaves in the shared brush values cannot
    // change the next. A failing input then behaves the same when it is run again alone. The
    // blocks end each effect before the following reset.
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
    ManualBrushValues::resetShared();
    {
        PaletteKnifeEffect effect;
        effect.loadSettings (set, {});
    }
    ManualBrushValues::resetShared();
    {
        FlatImpastoEffect effect;
        effect.loadSettings (set, {});
    }
    ManualBrushValues::resetShared();
    {
        OilFusionEffect effect;
        effect.loadSettings (set, {});
    }
    ManualBrushValues::resetShared();
    {
        MacchiaFusionEffect effect;
        effect.loadSettings (set, {});
    }
    ManualBrushValues::resetShared();
    {
        MacchiaDetailEffect effect;
        effect.loadSettings (set, {});
    }
    ManualBrushValues::resetShared();
    {
        OilDetailEffect effect;
        effect.loadSettings (set, {});
    }
    ManualBrushValues::resetShared();
    {
        OilContoursEffect effect;
        effect.loadSettings (set, {});
    }
    ManualBrushValues::resetShared();
    {
        GlazeEffect effect;
        effect.loadSettings (set, {});
    }

    // The two arrays run in parallel: keys[i] names values[i]. Both are references into the set,
    // so the loops below must not change it.
    const auto& values = set.getAllProperties().getAllValues();
    const auto& keys = set.getAllProperties().getAllKeys();
    for (int i = 0; i < keys.size() && i < 16; ++i)
    {
        // The first 16 keys at most are each taken as the name of a stroke list, although most
        // name something else; this tests how the loader handles text that is no dab block.
        SpriteList list;
        SpriteList::load (list, set, keys[i]);
        // The list holds plain pointers, so the loaded dabs are deleted here; a second delete
        // elsewhere would break this.
        for (auto* d : list.dabs)
            delete d;
        SpriteSheet sheet;
        // The picture has the size that sheetIndex() describes, so an undamaged index fits it and
        // a damaged one may point outside.
        sheet.loadIndex (new SxImageRgbaBytes (16, 16), values[i], 1.0f);
    }

    // The stored texts as the tip indexes of a combined knife atlas.
    for (int i = 0; i + 1 < keys.size() && i < 8; i += 2)
    {
        // Values are used in neighbouring pairs, 0 with 1, then 2 with 3, up to 6 with 7. The loop
        // condition drops a last value that has no partner.
        std::array<KnifeAtlasPart, 2> parts;
        for (int n = 0; n < 2; ++n)
        {
            parts[(size_t) n].name = n == 0 ? "PaletteKnife-1" : "Flat-1";
            // Pictures of 9 by 5 are lower than the 16 rows a tip of the seed index claims, so
            // even an undamaged index reaches past them and the atlas has to cope.
            parts[(size_t) n].colour = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (9, 5));
            parts[(size_t) n].normal = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (9, 5));
            // Kept in a local because data() points into it; the pointer must stay valid through
            // the call below. The size leaves out the closing NUL.
            const auto text = values[i + n].toStdString();
            parts[(size_t) n].index.replaceAll (text.data(), text.size());
        }
        // The flag is true for i = 0 and 4 and false for 2 and 6, so an input with four or more
        // values exercises both settings.
        buildKnifeAtlas (parts, i % 4 == 0);
    }
    return 0;
}
