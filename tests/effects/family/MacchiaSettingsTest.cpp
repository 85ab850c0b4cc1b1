/*
 * Checks how Macchia's settings are saved, loaded, clamped, reset, randomised and shown as
 * sliders, without painting anything. Many tests build a layer with make, take its savedSettings,
 * alter some stored values, load them again and read the fields. The kinds differ only in the two
 * gate methods, which decide the keys that are written, whether wetness survives loading and
 * whether the shadow tuning is pinned. Key order matters too, because ownKeys finds Macchia's keys
 * by their place after an inherited one.
 */
#include "effects/family/Macchia.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/sliders/SxSliderBase.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include "effects/stroke/support/StrokeSettingsTest.h"
#include "support/LayerSettingsText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Macchia's settings over three kinds of the family: wet paint (Macchia itself), one that follows
// contours, and one with neither.
namespace
{
    // Closes the wet gate and opens the contour gate, which adds the chain keys to the saved set
    // and lets followContours count as chain strength.
    class FollowingMacchia : public Macchia
    {
    public:
        bool usesWetPaint() const override { return false; }
        bool usesFollowContours() const override { return true; }
    };

    // Closes only the wet gate; the contour gate is already closed in Macchia itself.
    class PlainMacchia : public Macchia
    {
    public:
        bool usesWetPaint() const override { return false; }
    };

    enum class Kind { wet, following, plain };

    std::unique_ptr<Macchia> make (Kind kind)
    {
        // There is no default branch, so a compiler can warn when a new Kind isn't handled. The
        // nullptr below is reached only by a value outside the enum.
        switch (kind)
        {
            case Kind::wet:       return std::make_unique<Macchia>();
            case Kind::following: return std::make_unique<FollowingMacchia>();
            case Kind::plain:     return std::make_unique<PlainMacchia>();
        }
        return nullptr;
    }

    const char* nameOf (Kind kind) { return kind == Kind::wet ? "wet" : kind == Kind::following ? "following" : "plain"; }

    // The keys written after Impressionism's last own key.
    juce::StringArray ownKeys (SxPropertySet set)
    {
        const auto& keys = set.getAllProperties().getAllKeys();
        juce::StringArray after;
        // Relies on the set keeping its keys in written order. If the marker key is missing,
        // indexOf gives -1 and the loop starts at 0, so all keys are returned and a comparison
        // with the expected list fails visibly.
        for (int i = keys.indexOf ("bristleCanvasStyle") + 1; i < keys.size(); ++i)
            after.add (keys[i]);
        return after;
    }

    const Kind kinds[] = { Kind::wet, Kind::following, Kind::plain };

    // Searches depth first below parent and doesn't test parent itself. A component that has the
    // name but isn't an SxSlider is no match, though its children are still searched.
    SxSlider* sliderIn (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* slider = dynamic_cast<SxSlider*> (child); slider != nullptr && child->getName() == name)
                return slider;
            if (auto* found = sliderIn (*child, name))
                return found;
        }
        return nullptr;
    }

    // The kit slider of that name in the page's rows (a pair sits inside a row component).
    SxSlider* sliderNamed (SxMainTabComponent& page, const juce::String& name)
    {
        for (auto* row : page.getLayoutController()->getControls())
        {
            // The row has to be tested here, since sliderIn looks only at what lies inside it.
            if (auto* slider = dynamic_cast<SxSlider*> (row); slider != nullptr && row->getName() == name)
                return slider;
            if (auto* found = sliderIn (*row, name))
                return found;
        }
        return nullptr;
    }
}

class MacchiaKeys : public StrokeSettingsTest
{
protected:
    void SetUp() override
    {
        StrokeSettingsTest::SetUp();
        // Whatever draws from JUCE's shared generator gets the same numbers on each run, so the
        // range and count checks don't change from run to run.
        juce::Random::getSystemRandom().setSeed (55);
    }
};

