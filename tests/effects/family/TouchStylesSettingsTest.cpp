/*
 * Checks the settings side of three brush styles without painting a picture: each test makes a
 * layer, sets or randomises fields, then loads its sheet, jitters colours or saves and reloads its
 * settings. Sheet values pass through one helper that collects the out-parameters, and colours are
 * compared as hue and lightness bytes. The fixture seeds the system generator before each test,
 * and the jitter test also seeds the image generator for each table row, so counts and bounds over
 * many random draws repeat from run to run. The last two tests run one check over the whole table
 * of kinds, using a downcast for the fields that a single style adds.
 */
#include "effects/family/BokehImpastoEffect.h"
#include "effects/family/PetalStrokeEffect.h"
#include "effects/family/PointillismD.h"
#include "imaging/colour/HslConversion.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"

#include "effects/family/support/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace StrokeRenderSupport;
using namespace StyleTestSupport;

// The settings of the touch styles built on Macchia (Pointillism, Bokeh Impasto, Petal Stroke): their
// atlases and factors on the built pack, Pointillism's colour jitter, the pinned shadow tuning, the
// stroke direction, and their stored keys.
namespace
{
    constexpr float pi = 3.14159265f;

    // The name must equal what the layer's getClassName returns, because the save-load-save helper
    // compares the two. Each call of make gives a new layer, so that helper reloads into a
    // different object from the one it saved.
    const StyleKind<Macchia> kinds[] = {
        { "PointillismD", [] { return std::make_unique<PointillismD>(); } },
        { "BokehImpastoEffect", [] { return std::make_unique<BokehImpastoEffect>(); } },
        { "PetalStrokeEffect", [] { return std::make_unique<PetalStrokeEffect>(); } },
    };

    // What one sheet load reports. The starting values are ones no test here expects, so a
    // parameter that the load leaves unwritten fails its check: soften and dampen start at 7
    // because their expected value is 0, which a zero start would satisfy by accident.
    struct Sheet
    {
        float amount = -1.0f, size = -1.0f, bristle = -1.0f;
        int soften = 7, dampen = 7;
        juce::String index;
        bool loaded = false;
    };

    Sheet loadSheet (Macchia& layer)
    {
        Sheet s;
        // The arguments are positional and several share a type, so amount, size and bristle must
        // stay in this order, as must soften and dampen. The returned handle is tested and dropped
        // within the statement; the tests look at the reported values and not at the sheet itself.
        s.loaded = layer.loadBrushSheet (s.amount, s.size, s.bristle, s.index, RenderContext(), s.soften, s.dampen).get() != nullptr;
        return s;
    }

    // Hue (0..255 around) and lightness of a colour, in the byte HSL form the jitter shifts through.
    struct Hsl { int hue, lightness; };
    // Converts in place on a copy of the colour's four bytes, using memcpy so that no pointer of
    // another type reads the packed value. Byte 0 is alpha, followed by hue, lightness and
    // saturation, the order fromHsl fills in; saturation is dropped because no check needs it.
    Hsl hslOf (PackedColor c)
    {
        uint8_t bytes[4];
        std::memcpy (bytes, &c, 4);
        rgbToHslBytes (bytes);
        return { bytes[1], bytes[2] };
    }

    // The way back from hslOf, with full alpha. The casts keep just the low eight bits, so callers
    // must pass values from 0 to 255; a hue of 260 would turn into 4.
    PackedColor fromHsl (int hue, int lightness, int saturation)
    {
        uint8_t bytes[4] = { 255, (uint8_t) hue, (uint8_t) lightness, (uint8_t) saturation };
        hslToRgbBytes (bytes);
        PackedColor c;
        std::memcpy (&c, bytes, 4);
        return c;
    }

    // Distance between two hues the short way round a circle of 255 steps. For 250 and 5 the plain
    // difference is 245, and min (245, 10) gives 10. Hues 0 and 255 come out as equal, because the
    // difference wraps to 0.
    int hueStep (int a, int b)
    {
        const int d = std::abs (a - b) % 255;
        return std::min (d, 255 - d);
    }
}

