#include "effects/family/detail/MacchiaDetailEffect.h"
#include "effects/family/detail/OilContoursEffect.h"
#include "effects/family/detail/OilDetailEffect.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"

#include "effects/stroke/support/StrokeRenderSupport.h"

#include "support/LayerSettingsText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace StrokeRenderSupport;

// The fine-detail layers: their detail bounds and pins on every path, their random defaults, their
// atlas factors and their stored keys.
namespace
{
    // A set with values outside the detail bounds and "wrong" values for every pinned key.
    SxPropertySet wildSet (const Layer& from, float brushSize, float bristleDepth)
    {
        auto set = savedSettings (from);
        set.setFloat ("mBrushSize", brushSize);
        set.setFloat ("bristleDepth", bristleDepth);
        set.setFloat ("saturation", 0.8f);
        set.setFloat ("spill", 0.4f);
        set.setFloat ("wetness", 0.9f);
        set.setFloat ("blendAcross", 0.8f);
        set.setFloat ("reliefFusion", 0.6f);
        set.setFloat ("bristleStrength", 0.9f);
        set.setFloat ("strokeColorShift", 0.7f);
        set.setFloat ("brushThickness", 0.2f);
        set.setInt ("brushStyle", 3);
        set.setFloat ("paintDetail", 0.5f);
        set.setFloat ("extraPaintDetail", 0.5f);
        set.setFloat ("overlayStrength", 0.5f);
        set.setFloat ("paintGloss", 0.9f);
        set.setFloat ("castShadowStrength", 0.9f);
        set.setInt ("strokeFillStyle", 0);
        set.setInt ("conformToMask", 1);
        return set;
    }

    // What differs between the fine-detail kinds; every table below runs over all of them.
    struct Kind
    {
        const char* className;
        const char* displayName;
        std::function<std::unique_ptr<Macchia>()> create;
        float minSize, maxSize, insideSize;      // the detail range and a size inside it
        float newMinSize, newMaxSize;            // the range new layers draw their size from
        float bristleStrength;                   // saved from the wild set's 0.9 (-1: kept as loaded)
        std::vector<std::pair<const char*, float>> ownPins;
        std::vector<const char*> absentKeys;
        float depthFactor;
    };

    const std::vector<Kind>& kinds()
    {
        static const std::vector<Kind> all {
            { "MacchiaDetailEffect", "Macchia Detail", [] { return std::make_unique<MacchiaDetailEffect>(); },
              0.0f, 0.08f, 0.05f, 0.025f, 0.06f, 0.35f, { { "wetness", 0.1f } }, { "blendAcross", "reliefFusion" }, 0.375f },
            { "OilDetailEffect", "Oil Detail", [] { return std::make_unique<OilDetailEffect>(); },
              0.06f, 0.2f, 0.13f, 0.06f, 0.2f, 0.9f, { { "blendAcross", 0.0f }, { "reliefFusion", 0.2f } }, {}, 1.5f },
            // New layers draw from Oil Detail's range, reset and randomised ones from the wider own range.
            { "OilContoursEffect", "Oil Contours", [] { return std::make_unique<OilContoursEffect>(); },
              0.02f, 0.2f, 0.11f, 0.02f, 0.2f, 0.9f,
              { { "blendAcross", 0.0f }, { "reliefFusion", 0.2f }, { "strokeFillStyle", 2.0f }, { "conformToMask", 0.0f },
                { "oilContourRendererVersion", 3.0f } }, {}, 1.5f },
        };
        return all;
    }
}

class FineDetail : public StrokeRenderTest
{
protected:
    void SetUp() override
    {
        StrokeRenderTest::SetUp();
        seedSystemRandom (60);
    }
};