TEST_F (MacchiaKeys, OwnKeysFollowImpressionismsInOrderPerGate)
{
    const juce::StringArray shading { "randomizedFoundationDensity", "paintGloss", "castShadowStrength",
                                      "castShadowSoftness", "castShadowRelief", "castShadowAO", "castShadowCrown" };
    const juce::StringArray chain { "followContours", "tuneChainLength", "tuneChainWidth", "tuneChainStretch",
                                    "tuneChainSpacing", "tuneChainFusion", "tuneChainFlowGate", "tuneDepthFusion",
                                    "tuneChainVariety", "tuneChainRelief" };
    juce::StringArray wet (shading);
    // Wet kinds write wetness directly after the foundation density, not at the end. The chain
    // keys of a following kind come after all the shading keys.
    wet.insert (1, "wetness");
    juce::StringArray following (shading);
    following.addArray (chain);

    // StringArray equality compares order as well as content, so a key that is written in the
    // wrong place fails too.
    EXPECT_EQ (ownKeys (savedSettings (Macchia())), wet);
    EXPECT_EQ (ownKeys (savedSettings (FollowingMacchia())), following);
    EXPECT_EQ (ownKeys (savedSettings (PlainMacchia())), shading);
}

TEST_F (MacchiaKeys, FoundationDensityLoadsWithinOneToThree)
{
    struct Case { const char* stored; float expected; };
    // Numbers outside the range go to the nearer end, so 0.5 gives 1 and 7 gives 3. Values that
    // aren't finite and plain text end at 1, the lowest density.
    for (const auto& c : { Case { "0.5", 1.0f }, Case { "7", 3.0f }, Case { "2.5", 2.5f }, Case { "nan", 1.0f },
                           Case { "-inf", 1.0f }, Case { "dense", 1.0f } })
    {
        SCOPED_TRACE (c.stored);
        Macchia layer;
        // Starting from a complete saved set and replacing one value keeps the other keys valid,
        // so the result depends on this key alone.
        auto set = savedSettings (layer);
        set.setValue ("randomizedFoundationDensity", c.stored);
        layer.loadSettings (set, SaveOptions());
        EXPECT_FLOAT_EQ (layer.getMacchiaSettings().randomizedFoundationDensity, c.expected);
    }
    Macchia layer;
    // The setter keeps the same limits as loading: 0.2 is raised to 1 and 9 is cut to 3.
    const float given[] = { 2.5f, 0.2f, 9.0f }, stored[] = { 2.5f, 1.0f, 3.0f };
    for (size_t i = 0; i < std::size (given); ++i)
    {
        layer.setRandomizedFoundationDensity (given[i]);
        EXPECT_FLOAT_EQ (layer.getMacchiaSettings().randomizedFoundationDensity, stored[i]);
    }
}

TEST_F (MacchiaKeys, WetnessIsClampedAndOnlyWetKindsKeepIt)
{
    struct Case { Kind kind; const char* stored; float expected; };
    for (const auto& c : { Case { Kind::wet, "0.4", 0.4f }, Case { Kind::wet, "-1", 0.0f }, Case { Kind::wet, "2", 1.0f },
                           Case { Kind::wet, "1e30", 1.0f }, Case { Kind::plain, "0.4", 0.0f },
                           Case { Kind::following, "0.7", 0.0f } })
    {
        SCOPED_TRACE (juce::String (nameOf (c.kind)) + " " + c.stored);
        auto layer = make (c.kind);
        // Starts away from every expected value, so the 0 expected for the plain and following
        // kinds must come from loading and can't be a leftover default.
        layer->getMacchiaSettings().wetness = 0.9f;
        auto set = savedSettings (*layer);
        set.setValue ("wetness", c.stored);
        layer->loadSettings (set, SaveOptions());
        EXPECT_FLOAT_EQ (layer->getMacchiaSettings().wetness, c.expected);
    }
}