using TouchStyles = SeededStyleTest<61>;

//==============================================================================================
// Pointillism.

TEST_F (TouchStyles, PointillismAtlasPerBrushStyle)
{
    PointillismD layer;
    struct Case { int style; const char* atlas; float size; float k1; };
    // Styles 2 and 3 share an atlas and differ in scale: style 3 has 1.5 times the sheet size
    // (0.225 against 0.15) and a larger k1. Styles 7 and -2 lie outside the list and must fall
    // back to the first atlas with the plain factors.
    for (const auto& c : { Case { 0, "Pointillism-1", 0.15f, 0.5f }, Case { 1, "Pointillism-2", 0.15f, 0.5f },
                           Case { 2, "Pointillism-3", 0.15f, 0.5f }, Case { 3, "Pointillism-3", 0.225f, 0.625f },
                           Case { 7, "Pointillism-1", 0.15f, 0.5f }, Case { -2, "Pointillism-1", 0.15f, 0.5f } })
    {
        SCOPED_TRACE (c.style);
        layer.getSettings().brushStyle = c.style;
        // Far from 0 so that a size factor would show: growth like that of the Petal Stroke sheet,
        // 1 + 0.5 x 0.8 = 1.4, would turn 0.15 into 0.21.
        layer.getSettings().mBrushSize = 0.8f;   // no Macchia size factor here
        const auto sheet = loadSheet (layer);
        ASSERT_TRUE (sheet.loaded);
        EXPECT_TRUE (sheet.index.contains (juce::String (c.atlas) + "_1"));
        EXPECT_FLOAT_EQ (sheet.amount, 4.5f);
        EXPECT_FLOAT_EQ (sheet.size, c.size);
        EXPECT_EQ (sheet.soften, 0);
        // The fallback applies to the load alone. If it wrote the substitute back, 7 would become
        // another style just by loading the sheet.
        EXPECT_EQ (layer.getSettings().brushStyle, c.style) << "the style is kept";
        EXPECT_FLOAT_EQ (layer.canvasNormalStrength, 3.0f);
        const auto k = layer.getDabSizeFactors();
        EXPECT_FLOAT_EQ (k.k0, 0.5f);
        EXPECT_FLOAT_EQ (k.k1, c.k1);
        // The normal atlas belongs to the chosen atlas and matches it in size.
        auto normals = layer.loadNormalAtlas();
        auto colour = loadResourceRgba ("Pointillism_Brushes", c.atlas);
        ASSERT_TRUE (normals.get() != nullptr && colour.get() != nullptr);
        EXPECT_EQ (normals->getWidth(), colour->getWidth());
        EXPECT_EQ (normals->getHeight(), colour->getHeight());
    }
    // The count goes by brush style, 0 to 3, not by distinct atlas: the table above names three.
    EXPECT_EQ (layer.getBrushAtlasCount(), 4);
    EXPECT_EQ (layer.getMultiBrushSizeMin(), 5.0f);
    EXPECT_EQ (layer.getMultiBrushSizeMax(), 35.0f);
    EXPECT_EQ (layer.getPreviewScale(), 1.5f);
    EXPECT_FALSE (layer.usesPaintDetail());
    EXPECT_FALSE (layer.usesWetPaint());
    EXPECT_FALSE (layer.usesGlossAndShadow());
    EXPECT_FALSE (layer.usesFollowContours());
}