// Out-of-range sizes and depths load clamped, every pinned key saves its pinned value.
TEST_F (FineDetail, EnforcementTable)
{
    struct Case { float size, depth; bool sizeInside; float wantDepth; };
    for (const auto& kind : kinds())
        for (const auto& c : { Case { 0.5f, -0.2f, false, 0.0f }, Case { -1.0f, 3.0f, false, 1.0f },
                               Case { -2.0f, 0.4f, true, 0.4f } })
        {
            const float size = c.sizeInside ? kind.insideSize : c.size;
            const float wantSize = c.sizeInside ? kind.insideSize : (size > kind.maxSize ? kind.maxSize : kind.minSize);
            SCOPED_TRACE (juce::String (kind.className) + " " + juce::String (size) + " " + juce::String (c.depth));
            auto layer = kind.create();
            layer->loadSettings (wildSet (*layer, size, c.depth), SaveOptions());
            const auto out = savedSettings (*layer);
            EXPECT_FLOAT_EQ (out.getFloatValue ("mBrushSize"), wantSize) << settingsText (out);
            EXPECT_FLOAT_EQ (out.getFloatValue ("bristleDepth"), c.wantDepth);
            EXPECT_FLOAT_EQ (out.getFloatValue ("saturation"), 0.15f);
            EXPECT_FLOAT_EQ (out.getFloatValue ("strokeColorShift"), 0.05f);
            EXPECT_FLOAT_EQ (out.getFloatValue ("spill"), 0.0f);
            EXPECT_FLOAT_EQ (out.getFloatValue ("bristleStrength"), kind.bristleStrength);
            EXPECT_FLOAT_EQ (out.getFloatValue ("brushThickness"), 0.65f);
            EXPECT_FLOAT_EQ (out.getFloatValue ("brushStyle"), 0.0f);
            EXPECT_FLOAT_EQ (out.getFloatValue ("paintDetail"), 0.0f);
            EXPECT_FLOAT_EQ (out.getFloatValue ("extraPaintDetail"), 0.0f);
            EXPECT_FLOAT_EQ (out.getFloatValue ("overlayStrength"), 0.0f);
            EXPECT_FLOAT_EQ (out.getFloatValue ("paintGloss"), 0.15f);
            EXPECT_FLOAT_EQ (out.getFloatValue ("castShadowStrength"), 0.15f);
            EXPECT_FLOAT_EQ (out.getFloatValue ("followContours", 0.0f), 0.0f);
            for (const auto& [key, value] : kind.ownPins)
                EXPECT_FLOAT_EQ (out.getFloatValue (key), value) << key;
            for (const char* key : kind.absentKeys)
                EXPECT_FALSE (out.containsKey (key)) << key;
        }
}

// Construction, reset and randomisation all land in the detail defaults, over 200 seeded layers.
TEST_F (FineDetail, DefaultsOverManyConstructions)
{
    const std::function<void (Macchia&)> paths[] = {
        [] (Macchia&) {},
        [] (Macchia& l) { l.resetSettings(); },
        [] (Macchia& l) { l.randomizeSettings(); },
    };
    for (const auto& kind : kinds())
        for (const auto& path : paths)
            for (int i = 0; i < 200; ++i)
            {
                SCOPED_TRACE (kind.className);
                auto layer = kind.create();
                path (*layer);
                const auto& s = layer->getSettings();
                ASSERT_GE (s.mBrushSize, kind.newMinSize);
                ASSERT_LE (s.mBrushSize, kind.newMaxSize);
                ASSERT_GE (s.bristleDepth, 0.12f);
                ASSERT_LE (s.bristleDepth, 0.25f);
                ASSERT_GE (layer->getOpacity(), 0.45f);
                ASSERT_LE (layer->getOpacity(), 0.6f);
                ASSERT_FLOAT_EQ (s.saturation, 0.15f);
                ASSERT_FLOAT_EQ (s.spill, 0.0f);
                ASSERT_FLOAT_EQ (layer->getMacchiaSettings().followContours, 0.0f);
                if (kind.bristleStrength == 0.35f)
                {
                    ASSERT_FLOAT_EQ (s.bristleStrength, 0.35f);
                }
                const auto out = savedSettings (*layer);
                for (const auto& [key, value] : kind.ownPins)
                    ASSERT_FLOAT_EQ (out.getFloatValue (key), value) << key;
            }
}