// The seven write-only chain keys always hold their fixed values; wet kinds pin the shadow tuning to
// 1, 1, 0, 0 whatever the file holds, the others keep it.
TEST_F (MacchiaKeys, FixedChainKeysAndPinnedShadowTuning)
{
    FollowingMacchia following;
    auto& m = following.getMacchiaSettings();
    // None of these seven fields holds its fixed value, so a save that wrote the fields would be
    // caught. tuneChainFusion is the counterexample: its 0.3 must reach the file.
    m.tuneChainLength = m.tuneChainWidth = m.tuneChainStretch = m.tuneChainSpacing = 0.9f;
    m.tuneChainFlowGate = 0.7f;
    m.tuneChainVariety = m.tuneChainRelief = 0.1f;
    m.tuneChainFusion = 0.3f;
    const auto set = savedSettings (following);
    const char* fixedKeys[] = { "tuneChainLength", "tuneChainWidth", "tuneChainStretch", "tuneChainSpacing",
                                "tuneChainFlowGate", "tuneChainVariety", "tuneChainRelief" };
    const float fixedValues[] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f, 1.0f };
    // The fallback of -1 is none of the expected values, so a missing key fails as well.
    for (size_t i = 0; i < std::size (fixedKeys); ++i)
        EXPECT_FLOAT_EQ (set.getFloatValue (fixedKeys[i], -1.0f), fixedValues[i]) << fixedKeys[i];
    EXPECT_FLOAT_EQ (set.getFloatValue ("tuneChainFusion", -1.0f), 0.3f);

    for (Kind kind : kinds)
    {
        SCOPED_TRACE (nameOf (kind));
        auto layer = make (kind);
        auto stored = savedSettings (*layer);
        for (const char* key : { "castShadowSoftness", "castShadowRelief", "castShadowAO", "castShadowCrown" })
            stored.setFloat (key, 0.2f);
        // 0.8 differs from all three fixed values, 0.5, 0 and 1, so a key that was read back would
        // show in the checks below.
        for (const char* key : fixedKeys)
            stored.setFloat (key, 0.8f);
        layer->loadSettings (stored, SaveOptions());
        const auto& s = layer->getMacchiaSettings();
        const bool wet = kind == Kind::wet;
        EXPECT_FLOAT_EQ (s.castShadowSoftness, wet ? 1.0f : 0.2f);
        EXPECT_FLOAT_EQ (s.castShadowRelief, wet ? 1.0f : 0.2f);
        EXPECT_FLOAT_EQ (s.castShadowAO, wet ? 0.0f : 0.2f);
        EXPECT_FLOAT_EQ (s.castShadowCrown, wet ? 0.0f : 0.2f);
        // One field stands for each fixed value: 0.5, 0 and 1.
        EXPECT_FLOAT_EQ (s.tuneChainLength, 0.5f);
        EXPECT_FLOAT_EQ (s.tuneChainFlowGate, 0.0f);
        EXPECT_FLOAT_EQ (s.tuneChainRelief, 1.0f);
    }
}

TEST_F (MacchiaKeys, SaveLoadSaveIsIdentical)
{
    for (Kind kind : kinds)
    {
        SCOPED_TRACE (nameOf (kind));
        auto first = make (kind);
        first->getMacchiaSettings().wetness = 0.45f;
        first->getMacchiaSettings().paintGloss = 0.33f;
        first->getMacchiaSettings().castShadowStrength = 0.41f;
        first->setRandomizedFoundationDensity (2.25f);
        const auto once = savedSettings (*first);
        auto second = make (kind);
        // The second layer starts from its defaults, so equal text means that every written value
        // came through loading and was saved again the same way. Kinds without wet paint don't
        // write wetness, so the 0.45 set above plays no part for them.
        EXPECT_EQ (settingsText (savedAfterLoading (*second, once)), settingsText (once));
        EXPECT_FLOAT_EQ (second->getMacchiaSettings().paintGloss, 0.33f);
        EXPECT_FLOAT_EQ (second->getMacchiaSettings().randomizedFoundationDensity, 2.25f);
    }
}