// The jitter with a seeded stroke generator, over a spread of colours and positions: style 0 leaves
// the colours at Color Variation 0; styles 1 to 3 still shift them, a little (w = 0.15); at 0.5 the
// shifts are larger and some touches are darker than any plain shift makes them; a style out of the
// list changes nothing.
TEST_F (TouchStyles, PointillismJitterPerStyleAndColourVariation)
{
    // A hue range of 0.35 fits both kinds of row for styles 1 to 3: 0.35 x 0.15 x 1.2 = 0.063
    // gives 6 hue bytes, and 0.35 x 0.5 x 1.2 = 0.21 gives 21. In 26 + 115, the first part is the
    // plain darkening shift and the second the extra drop of the dark touches. Darker and lighter
    // have separate bounds because the shift is lopsided for these styles.
    struct Case { int style; float shift; bool changes; int maxHue; int maxDarker; int maxLighter; };
    // Bounds from the amounts: hue bytes trunc(a x 100), lightness bytes trunc(a x 255), a = range x w x 1.2.
    for (const auto& c : { Case { 0, 0.0f, false, 0, 0, 0 }, Case { 0, 0.5f, true, 28, 45, 45 },
                           Case { 1, 0.0f, true, 6, 7, 12 }, Case { 2, 0.0f, true, 6, 7, 12 }, Case { 3, 0.0f, true, 6, 7, 12 },
                           Case { 1, 0.5f, true, 21, 26 + 115, 44 }, Case { 3, 0.5f, true, 21, 26 + 115, 44 },
                           Case { 7, 0.5f, false, 0, 0, 0 } })
    {
        SCOPED_TRACE (juce::String (c.style) + " at " + juce::String (c.shift));
        PointillismD layer;
        layer.getSettings().brushStyle = c.style;
        layer.getSettings().strokeColorShift = c.shift;
        // Seeded inside the loop so that every row starts from the same sequence; adding or moving
        // a row leaves the draws of the others as they were.
        seedImageRandom (1234);
        int changed = 0, largestHue = 0, largestDarker = 0, largestLighter = 0, darkTouches = 0;
        // Enough for the hue step of 37 to reach all 255 hues at least twice, since 37 and 255
        // share no factor. The limits below scale with it: n / 2 is 300 and n / 20 is 30.
        const int n = 600;
        for (int i = 0; i < n; ++i)
        {
            // Saturated mid colours all round the circle: their hue is well defined and their lightness
            // away from the ends of the scale, where shifts clamp.
            const PackedColor before = fromHsl ((i * 37) % 255, 90 + (i * 53) % 70, 210);
            PackedColor after = before;
            // Changes the colour in place. The second argument is the position in the pass, from 0
            // up to 599/600, so it stays below 1; the darkening depends on it.
            layer.jitterDabColor (after, (float) i / (float) n, 0);
            changed += after != before ? 1 : 0;
            const auto a = hslOf (before), b = hslOf (after);
            if (a.lightness - b.lightness <= 30)   // near black the hue is lost
                largestHue = std::max (largestHue, hueStep (a.hue, b.hue));
            largestDarker = std::max (largestDarker, a.lightness - b.lightness);
            largestLighter = std::max (largestLighter, b.lightness - a.lightness);
            // Above 30 a drop cannot be a plain shift for styles 1 to 3, whose bound is 26 plus 2
            // for rounding, so it counts as a dark touch. Style 0 can fall by 45 through plain
            // shifts, which is why the count is not checked for it.
            darkTouches += a.lightness - b.lightness > 30 ? 1 : 0;
        }
        // Compared as whole packed colours, so not even a rounding step is allowed here. The
        // continue is needed as well: the lower bounds further down ask for more than 0 and would
        // fail on an unchanged row.
        if (! c.changes)
        {
            EXPECT_EQ (changed, 0);
            continue;
        }
        EXPECT_GT (changed, n / 2);
        EXPECT_LE (largestHue, c.maxHue + 2);   // the HSL round trip moves the hue by a unit or two
        EXPECT_LE (largestDarker, c.maxDarker + 2);
        EXPECT_LE (largestLighter, c.maxLighter + 2);
        // Guards against a jitter that is far too weak, which the upper bounds would let through.
        // With integer division the hue must move by more than 2, 7 or 9 units for bounds of 6, 21
        // and 28.
        EXPECT_GT (largestHue, c.maxHue / 3);
        if (c.style != 0 && c.shift > 0.0f)
        {
            // Only late touches of the pass darken: a few, never most.
            EXPECT_GT (darkTouches, 0);
            EXPECT_LT (darkTouches, n / 20);
        }
    }
}

