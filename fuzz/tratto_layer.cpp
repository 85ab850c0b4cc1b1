// The settings of the Tratto layer, read from a property-set stream: edge settings, stroke colour, the
// mask description (strokes, traced curves, density bands, recipe); the mask is then built from them.

#include "FuzzSupport.h"

#include "effects/layers/masked/Tratto.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/storage/SxPropertySet.h"

#include "support/SourceImageCallback.h"

namespace
{
    // Shared by the source image and the mask, so that both have the same size.
    constexpr int width = 64, height = 48;

    SxPropertySet savedLayer()
    {
        // Must outlive the layer, which is handed its address; locals are destroyed in reverse
        // order.
        SourceImageCallback callback (width, height);
        Tratto layer;
        layer.setLayerCallback (&callback);
        // A curve without segments, the smallest case that code walking the curves has to accept.
        layer.selectiveMask.curves.push_back (SxBezierCurve());
        PointMaskStroke stroke;
        stroke.points = { SxVertex (5.0f, 5.0f), SxVertex (50.0f, 40.0f) };
        // Marks the stroke as one that removes, so this flag is also set in the seed.
        stroke.shouldRemove = true;
        layer.pointMasks.push_back (stroke);
        SelectMaskData band;
        SxBezierCurve curve;
        curve.closed = true;
        // The three points of each segment coincide, which leaves a closed curve of only two
        // distinct points, enclosing no area.
        curve.segments.push_back ({ SxVertex (1.0f, 1.0f), SxVertex (1.0f, 1.0f), SxVertex (1.0f, 1.0f) });
        curve.segments.push_back ({ SxVertex (40.0f, 30.0f), SxVertex (40.0f, 30.0f), SxVertex (40.0f, 30.0f) });
        band.curves = { curve };
        // The same band twice, so that the list has more than one entry to number.
        layer.densityBands = { band, band };
        SxPropertySet set;
        layer.saveSettings (set, {});
        return set;
    }
}

VELIMORA_FUZZ_SEEDS (tratto_layer)
{
    FuzzSupport::Seeds seeds;
    seeds.push_back (FuzzSupport::bytesOf (savedLayer()));
    // Damaged forms: huge and negative counts, missing keys, numbers that are not, no document size.
    const std::pair<const char*, const char*> damage[] = {
        { "pointMaskListCount", "2147483647" }, { "pointMaskListCount", "-5" }, { "DensityBandCount", "99999999" },
        { "brushSize0", "1e30" }, { "brushSize1", "nan" }, { "lostEdges", "nan" }, { "edgeType", "-3" }, { "strokeColor.alpha", "1e12" },
        { "docSize.x", "0" }, { "docSize.y", "-1e9" }, { "pointList0", "" }, { "brushOpacity0", "-7" },
    };
    // Every damage starts from a fresh set, so its effect is not hidden by an earlier one.
    for (const auto& [key, value] : damage)
    {
        auto set = savedLayer();
        set.setString (key, value);
        seeds.push_back (FuzzSupport::bytesOf (set));
    }
    auto set = savedLayer();
    // Removed rather than emptied: a missing key takes another path than the empty "pointList0"
    // above.
    set.removeValue ("pointList1");
    set.removeValue ("SelectMaskRecipeMode");
    seeds.push_back (FuzzSupport::bytesOf (set));
    return seeds;
}

VELIMORA_FUZZ_TARGET (tratto_layer)
{
    SxPropertySet set;
    FuzzSupport::readSet (set, data, size);

    SourceImageCallback callback (width, height);
    Tratto layer;
    layer.setLayerCallback (&callback);
    layer.loadSettings (set, {});
    // One buffer serves both builds, so the second starts with the pixels of the first still in
    // it.
    SxImageAlphaByte mask (width, height);
    layer.buildMask (mask, {});
    // Inverting between the builds makes the second one work from changed mask data, not just
    // repeat the first.
    layer.invertWholeMask();
    layer.buildMask (mask, {});
    // Comes last, so that it meets a layer whose mask has already been built.
    layer.edgeParametersChanged();
    return 0;
}