// Damaged values of every own key (not a number, out of range, text, missing) load as finite values.
TEST_F (MacchiaKeys, DamagedRowsLoadFiniteValues)
{
    for (Kind kind : kinds)
        for (const char* damage : { "nan", "1e30", "-1e30", "inf", "glossy", "" })
        {
            SCOPED_TRACE (juce::String (nameOf (kind)) + " [" + damage + "]");
            auto layer = make (kind);
            auto set = savedSettings (*layer);
            // The damaged keys are taken from the layer's own set, so each kind gets damage in
            // exactly the keys it writes.
            damageValues (set, ownKeys (set), damage);
            layer->loadSettings (set, SaveOptions());
            const auto& s = layer->getMacchiaSettings();
            // The list spans the fields of both gates and is checked for all kinds, including
            // fields whose key that kind doesn't write.
            for (float v : { s.randomizedFoundationDensity, s.wetness, s.paintGloss, s.castShadowStrength,
                             s.castShadowSoftness, s.castShadowRelief, s.castShadowAO, s.castShadowCrown, s.followContours,
                             s.tuneChainFusion, s.tuneDepthFusion })
                EXPECT_TRUE (std::isfinite (v));
            EXPECT_GE (s.randomizedFoundationDensity, 1.0f);
            EXPECT_LE (s.randomizedFoundationDensity, 3.0f);
            EXPECT_GE (s.wetness, 0.0f);
            EXPECT_LE (s.wetness, 1.0f);
        }
}

TEST_F (MacchiaKeys, ResetStartsDryWithoutGlossOrShadow)
{
    for (Kind kind : kinds)
    {
        SCOPED_TRACE (nameOf (kind));
        auto layer = make (kind);
        // The reference is taken before the reset and read after it, so resetSettings has to
        // change this same object in place.
        auto& s = layer->getMacchiaSettings();
        s.wetness = s.paintGloss = s.castShadowStrength = 0.6f;
        s.randomizedFoundationDensity = 2.0f;
        layer->resetSettings();
        EXPECT_EQ (s.wetness, 0.0f);
        EXPECT_EQ (s.paintGloss, 0.0f);
        EXPECT_EQ (s.castShadowStrength, 0.0f);
        EXPECT_EQ (s.randomizedFoundationDensity, 1.0f);
        // Wet kinds keep this value pinned at 0, as they do on loading; the others return to 0.5.
        EXPECT_FLOAT_EQ (s.castShadowAO, kind == Kind::wet ? 0.0f : 0.5f);
    }
}

// Over many draws: the inherited values in Macchia's ranges, gloss and shadow always set, wetness 0 or
// in 0.3..0.65 (and sometimes each), Brush Style never past 3.
TEST_F (MacchiaKeys, RandomisationStaysInRanges)
{
    Macchia layer;
    int wetCount = 0, dryCount = 0;
    for (int i = 0; i < 200; ++i)
    {
        layer.randomizeSettings();
        const auto& s = layer.getMacchiaSettings();
        const auto& b = layer.getSettings();
        EXPECT_GE (b.mBrushSize, 0.25f);
        EXPECT_LE (b.mBrushSize, 0.70f);
        EXPECT_LE (b.strokeColorShift, 0.5f);
        EXPECT_GE (b.bristleDepth, 0.35f);
        EXPECT_LE (b.bristleDepth, 0.90f);
        EXPECT_GE (b.brushStyle, 0);
        // Macchia has five brush atlases, styles 0 to 4, so the last one is left out of random
        // draws.
        EXPECT_LE (b.brushStyle, 3);
        EXPECT_GE (s.paintGloss, 0.15f);
        EXPECT_LE (s.paintGloss, 0.55f);
        EXPECT_GE (s.castShadowStrength, 0.25f);
        EXPECT_LE (s.castShadowStrength, 0.65f);
        // The foundation density isn't drawn at random: it must still be 1 after every draw.
        EXPECT_EQ (s.randomizedFoundationDensity, 1.0f);
        // A dry draw is exactly 0. A tiny wetness such as 0.01 counts as wet and then fails the
        // lower bound of 0.3.
        if (s.wetness == 0.0f)
            ++dryCount;
        else
        {
            ++wetCount;
            EXPECT_GE (s.wetness, 0.3f);
            EXPECT_LE (s.wetness, 0.65f);
        }
    }
    // The two counts add up to 200, so both checks together ask for 21 to 99 wet draws: wet paint
    // has to turn up, but in fewer than half of the draws.
    EXPECT_GT (wetCount, 20);
    EXPECT_GT (dryCount, 100);
}