TEST_F (TouchStyles, PointillismRandomisationIsItsOwn)
{
    PointillismD layer;
    int styles[4] = {};
    for (int i = 0; i < 400; ++i)
    {
        layer.randomizeSettings();
        const auto& s = layer.getSettings();
        // These two are ASSERTs because the style indexes the four counters next; a value outside
        // 0 to 3 has to end the test before that write.
        ASSERT_GE (s.brushStyle, 0);
        ASSERT_LE (s.brushStyle, 3);
        ++styles[s.brushStyle];
        EXPECT_GE (s.strokeColorShift, 0.3f);
        EXPECT_LE (s.strokeColorShift, 0.9f);
        EXPECT_GE (s.mBrushSize, 0.25f);
        EXPECT_LE (s.mBrushSize, 0.8f);
        EXPECT_LE (s.saturation, 0.35f);
        EXPECT_EQ (s.spill, 0.0f);
        EXPECT_EQ (s.strokeFillStyle, 0);
        EXPECT_EQ (layer.getMacchiaSettings().paintGloss, 0.0f);
    }
    // An even draw puts about 100 of the 400 in each style, with a spread of about 9, so a floor
    // of 60 leaves room for chance yet catches a style that is rarely picked.
    for (int count : styles)
        EXPECT_GT (count, 60);
}

//==============================================================================================
// Bokeh Impasto.

TEST_F (TouchStyles, BokehPinsItsShadowTuningEverywhere)
{
    BokehImpastoEffect layer;
    auto set = savedSettings (layer);
    // Both values differ from the pinned 1 and 0, so a loader that took them from the file would
    // be caught.
    set.setFloat ("castShadowRelief", 0.2f);
    set.setFloat ("castShadowAO", 0.7f);
    BokehImpastoEffect loaded;
    loaded.loadSettings (set, SaveOptions());
    const auto& m = loaded.getMacchiaSettings();
    EXPECT_EQ (m.castShadowSoftness, 1.0f);
    EXPECT_EQ (m.castShadowRelief, 1.0f);
    EXPECT_EQ (m.castShadowAO, 0.0f);
    EXPECT_EQ (m.castShadowCrown, 0.0f);

    // Even values set behind its back are saved pinned.
    loaded.getMacchiaSettings().castShadowRelief = 0.3f;
    loaded.getMacchiaSettings().castShadowCrown = 0.6f;
    // Here the values were changed after loading, so the pinning done on load cannot account for
    // the result; saving has to write the pinned values itself.
    const auto again = savedSettings (loaded);
    const char* keys[] = { "castShadowSoftness", "castShadowRelief", "castShadowAO", "castShadowCrown" };
    const float values[] = { 1.0f, 1.0f, 0.0f, 0.0f };
    // The default of -1 matches none of the expected values, so a key missing from the saved set
    // fails too.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (again.getFloatValue (keys[i], -1.0f), values[i]) << keys[i];
    EXPECT_FALSE (again.containsKey ("wetness"));
    EXPECT_FALSE (again.containsKey ("followContours"));
}

TEST_F (TouchStyles, BokehPaintsCircularDabsWhateverTheStyle)
{
    BokehImpastoEffect layer;
    for (int style : { 0, 1, 4, 9, -1 })
    {
        SCOPED_TRACE (style);
        layer.getSettings().brushStyle = style;
        const auto sheet = loadSheet (layer);
        ASSERT_TRUE (sheet.loaded);
        EXPECT_TRUE (sheet.index.contains ("CircularDabs-1_1"));
        EXPECT_FLOAT_EQ (sheet.amount, 1.5f);
        EXPECT_FLOAT_EQ (sheet.size, 1.25f);
        EXPECT_FLOAT_EQ (sheet.bristle, 0.5f);
        EXPECT_EQ (sheet.dampen, 0);
    }
    EXPECT_TRUE (layer.loadNormalAtlas().get() != nullptr);
    EXPECT_EQ (layer.getBrushAtlasCount(), 1);
    EXPECT_EQ (layer.getGlossShininess(), 10.0f);
    EXPECT_TRUE (layer.usesGlossAndShadow());
}

