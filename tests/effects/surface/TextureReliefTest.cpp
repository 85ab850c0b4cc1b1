#include "effects/surface/AbrasionEffect.h"
#include "effects/surface/TextureReliefSubLayer.h"
#include "effects/surface/WearMask.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/lighting/SxLight.h"
#include "imaging/lighting/SxShading.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"

#include "support/LayerSettingsText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

// The texture relief layer's stored settings, reset and FX form, and the wear-mask generator (all on the
// CPU).
namespace
{
}

TEST (AbrasionEffect, StoredValuesLoadClampedWithTheirDefaults)
{
    seedSystemRandom (5);
    struct Case
    {
        const char* key;
        const char* value;
        std::function<double (const AbrasionEffect&)> read;
        double expected;
    };
    const std::vector<Case> cases = {
        { "mVariation", "0.25", [] (const AbrasionEffect& e) { return (double) e.wearSeed; }, 250.0 },
        { "textureStyle", "9", [] (const AbrasionEffect& e) { return (double) e.textureStyle; }, 5.0 },
        { "textureVariation", "1.7", [] (const AbrasionEffect& e) { return (double) e.textureVariation; }, 1.0 },
        { "rubThrough", "0.2", [] (const AbrasionEffect& e) { return (double) e.rubThrough; }, 1.0 },
        { "textureDepth", "nan", [] (const AbrasionEffect& e) { return (double) e.textureDepth; }, 0.35 },
        { "textureScale", "1e300", [] (const AbrasionEffect& e) { return (double) e.textureScale; }, 1.0 },
        { "textureReliefSeed", "garbage", [] (const AbrasionEffect& e) { return (double) e.textureReliefSeed; }, 0.0 },
        { "styleMode", "-4", [] (const AbrasionEffect& e) { return (double) e.styleMode; }, 0.0 },
        { "wearDepth", "", [] (const AbrasionEffect& e) { return (double) e.wearDepth; }, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        SxPropertySet set;
        set.setString (c.key, c.value);
        AbrasionEffect effect;
        effect.loadSettings (set, SaveOptions());
        EXPECT_NEAR (c.read (effect), c.expected, 1e-6);
    }
}

TEST (AbrasionEffect, SaveLoadSaveIsIdenticalAndResetRestoresTheLight)
{
    seedSystemRandom (6);
    AbrasionEffect first;
    first.styleMode = 1;
    first.textureStyle = 3;
    first.wearSeed = 4321;
    const auto once = savedSettings (first);
    AbrasionEffect second;
    second.loadSettings (once, SaveOptions());
    EXPECT_EQ (settingsText (savedSettings (second)), settingsText (once));
    EXPECT_EQ (second.wearSeed, 4321);

    auto& light = *second.getShading().lights.front();
    light.azimuth = 0.2f;
    light.lightStrength = 0.1f;
    second.resetSettings();
    EXPECT_EQ (second.styleMode, 0);
    EXPECT_FLOAT_EQ (second.rubThrough, 1.0f);
    EXPECT_FLOAT_EQ (light.azimuth, -0.375f);
    EXPECT_FLOAT_EQ (light.elevation, 0.5f);
    EXPECT_FLOAT_EQ (light.lightStrength, 0.7f);
    EXPECT_FLOAT_EQ (light.shadowStrength, 0.55f);
}

TEST (AbrasionEffect, RandomisationStaysInItsRanges)
{
    seedSystemRandom (7);
    AbrasionEffect effect;
    int worn = 0;
    for (int i = 0; i < 200; ++i)
    {
        effect.randomizeSettings();
        const auto& light = *effect.getShading().lights.front();
        EXPECT_TRUE (effect.textureStyle >= 0 && effect.textureStyle < AbrasionEffect::textureStyleCount);
        EXPECT_TRUE (effect.threshold >= 0.4f && effect.threshold <= 0.7f);
        EXPECT_TRUE (light.elevation >= 0.35f && light.elevation <= 0.8f);
        EXPECT_TRUE (light.azimuth >= -0.525f && light.azimuth <= -0.225f);
        EXPECT_TRUE (light.lightStrength >= 0.35f && light.lightStrength <= 1.0f);
        EXPECT_TRUE (light.shadowStrength >= 0.2f && light.shadowStrength <= 0.9f);
        worn += effect.wearDepth > 0.0f ? 1 : 0;
    }
    EXPECT_GT (worn, 20);
    EXPECT_LT (worn, 90) << "about a quarter of the layers are worn";
}

TEST (TextureReliefSubLayer, IsAlwaysTextureRelief)
{
    seedSystemRandom (8);
    TextureReliefSubLayer fx;
    EXPECT_EQ (fx.styleMode, 1);
    SxPropertySet set;
    set.setInt ("styleMode", 0);
    fx.loadSettings (set, SaveOptions());
    EXPECT_EQ (fx.styleMode, 1);
    fx.resetSettings();
    EXPECT_EQ (fx.styleMode, 1);
    for (int i = 0; i < 30; ++i)
    {
        fx.randomizeSettings();
        EXPECT_EQ (fx.styleMode, 1);
    }
    EXPECT_EQ (fx.getClassName(), "TextureReliefSubLayer");
    EXPECT_EQ (fx.getTypeName(), "Texture Relief FX");
}

TEST (WearMask, SeededPatchesOfTheAskedCoverage)
{
    const auto a = WearMask::generate (160, 120, 42, 0.4f);
    const auto b = WearMask::generate (160, 120, 42, 0.4f);
    const auto other = WearMask::generate (160, 120, 43, 0.4f);
    ASSERT_EQ (a->getWidth(), 160);
    EXPECT_EQ (std::memcmp (a->getData(), b->getData(), a->getPixelCount()), 0);
    EXPECT_NE (std::memcmp (a->getData(), other->getData(), a->getPixelCount()), 0);
    const auto worn = std::count_if (a->getData(), a->getData() + a->getPixelCount(), [] (uint8_t v) { return v > 127; });
    const double share = (double) worn / (double) a->getPixelCount();
    EXPECT_GT (share, 0.05);
    EXPECT_LT (share, 0.8);

    const auto none = WearMask::generate (64, 64, 42, 0.0f);
    EXPECT_TRUE (std::all_of (none->getData(), none->getData() + none->getPixelCount(), [] (uint8_t v) { return v == 0; }));
    EXPECT_TRUE (WearMask::generate (0, 10, 1, 0.5f)->isEmpty());
}

TEST (WearMask, ClipAtPercentile)
{
    // A ramp of 0..255 along x: the 85th percentile is about 216.
    SxImageAlphaByte ramp (256, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x)
            ramp.at (x, y) = (uint8_t) x;
    SxImageAlphaByte untouched (256, 16);
    std::memcpy (untouched.getData(), ramp.getData(), ramp.getPixelCount());
    EXPECT_EQ (WearMask::clipAtPercentile (ramp, 0.0f), 256);
    EXPECT_EQ (std::memcmp (untouched.getData(), ramp.getData(), ramp.getPixelCount()), 0);

    const int level = WearMask::clipAtPercentile (ramp, 0.4f);
    EXPECT_NEAR (level, 216, 4);
    EXPECT_EQ (*std::max_element (ramp.getData(), ramp.getData() + ramp.getPixelCount()), level);
    EXPECT_EQ (ramp.at (100, 3), 100);
}