TEST_F (MacchiaKeys, SizesAndPassAmountsFromTheSettings)
{
    Macchia layer;
    Impressionism plain;
    // 1.5 and -0.5 lie outside the normal range and test both ends of the size factor.
    for (float m : { 0.0f, 0.3f, 1.0f, 1.5f, -0.5f })
    {
        SCOPED_TRACE (m);
        layer.getSettings().mBrushSize = plain.getSettings().mBrushSize = m;
        EXPECT_FLOAT_EQ (layer.getScaledStrokeSize (0.7f), 3.0f * plain.getScaledStrokeSize (0.7f));
        // Brush size 0.3 gives 1 - 0.06 = 0.94, 1.5 is treated as 1 and gives 0.8, and a negative
        // size gives 1.
        EXPECT_FLOAT_EQ (layer.getStrokeSizeFactor(), m < 0.0f ? 1.0f : 1.0f - 0.2f * std::min (m, 1.0f));
    }
    layer.setRandomizedFoundationDensity (2.0f);
    // Only fill style 0 uses the density of 2; the other two styles fall back to 1.
    const float expected[] = { 2.0f, 1.0f, 1.0f };
    for (int fill = 0; fill < 3; ++fill)
    {
        layer.getSettings().strokeFillStyle = fill;
        EXPECT_FLOAT_EQ (layer.getFoundationDensity(), expected[fill]) << fill;
    }
    EXPECT_EQ (layer.getBrushAtlasCount(), 5);
    EXPECT_EQ (layer.getMultiBrushSizeMax(), 100.0f);
    // The contour gate is closed on this layer, so its chain strength is 0. The following kind
    // below returns its followContours value.
    EXPECT_EQ (layer.getChainStrength(), 0.0f);
    FollowingMacchia following;
    following.getMacchiaSettings().followContours = 0.7f;
    EXPECT_FLOAT_EQ (following.getChainStrength(), 0.7f);
    following.getMacchiaSettings().tuneChainFusion = 0.4f;
    following.getMacchiaSettings().tuneDepthFusion = 0.3f;
    const auto chain = following.getChainParameters();
    EXPECT_FLOAT_EQ (chain.taper, 0.34f);
    // The same 0.3 that was set as tuneDepthFusion above.
    EXPECT_FLOAT_EQ (chain.reserved7, 0.3f);
    EXPECT_FLOAT_EQ (chain.spacing, 0.55f);
    EXPECT_FLOAT_EQ (chain.edgeNormalizer, 0.02f);
}

TEST_F (MacchiaKeys, AdjustRowsFollowTheGates)
{
    // Declared first so that it is destroyed last: JUCE has to stay initialised while the page and
    // its sliders exist.
    const juce::ScopedJuceInitialiser_GUI gui;
    struct Case { Kind kind; bool wetness, glossAndShadow; };
    for (const auto& c : { Case { Kind::wet, true, true }, Case { Kind::plain, false, false } })
    {
        SCOPED_TRACE (nameOf (c.kind));
        auto layer = make (c.kind);
        SxMainTabComponent page (0, true);
        layer->buildExtraPanel (&page);
        EXPECT_EQ (sliderNamed (page, "wetnessSlider") != nullptr, c.wetness);
        EXPECT_EQ (sliderNamed (page, "glossSlider") != nullptr, c.glossAndShadow);
        EXPECT_EQ (sliderNamed (page, "shadowSlider") != nullptr, c.glossAndShadow);
        EXPECT_EQ (sliderNamed (page, "castShadowSoftnessSlider"), nullptr);
        // Skipped for the plain kind, which has no gloss row.
        if (auto* gloss = sliderNamed (page, "glossSlider"))
        {
            // The row writes the field it is bound to.
            gloss->slider->setValue (0.62, juce::sendNotificationSync);
            // The field can be read at once because sendNotificationSync calls the listeners
            // before setValue returns. The tolerance covers the step from double to float.
            EXPECT_NEAR (layer->getMacchiaSettings().paintGloss, 0.62f, 1e-6f);
            EXPECT_EQ (gloss->slider->getTooltip(), "Adds a wet-paint sheen that catches the light on stroke ridges");
        }
    }
}