TEST_F (TouchStyles, BokehResetAndRandomisation)
{
    BokehImpastoEffect layer;
    layer.resetSettings();
    EXPECT_FLOAT_EQ (layer.getMacchiaSettings().paintGloss, 0.3f);
    EXPECT_FLOAT_EQ (layer.getMacchiaSettings().castShadowStrength, 0.5f);
    EXPECT_FLOAT_EQ (layer.getSettings().bristleStrength, 0.35f);
    // Randomising must respect what the style fixes: spill and wetness stay at 0 and the shadow
    // relief stays at its pinned 1, while bristle strength and gloss vary within their limits.
    for (int i = 0; i < 100; ++i)
    {
        layer.randomizeSettings();
        EXPECT_GE (layer.getSettings().bristleStrength, 0.2f);
        EXPECT_LE (layer.getSettings().bristleStrength, 0.5f);
        EXPECT_EQ (layer.getSettings().spill, 0.0f);
        EXPECT_EQ (layer.getMacchiaSettings().wetness, 0.0f);
        EXPECT_EQ (layer.getMacchiaSettings().castShadowRelief, 1.0f);
        EXPECT_GE (layer.getMacchiaSettings().paintGloss, 0.15f);
    }
}

//==============================================================================================
// Petal Stroke.

TEST_F (TouchStyles, PetalDirectionKeysAndTheirDefaults)
{
    PetalStrokeEffect layer;
    layer.strokeDirectionStyle = PetalStrokeEffect::directional;
    layer.direction = 2.5f;
    auto set = savedSettings (layer);
    EXPECT_EQ (set.getIntValue ("strokeDirectionStyle", -1), 1);
    EXPECT_FLOAT_EQ (set.getFloatValue ("direction", -1.0f), 2.5f);
    const auto& keys = set.getAllProperties().getAllKeys();
    // The style's own two keys come last and in this order, after those it shares with its base; a
    // new key saved behind them would break these checks.
    EXPECT_EQ (keys[keys.size() - 2], "strokeDirectionStyle");
    EXPECT_EQ (keys[keys.size() - 1], "direction");

    // Stands for a file that lacks both keys. The default on loading differs from the reset value,
    // which the sheet and reset test below expects to be pi / 2, so the two must not be merged.
    set.removeValue ("direction");
    set.removeValue ("strokeDirectionStyle");
    PetalStrokeEffect loaded;
    loaded.loadSettings (set, SaveOptions());
    EXPECT_EQ (loaded.direction, 0.0f) << "a file without a direction loads 0, not pi/2";
    EXPECT_EQ (loaded.strokeDirectionStyle, PetalStrokeEffect::dynamic);
}

TEST_F (TouchStyles, PetalDirectionalTurnsEveryDabDynamicFollowsTheFlow)
{
    PetalStrokeEffect layer;
    layer.direction = 0.8f;
    for (float flow : { 0.0f, 1.3f, -2.0f })
    {
        layer.strokeDirectionStyle = PetalStrokeEffect::directional;
        // Exact comparison holds because the angle is handed through without arithmetic: the
        // layer's own direction in one mode, the flow angle in the other. No flow value equals
        // 0.8, so mixing up the modes shows at each step.
        EXPECT_EQ (layer.adjustStrokeAngle (flow), 0.8f);
        layer.strokeDirectionStyle = PetalStrokeEffect::dynamic;
        EXPECT_EQ (layer.adjustStrokeAngle (flow), flow);
    }
}

TEST_F (TouchStyles, PetalRandomisationHalfDirectional)
{
    PetalStrokeEffect layer;
    int directional = 0;
    for (int i = 0; i < 1000; ++i)
    {
        // Read before the draw, because the direction carries over from one round to the next and
        // a dynamic draw must leave it as it was.
        const float before = layer.direction;
        layer.randomizeSettings();
        if (layer.strokeDirectionStyle == PetalStrokeEffect::directional)
        {
            ++directional;
            EXPECT_GE (layer.direction, 0.0f);
            EXPECT_LT (layer.direction, 2.0f * pi);
        }
        else
        {
            EXPECT_EQ (layer.direction, before) << "a Dynamic draw keeps the direction";
        }
        EXPECT_GE (layer.getSettings().saturation, 0.3f);
        EXPECT_LE (layer.getSettings().saturation, 0.95f);
        EXPECT_GE (layer.getSettings().bristleStrength, 0.3f);
        EXPECT_LE (layer.getSettings().bristleStrength, 0.65f);
        EXPECT_EQ (layer.getMacchiaSettings().castShadowAO, 0.0f);
    }
    // With even odds about 500 of 1000 are directional, with a spread of about 16, so the limits
    // lie more than four spreads away on both sides.
    EXPECT_GT (directional, 430);
    EXPECT_LT (directional, 570);
}

