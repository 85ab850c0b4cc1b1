#include "app/VelimoraAppComponent.h"
#include "effects/stroke/VelimoraEffect.h"
#include "layers/stack/LayerRegistry.h"

#include "support/FruitsProject.h"
#include "support/GuiTestSupport.h"
// Last: the X11 headers it brings in define names that the JUCE headers use.
#include "support/BinarySession.h"

// A painting layer whose automatic mask was made for another photo, in the real binary: a person picks
// "Selective Mask" as its fill style, the "Rendering..." window makes the mask for this photo, and picking
// it again (nothing stale) opens no window.
using namespace XTestSession;

namespace
{
    // A project of fruits.jpg with an Alla Prima layer (fill style "Full") holding a stale Mode 2 recipe.
    bool writeStaleProject (const juce::File& project, const juce::File& folder)
    {
        return writeFruitsProject (project, folder, [] (VelimoraAppComponent& main) {
            const auto prototype = createLayerByClassName (VelimoraEffect::className);
            auto* effect = dynamic_cast<VelimoraEffect*> (main.addLayer (prototype.get(), true));
            if (effect == nullptr)
                return false;
            effect->getSettings().strokeFillStyle = 0;
            SelectMaskRecipe recipe;
            recipe.Mode = 2;
            recipe.SourceStamp = 4242;
            setLayerMaskRecipe (effect, recipe);
            return true;
        });
    }

    const juce::var* paintingLayer (const juce::var& document)
    {
        if (auto* layers = document["layers"].getArray())
            for (auto& layer : *layers)
                if (layer["class"].toString() == VelimoraEffect::className)
                    return &layer;
        return nullptr;
    }

    int regenerations (const ComponentMap& m) { return (int) m.document["maskRegenerations"]; }

    // The point of a fill-style segment (0 Full, 1 Brush, 2 Selective Mask).
    std::optional<juce::Point<int>> fillStyleSegment (const ComponentMap& m, int index)
    {
        const auto* row = m.find ("strokeFillStyleSegment");
        if (row == nullptr)
            return std::nullopt;
        for (auto& e : m.entries)
            if (e.visible && e.name == "presetSegmentController" && row->bounds.contains (e.bounds))
                return juce::Point<int> (e.bounds.getX() + e.bounds.getWidth() * (2 * index + 1) / 6, e.bounds.getCentreY());
        return std::nullopt;
    }
}

TEST (AutoMasksBinary, PickingSelectiveMaskMakesAStaleMaskForThisPhoto)
{
    // Its review picture's folder, made here too when the test runs alone.
    TestPaths::testOutput ("automasks").createDirectory();
    BinarySession s;
    const auto project = s.home.getFolder().getChildFile ("Stale.tvpp");
    ASSERT_TRUE (writeStaleProject (project, s.home.getFolder()));
    s.home.getFolder().getChildFile (".config").deleteRecursively();
    markToursSeen (s.home.getFolder());

    // The project handed over at start-up, as a file manager opens it.
    ASSERT_TRUE (s.server.name.isNotEmpty());
    s.display = std::make_unique<XServer> (s.server.name);
    s.map = s.home.getFolder().getChildFile ("component-map.json");
    juce::StringPairArray environment;
    environment.set ("VELIMORA_COMPONENT_MAP", s.map.getFullPathName());
    s.app = std::make_unique<Running> (VELIMORA_STUDIO_BINARY, s.server.name, juce::StringArray { project.getFullPathName() }, environment);
    s.window = s.display->waitForWindow ("Stale.tvpp", 90000);
    ASSERT_NE (s.window, 0u) << "the project did not open";
    auto& x = *s.display;

    auto map = s.waitFor ([] (const ComponentMap& m) {
        return m.modal.isEmpty() && m.commandEnabled ("Save Photo...") && m.findLayerRow ("Alla Prima") != nullptr;
    }, 180000);
    // The layer's row clicked (its name label sits at (83, 11) in the row): its Adjust page shows.
    for (int attempt = 0; attempt < 3 && ! fillStyleSegment (map, 2).has_value(); ++attempt)
    {
        if (const auto* label = map.findLayerRow ("Alla Prima"))
            x.click (label->bounds.getPosition() - juce::Point<int> (83, 11) + juce::Point<int> (236, 30));
        map = s.waitFor ([] (const ComponentMap& m) {
            return m.modal.isEmpty() && m.findText ("ADJUST : Alla Prima") != nullptr && fillStyleSegment (m, 2).has_value();
        }, 20000);
    }
    ASSERT_TRUE (fillStyleSegment (map, 2).has_value()) << map.summary();
    ASSERT_NE (paintingLayer (map.document), nullptr);
    EXPECT_EQ ((int) (*paintingLayer (map.document))["maskStamp"], 4242);
    EXPECT_EQ (regenerations (map), 0) << "nothing was stale while the fill style was Full";
    const int photoStamp = (int) map.document["photoStamp"];
    ASSERT_NE (photoStamp, 0);

    // "Selective Mask" clicked (again if a busy machine lost the click): the window runs once.
    bool sawWindow = false;
    for (int attempt = 0; attempt < 3 && regenerations (map) == 0; ++attempt)
    {
        x.click (*fillStyleSegment (map, 2));
        map = s.waitFor ([&] (const ComponentMap& m) {
            sawWindow = sawWindow || m.modal.isNotEmpty();
            return regenerations (m) > 0 && m.modal.isEmpty();
        }, 30000);
    }
    ASSERT_EQ (regenerations (map), 1) << map.summary();
    const auto* layer = paintingLayer (map.document);
    ASSERT_NE (layer, nullptr);
    EXPECT_EQ ((int) (*layer)["maskStamp"], photoStamp);
    EXPECT_EQ ((int) (*layer)["maskMode"], 2);
    // Without the salient-subject model (as shipped) the stale subject bands become the edge mask.
    EXPECT_GT ((int) (*layer)["maskCurves"], 0);
    EXPECT_EQ ((int) (*layer)["bands"], 0);
    if (! sawWindow)
        std::cout << "the activity window closed between two readings of the map\n";
    s.waitForIdle();
    s.shot ("automasks/binary-selective-mask.png");

    // Full, then Selective Mask again (the mask row shows only in that style): the mask is current, so
    // no window opens.
    auto pickFill = [&] (int index, bool maskRowShown)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (auto segment = fillStyleSegment (map, index))
                x.click (*segment);
            map = s.waitFor ([maskRowShown] (const ComponentMap& m) {
                return (m.find ("selectiveMaskButton") != nullptr) == maskRowShown && m.modal.isEmpty()
                       && m.commandEnabled ("Save Photo...");
            }, 20000);
            if ((map.find ("selectiveMaskButton") != nullptr) == maskRowShown)
                return true;
        }
        return false;
    };
    ASSERT_TRUE (pickFill (0, false)) << map.summary();
    ASSERT_TRUE (pickFill (2, true)) << map.summary();
    EXPECT_EQ (regenerations (map), 1);
    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
