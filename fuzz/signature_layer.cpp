// The settings of the signature layer, read from a property-set stream: text, font, strokes and their
// counts, the placement box, colour and seeds; the signature's mask is then built in both styles.

#include "FuzzSupport.h"

#include "effects/layers/signature/VelimoraSignatureLayer.h"
#include "imaging/storage/SxPropertySet.h"

#include "support/SourceImageCallback.h"

namespace
{
    // Size of the source image given to the callback. The strokes and box in the settings may lie
    // far outside it.
    constexpr int width = 64, height = 48;

    SxPropertySet savedLayer()
    {
        // Declared before the layer, so it is destroyed after it and the layer's pointer stays
        // valid throughout.
        SourceImageCallback callback (width, height);
        VelimoraSignatureLayer layer;
        layer.setLayerCallback (&callback);
        layer.text = "Al\nBo";
        // Twenty strokes give list numbers of two digits. The last one, with i = 19, runs from
        // (95, 10) to (600, 181).
        for (int i = 0; i < 20; ++i)
            layer.drawLists.push_back ({ SxVertex (5.0f * (float) i, 10.0f), SxVertex (600.0f, 200.0f - (float) i) });
        SxPropertySet set;
        layer.saveSettings (set, {});
        return set;
    }
}

VELIMORA_FUZZ_SEEDS (signature_layer)
{
    FuzzSupport::Seeds seeds;
    seeds.push_back (FuzzSupport::bytesOf (savedLayer()));
    // Damaged forms: list counts, missing list keys, placement text that is not a placement.
    const std::pair<const char*, const char*> damage[] = {
        { "numOfDrawLists", "-1" }, { "numOfDrawLists", "1000000000" }, { "numOfDrawLists", "2147483648" },
        { "numOfDrawLists", "x" }, { "edgePlacement", "<notAPlacement" }, { "edgePlacement", "" },
        { "edgePlacement", "<PROPERTIES><VALUE name=\"transform.scale.x\" val=\"1e30\"/></PROPERTIES>" },
        { "signatureDrawList:", "garbage" }, { ":", "" }, { "signatureDrawList:19", "AAAA" },
        { "currentSelectedFont", "-2147483648" }, { "alignmentMode", "99" }, { "strokeSeed", "nan" },
        { "tipSizeVariation", "1e38" }, { "sigColor.alpha", "-5" },
    };
    // Each pair damages a fresh copy, so a seed carries a single fault and the rest of its
    // settings still load.
    for (const auto& [key, value] : damage)
    {
        auto set = savedLayer();
        set.setString (key, value);
        seeds.push_back (FuzzSupport::bytesOf (set));
    }
    auto set = savedLayer();
    set.removeValue ("gnatureDrawList:");
    // Taking out number 18 leaves a gap before number 19, while the stored count stays as it was.
    set.removeValue ("signatureDrawList:18");
    set.removeValue ("text");
    seeds.push_back (FuzzSupport::bytesOf (set));
    return seeds;
}

VELIMORA_FUZZ_TARGET (signature_layer)
{
    SxPropertySet set;
    FuzzSupport::readSet (set, data, size);

    SourceImageCallback callback (width, height);
    VelimoraSignatureLayer layer;
    layer.setLayerCallback (&callback);
    // The callback is set before loading, in the same order as when the seed was saved.
    layer.loadSettings (set, {});
    // Both styles are built from the same loaded settings, without loading again in between.
    for (int style : { 0, 1 })
    {
        layer.sigStyle = style;
        layer.buildSignatureMask (40, 16);
    }
    // A mask size that follows the loaded box: a side of 640 gives 11, and the added 1 keeps a
    // side shorter than 64 from giving zero.
    layer.buildSignatureMask (VelimoraSignatureLayer::boxSide (layer.edgePlacement.size.x) / 64 + 1,
                              VelimoraSignatureLayer::boxSide (layer.edgePlacement.size.y) / 64 + 1);
    // The saved set is dropped; the point is that values taken from damaged input can also be
    // written.
    SxPropertySet again;
    layer.saveSettings (again, {});
    return 0;
}