TEST_F (TouchStyles, PetalSheetSizeFollowsStrokeSizeAndResetValues)
{
    PetalStrokeEffect layer;
    struct Case { float m, factor; };
    // The factor is 0.45 x (1 + 0.5 x m): 0.45 at 0, 0.675 at 1, and 0.45 x 1.2 = 0.54 at 0.4. The
    // middle value shows that the growth is linear between the ends.
    for (const auto& c : { Case { 0.0f, 0.45f }, Case { 1.0f, 0.675f }, Case { 0.4f, 0.54f } })
    {
        layer.getSettings().mBrushSize = c.m;
        const auto sheet = loadSheet (layer);
        ASSERT_TRUE (sheet.loaded);
        EXPECT_FLOAT_EQ (sheet.size, c.factor) << c.m;
        EXPECT_FLOAT_EQ (sheet.amount, 1.4142135f);
        EXPECT_FLOAT_EQ (sheet.bristle, 0.55f);
        EXPECT_TRUE (sheet.index.contains ("PetalStroke-1_1"));
    }
    // Moved away from the reset values first, so that the checks below show the reset writing both
    // fields.
    layer.strokeDirectionStyle = PetalStrokeEffect::directional;
    layer.direction = 0.2f;
    layer.resetSettings();
    EXPECT_EQ (layer.strokeDirectionStyle, PetalStrokeEffect::dynamic);
    EXPECT_FLOAT_EQ (layer.direction, pi / 2.0f);
    EXPECT_FLOAT_EQ (layer.getSettings().bristleStrength, 0.4f);
    EXPECT_FLOAT_EQ (layer.getMacchiaSettings().paintGloss, 0.25f);
    EXPECT_FLOAT_EQ (layer.getMacchiaSettings().castShadowStrength, 0.55f);
    EXPECT_EQ (layer.getMacchiaSettings().castShadowSoftness, 1.0f);
    EXPECT_EQ (layer.getGlossShininess(), 12.0f);
}

//==============================================================================================
// All three.

TEST_F (TouchStyles, SaveLoadSaveIsIdentical)
{
    // The change runs after the layer is randomised and before its first save, so these fixed
    // values overwrite the random ones and reach the stored text. Setting the direction mode and
    // angle makes the Petal Stroke keys carry values other than their load defaults.
    expectSaveLoadSaveIdentical (kinds, [] (Macchia& layer) {
        layer.getMacchiaSettings().paintGloss = 0.33f;
        if (auto* petal = dynamic_cast<PetalStrokeEffect*> (&layer))
        {
            petal->strokeDirectionStyle = PetalStrokeEffect::directional;
            petal->direction = 4.25f;
        }
    });
}

TEST_F (TouchStyles, DamagedValuesLoadFinite)
{
    forEachDamagedLoad (kinds, { "nan", "1e30", "-inf", "petals", "" }, [] (Macchia& layer) {
        const auto& m = layer.getMacchiaSettings();
        const auto& s = layer.getSettings();
        for (float v : { m.paintGloss, m.castShadowStrength, m.castShadowRelief, s.mBrushSize, s.strokeColorShift })
            EXPECT_TRUE (std::isfinite (v));
        // Null for the other two kinds, which have no direction to check.
        if (auto* petal = dynamic_cast<PetalStrokeEffect*> (&layer))
        {
            EXPECT_TRUE (std::isfinite (petal->direction));
        }
        // The sheet of whatever style the file left loads.
        EXPECT_TRUE (loadSheet (layer).loaded);
    });
}
