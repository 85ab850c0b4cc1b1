/*
 * Checks that a stored class name leads to a new layer or FX of the right kind. The fixture
 * registers prototypes in two registries, and createLayerByClassName looks up the name there and
 * has the matching prototype create an instance. The registries outlive a single test, so each
 * test fills them in SetUp and empties them in TearDown.
 */
#include "layers/stack/LayerRegistry.h"

#include "layers/base/SubLayer.h"

#include <gtest/gtest.h>

namespace
{
    // Prototypes under the stored names of real kinds.
    class NamedLayer : public Layer
    {
    public:
        // Keeps the pointer and not a copy of the text, so the name must outlive the object and
        // its instances; string literals do.
        explicit NamedLayer (const char* name) : name (name) {}
        juce::String getClassName() const override { return name; }
        std::unique_ptr<Layer> createInstance() const override { return std::make_unique<NamedLayer> (name); }
        const char* name;
    };

    class NamedFx : public SubLayer
    {
    public:
        explicit NamedFx (const char* name) : name (name) {}
        juce::String getClassName() const override { return name; }
        std::unique_ptr<Layer> createInstance() const override { return std::make_unique<NamedFx> (name); }
        const char* name;
    };

    class LayerRegistryTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            for (auto& p : layers)
                registerLayerPrototype (&p);
            for (auto& p : fx)
                registerSubLayerPrototype (&p);
        }
        // The prototypes are members of the fixture and die with it, so they are taken out of the
        // registries before that.
        void TearDown() override { clearLayerPrototypes(); }

        NamedLayer layers[3] { NamedLayer ("CanvasEffectV2"), NamedLayer ("StylizedColorEffect"), NamedLayer ("GlazeEffect") };
        NamedFx fx[2] { NamedFx ("StylizedColorSubLayer"), NamedFx ("GlazeSubLayer") };
    };
}

TEST_F (LayerRegistryTest, CreatesByExactClassName)
{
    // Names must match in case and length: "glazeeffect" and "GlazeEffect " with a trailing space
    // find nothing. The two V4 names are the exception and lead to the kinds without V4.
    struct Case
    {
        const char* name;
        const char* created;   // nullptr: none
        bool isFx;
    };
    const Case cases[] = {
        { "GlazeEffect", "GlazeEffect", false },
        { "GlazeSubLayer", "GlazeSubLayer", true },
        { "CanvasEffectV2", "CanvasEffectV2", false },
        { "StylizedColorV4Effect", "StylizedColorEffect", false },
        { "StylizedColorV4SubLayer", "StylizedColorSubLayer", true },
        { "glazeeffect", nullptr, false },
        { "GlazeEffect ", nullptr, false },
        { "", nullptr, false },
        { "StaticImageLayer", nullptr, false },
        { "Layer", nullptr, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto layer = createLayerByClassName (c.name);
        if (c.created == nullptr)
        {
            EXPECT_EQ (layer, nullptr);
            continue;
        }
        ASSERT_NE (layer, nullptr);
        EXPECT_EQ (layer->getClassName(), c.created);
        // The cast succeeds just for FX, so it shows which registry answered.
        EXPECT_EQ (dynamic_cast<SubLayer*> (layer.get()) != nullptr, c.isFx);
    }
}

TEST_F (LayerRegistryTest, EveryCallMakesANewInstance)
{
    auto first = createLayerByClassName ("GlazeEffect");
    auto second = createLayerByClassName ("GlazeEffect");
    EXPECT_NE (first.get(), second.get());
    // Index 2 is the GlazeEffect prototype itself, which must never be handed out, as the caller
    // owns what it gets.
    EXPECT_NE (first.get(), &layers[2]);
}

TEST_F (LayerRegistryTest, TheFirstRegisteredPrototypeWins)
{
    // A layer kind and an FX kind of one name: the layer registry is searched first.
    NamedFx sameName ("GlazeEffect");
    registerSubLayerPrototype (&sameName);
    auto layer = createLayerByClassName ("GlazeEffect");
    EXPECT_EQ (dynamic_cast<SubLayer*> (layer.get()), nullptr);
}