// The atlas loader's factors: Macchia's style-0 size 0.65 x 1.0 x 0.25 whatever the detail size, the
// amount as Macchia's; relief depth 0.375 x bristleDepth; the first pass 1.8 times the amount.
TEST_F (FineDetail, MacchiaDetailAtlasFactors)
{
    for (float size : { 0.0f, 0.04f, 0.08f })
    {
        SCOPED_TRACE (size);
        MacchiaDetailEffect layer;
        layer.getSettings().mBrushSize = size;
        layer.getSettings().brushStyle = 2;   // pinned back to 0 by the loader
        float amount = -1.0f, sizeFactor = -1.0f, bristle = -1.0f;
        int soften = 0, dampen = 0;
        juce::String index;
        const auto atlas = layer.loadBrushSheet (amount, sizeFactor, bristle, index, RenderContext(), soften, dampen);
        ASSERT_TRUE (atlas.get() != nullptr);
        EXPECT_NEAR (sizeFactor, 0.65f * 0.25f, 1e-6f);
        EXPECT_NEAR (amount, 0.75f, 1e-6f);
        EXPECT_EQ (layer.getSettings().brushStyle, 0);
        EXPECT_FLOAT_EQ (layer.getDepthStrengthFactor(), 0.375f);
        EXPECT_FLOAT_EQ (layer.getFoundationDensity(), 1.8f);
    }
}

// Save, load, save gives the same set; the class name and names are the layer's own.
TEST_F (FineDetail, RoundTrip)
{
    for (const auto& kind : kinds())
    {
        SCOPED_TRACE (kind.className);
        auto a = kind.create();
        const auto first = savedSettings (*a);
        auto b = kind.create();
        b->loadSettings (first, SaveOptions());
        EXPECT_EQ (settingsText (savedSettings (*b)), settingsText (first));
        EXPECT_EQ (a->getClassName(), juce::String (kind.className));
        EXPECT_EQ (a->getDisplayName(), juce::String (kind.displayName));
        EXPECT_EQ (a->getTypeName(), juce::String (kind.displayName));
        EXPECT_FLOAT_EQ (a->getDepthStrengthFactor(), kind.depthFactor);
        const auto copy = a->createInstance();
        ASSERT_NE (copy, nullptr);
        EXPECT_EQ (copy->getClassName(), juce::String (kind.className));
    }
}

// Oil Detail's atlas size factor falls from 0.354 to 0.33 over its detail range (0.354 below it); the
// loader multiplies Oil Fusion's size by it and brings the amount back to the palette knife's.
TEST_F (FineDetail, OilDetailAtlasFactors)
{
    struct Case { float size, factor; };
    for (const auto& c : { Case { 0.06f, 0.354f }, Case { 0.13f, 0.342f }, Case { 0.2f, 0.33f }, Case { 0.0f, 0.354f } })
    {
        SCOPED_TRACE (c.size);
        OilDetailEffect layer;
        layer.getSettings().mBrushSize = c.size;
        EXPECT_NEAR (layer.getDetailSizeFactor(), c.factor, 1e-5f);
    }

    OilDetailEffect detail;
    OilFusionEffect fusion;
    fusion.loadSettings (savedSettings (detail), SaveOptions());
    float amount[2], size[2], bristle[2];
    int soften = 0, dampen = 0;
    juce::String index;
    ASSERT_TRUE (detail.loadBrushSheet (amount[0], size[0], bristle[0], index, RenderContext(), soften, dampen).get() != nullptr);
    ASSERT_TRUE (fusion.loadBrushSheet (amount[1], size[1], bristle[1], index, RenderContext(), soften, dampen).get() != nullptr);
    EXPECT_NEAR (size[0] / size[1], detail.getDetailSizeFactor(), 1e-5f);
    EXPECT_NEAR (amount[0], amount[1] / OilFusionEffect::amountFactor, 1e-5f) << "the palette knife's amount";
}

// Short fixed chains; Follow Contours is pinned off, so chains never thin.
TEST_F (FineDetail, OilDetailChainParameters)
{
    OilDetailEffect layer;
    layer.getMacchiaSettings().tuneDepthFusion = 0.7f;
    const auto p = layer.getChainParameters();
    const float got[] = { p.lengthScale, p.lengthGrowth, p.widthGrowth, p.spacing, p.taper, p.edgeNormalizer, p.reserved7,
                          p.tipChangeChance, p.sideBlend, p.fieldInfluence, p.optionVariation, p.thinning, p.thinningReference };
    const float want[] = { 0.45f, 0.1625f, 0.1225f, 0.55f, 0.0f, 0.02f, 0.7f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f };
    for (int i = 0; i < 13; ++i)
        EXPECT_FLOAT_EQ (got[i], want[i]) << "element " << i;
}
