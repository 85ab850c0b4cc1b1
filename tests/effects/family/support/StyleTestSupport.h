#pragma once

#include "effects/family/Macchia.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "imaging/random/ImageRandom.h"
#include "layers/base/SaveOptions.h"

#include "effects/stroke/support/StrokeRenderSupport.h"
#include "support/LayerSettingsText.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

// What the tests of the painting styles built on Macchia share: the kinds a table runs over, a seeded
// fixture, the stored-settings tables every style passes, and the fixed part of a render test's look.
namespace StyleTestSupport
{
    // One kind of a style family: its class name and how to make a layer of it.
    template <typename Base>
    struct StyleKind
    {
        const char* name;
        std::function<std::unique_ptr<Base>()> make;
    };

    // The stroke fixture with the system generator seeded: new layers draw the same settings every run.
    template <juce::int64 seed>
    class SeededStyleTest : public StrokeRenderSupport::StrokeRenderTest
    {
    protected:
        void SetUp() override
        {
            StrokeRenderTest::SetUp();
            seedSystemRandom (seed);
        }
    };

    // A layer of kind T that keeps the size, rotation, centre and opacity of every automatic dab it
    // generates.
    template <typename T>
    class RecordingDabs : public T
    {
    public:
        std::vector<SxVertex> sizes;
        std::vector<float> rotations;
        std::vector<SxVertex> centres;
        std::vector<float> opacities;

        void generateStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* source, SpriteSheet* sheet,
                              const RenderContext& context, float size, float amount, float bristle) override
        {
            const size_t start = dabs.size();
            T::generateStrokes (dabs, source, sheet, context, size, amount, bristle);
            for (size_t i = start; i < dabs.size(); ++i)
            {
                sizes.push_back (dabs[i]->size);
                rotations.push_back (dabs[i]->rotation);
                centres.push_back ({ dabs[i]->position.x + dabs[i]->size.x / 2.0f, dabs[i]->position.y + dabs[i]->size.y / 2.0f });
                opacities.push_back (dabs[i]->opacity);
            }
        }
    };

    // Over every kind: a randomised layer, changed by `change`, stores its class name, and a fresh layer
    // of its kind that loads its settings saves the same text.
    template <typename Base, std::size_t count, typename Change>
    void expectSaveLoadSaveIdentical (const StyleKind<Base> (&kinds)[count], Change change)
    {
        for (const auto& kind : kinds)
        {
            SCOPED_TRACE (kind.name);
            auto first = kind.make();
            first->randomizeSettings();
            change (*first);
            const auto once = savedSettings (*first);
            EXPECT_EQ (first->getClassName(), kind.name);
            EXPECT_EQ (settingsText (savedAfterLoading (*kind.make(), once)), settingsText (once));
        }
    }

    // Over every kind and damage: a fresh layer loads its own settings with every value damaged so, then
    // `check` looks at it.
    template <typename Base, std::size_t count, typename Check>
    void forEachDamagedLoad (const StyleKind<Base> (&kinds)[count], std::initializer_list<const char*> damages, Check check)
    {
        for (const auto& kind : kinds)
            for (const char* damage : damages)
            {
                SCOPED_TRACE (juce::String (kind.name) + " [" + damage + "]");
                auto layer = kind.make();
                layer->loadSettings (damagedSettings (*layer, damage), SaveOptions());
                check (*layer);
            }
    }

    // The part of a render test's look that nothing leaves to a new layer's random draw: a medium
    // stroke (size 0.35, thickness 0.7), little saturation, bristle depth 0.5, a plain fill without
    // overlay or recipe, the first canvas weave, full opacity. The test gives the seed, the variation,
    // the colour shift and the bristle strength.
    inline void fixedLook (Macchia& layer, float seed, float variation, float colourShift, float bristleStrength)
    {
        auto& s = layer.getSettings();
        s.seed = seed;
        s.mBrushSize = 0.35f;
        s.brushThickness = 0.7f;
        s.mVariation = variation;
        s.strokeColorShift = colourShift;
        s.saturation = 0.1f;
        s.bristleStrength = bristleStrength;
        s.bristleDepth = 0.5f;
        s.strokeFillStyle = 0;
        s.overlayStrength = 0.0f;
        s.specialRecipeBlend = 0.0f;
        layer.getOwnSettings().bristleCanvasStyle = 1;
        layer.setOpacity (1.0f);
    }
}
