// The settings of the Stylized Color layer, read from a property-set stream: every version's keys, the
// palette, the unit-square mask, its density bands and recipe; the fill mask is then built and a small
// image mapped onto the palette.

#include "FuzzSupport.h"

#include "effects/layers/colour/StylizedColorEffect.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/storage/SxPropertySet.h"

namespace
{
    constexpr int width = 32, height = 24;

    SxPropertySet savedLayer()
    {
        StylizedColorEffect layer;
        layer.fillStyle = 1;
        layer.hasSubjectMask = true;
        layer.customPalette = true;
        layer.setPalette ({ packColor (255, 10, 20, 30), packColor (255, 200, 100, 50), packColor (255, 0, 0, 0) });
        SelectMaskData band;
        SxBezierCurve curve;
        curve.closed = true;
        for (const SxVertex v : { SxVertex (0.1f, 0.1f), SxVertex (0.9f, 0.2f), SxVertex (0.5f, 0.9f) })
            curve.segments.push_back ({ v, v, v });
        band.curves = { curve };
        layer.subjectMask = band;
        layer.maskBands = { band, band };
        layer.maskRecipe.Mode = 2;
        SxPropertySet set;
        layer.saveSettings (set, {});
        return set;
    }
}

VELIMORA_FUZZ_SEEDS (stylized_color_layer)
{
    FuzzSupport::Seeds seeds;
    seeds.push_back (FuzzSupport::bytesOf (savedLayer()));
    // Damaged forms: huge or negative palette counts, channels out of range, unknown modes, numbers that
    // are not, a huge band count, older versions and the first generation.
    const std::pair<const char*, const char*> damage[] = {
        { "paletteCount", "2147483647" }, { "paletteCount", "-5" }, { "palette0R", "300" }, { "palette1G", "-1e12" },
        { "colorMode", "99" }, { "colorMode", "-7" }, { "strength", "nan" }, { "simplification", "inf" },
        { "detailProtection", "-nan" }, { "colorCount", "1e30" }, { "v4NormalizedMaskBandsCount", "1000000000" },
        { "stylizedColorV4Version", "1" }, { "stylizedColorV4Version", "-3" }, { "variationSeed", "-1" },
    };
    for (const auto& [key, value] : damage)
    {
        auto set = savedLayer();
        set.setString (key, value);
        seeds.push_back (FuzzSupport::bytesOf (set));
    }
    SxPropertySet first;
    first.setInt ("stylizedColorVersion", 3);
    first.setInt ("paletteCount", 100000);
    first.setInt ("paletteColor0.red", 300);
    seeds.push_back (FuzzSupport::bytesOf (first));
    return seeds;
}

VELIMORA_FUZZ_TARGET (stylized_color_layer)
{
    SxPropertySet set;
    FuzzSupport::readSet (set, data, size);

    StylizedColorEffect layer;
    layer.loadSettings (set, {});
    layer.buildFillMask (width, height);
    SxImageRgbaBytes image (width, height);
    image.fill (packColor (255, 128, 60, 200));
    applyCustomPalette (image, layer.palette, layer.strength);
    SxPropertySet again;
    layer.saveSettings (again, {});
    return 0;
}
