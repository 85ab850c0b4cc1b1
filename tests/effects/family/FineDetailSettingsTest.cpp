#include "effects/family/detail/MacchiaDetailEffect.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"

#include "effects/stroke/support/StrokeRenderSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace StrokeRenderSupport;

// The fine-detail layers: their detail bounds and pins on every path, their random defaults, their
// atlas factors and their stored keys.
namespace
{
    SxPropertySet saved (const Layer& layer)
    {
        SxPropertySet set;
        layer.saveSettings (set, SaveOptions());
        return set;
    }

    juce::String text (SxPropertySet set)
    {
        juce::String all;
        const auto& p = set.getAllProperties();
        for (int i = 0; i < p.size(); ++i)
            all << p.getAllKeys()[i] << "=" << p.getAllValues()[i] << "\n";
        return all;
    }

    // A set with values outside the detail bounds and "wrong" values for every pinned key.
    SxPropertySet wildSet (const Layer& from, float brushSize, float bristleDepth)
    {
        auto set = saved (from);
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
        return set;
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
TEST_F (FineDetail, MacchiaDetailEnforcementTable)
{
    struct Case { float size, depth, wantSize, wantDepth; };
    for (const auto& c : { Case { 0.5f, -0.2f, 0.08f, 0.0f }, Case { -1.0f, 3.0f, 0.0f, 1.0f },
                           Case { 0.05f, 0.4f, 0.05f, 0.4f } })
    {
        SCOPED_TRACE (juce::String (c.size) + " " + juce::String (c.depth));
        MacchiaDetailEffect layer;
        layer.loadSettings (wildSet (layer, c.size, c.depth), SaveOptions());
        const auto out = saved (layer);
        EXPECT_FLOAT_EQ (out.getFloatValue ("mBrushSize"), c.wantSize) << text (out);
        EXPECT_FLOAT_EQ (out.getFloatValue ("bristleDepth"), c.wantDepth);
        EXPECT_FLOAT_EQ (out.getFloatValue ("saturation"), 0.15f);
        EXPECT_FLOAT_EQ (out.getFloatValue ("strokeColorShift"), 0.05f);
        EXPECT_FLOAT_EQ (out.getFloatValue ("spill"), 0.0f);
        EXPECT_FLOAT_EQ (out.getFloatValue ("wetness"), 0.1f);
        EXPECT_FLOAT_EQ (out.getFloatValue ("bristleStrength"), 0.35f);
        EXPECT_FLOAT_EQ (out.getFloatValue ("brushThickness"), 0.65f);
        EXPECT_FLOAT_EQ (out.getFloatValue ("brushStyle"), 0.0f);
        EXPECT_FLOAT_EQ (out.getFloatValue ("paintDetail"), 0.0f);
        EXPECT_FLOAT_EQ (out.getFloatValue ("extraPaintDetail"), 0.0f);
        EXPECT_FLOAT_EQ (out.getFloatValue ("overlayStrength"), 0.0f);
        EXPECT_FLOAT_EQ (out.getFloatValue ("paintGloss"), 0.15f);
        EXPECT_FLOAT_EQ (out.getFloatValue ("castShadowStrength"), 0.15f);
        EXPECT_FALSE (out.containsKey ("blendAcross")) << "Macchia Detail has no fusion keys";
    }
}

// Construction, reset and randomisation all land in the detail defaults, over 200 seeded layers.
TEST_F (FineDetail, MacchiaDetailDefaultsOverManyConstructions)
{
    const std::function<void (MacchiaDetailEffect&)> paths[] = {
        [] (MacchiaDetailEffect&) {},
        [] (MacchiaDetailEffect& l) { l.resetSettings(); },
        [] (MacchiaDetailEffect& l) { l.randomizeSettings(); },
    };
    for (const auto& path : paths)
        for (int i = 0; i < 200; ++i)
        {
            MacchiaDetailEffect layer;
            path (layer);
            const auto& s = layer.getSettings();
            ASSERT_GE (s.mBrushSize, 0.025f);
            ASSERT_LE (s.mBrushSize, 0.06f);
            ASSERT_GE (s.bristleDepth, 0.12f);
            ASSERT_LE (s.bristleDepth, 0.25f);
            ASSERT_GE (layer.getOpacity(), 0.45f);
            ASSERT_LE (layer.getOpacity(), 0.6f);
            ASSERT_FLOAT_EQ (s.saturation, 0.15f);
            ASSERT_FLOAT_EQ (s.spill, 0.0f);
            ASSERT_FLOAT_EQ (s.bristleStrength, 0.35f);
            ASSERT_FLOAT_EQ (layer.getMacchiaSettings().wetness, 0.1f);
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
TEST_F (FineDetail, MacchiaDetailRoundTrip)
{
    MacchiaDetailEffect a;
    const auto first = saved (a);
    MacchiaDetailEffect b;
    b.loadSettings (first, SaveOptions());
    EXPECT_EQ (text (saved (b)), text (first));
    EXPECT_EQ (a.getClassName(), juce::String ("MacchiaDetailEffect"));
    EXPECT_EQ (a.getDisplayName(), juce::String ("Macchia Detail"));
    EXPECT_EQ (a.getTypeName(), juce::String ("Macchia Detail"));
    EXPECT_NE (dynamic_cast<MacchiaDetailEffect*> (a.createInstance().get()), nullptr);
}
