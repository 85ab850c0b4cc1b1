#include "app/VelimoraAppComponent.h"
#include "effects/layers/colour/StylizedColorEffect.h"
#include "effects/stroke/VelimoraEffect.h"
#include "layers/stack/LayerRegistry.h"

#include "support/FruitsProject.h"
#include "support/GuiTestSupport.h"
// Last: the X11 headers it brings in define names that the JUCE headers use.
#include "support/BinarySession.h"

#include <functional>
#include <optional>

// A painting layer whose automatic mask was made for another photo, in the real binary: a person picks
// "Selective Mask" as its fill style, the "Rendering..." window makes the mask for this photo, and picking
// it again (nothing stale) opens no window. The same for a Stylized Color layer.
using namespace XTestSession;

namespace
{
    // A project of fruits.jpg with a layer of the class (its fill style "Full", which `full` sets) holding
    // a stale Mode 2 recipe.
    bool writeStaleProject (const juce::File& project, const juce::File& folder, const char* className,
                            const std::function<void (Layer&)>& full)
    {
        return writeFruitsProject (project, folder, [&] (VelimoraAppComponent& main) {
            const auto prototype = createLayerByClassName (className);
            auto* layer = prototype != nullptr ? main.addLayer (prototype.get(), true) : nullptr;
            if (layer == nullptr)
                return false;
            full (*layer);
            SelectMaskRecipe recipe;
            recipe.Mode = 2;
            recipe.SourceStamp = 4242;
            setLayerMaskRecipe (layer, recipe);
            return true;
        });
    }

    // The project handed over at start-up, as a file manager opens it; the map once the layer's row shows.
    ComponentMap startOnProject (BinarySession& s, const juce::File& project, const juce::String& layerName)
    {
        s.home.getFolder().getChildFile (".config").deleteRecursively();
        markToursSeen (s.home.getFolder());
        EXPECT_TRUE (s.server.name.isNotEmpty());
        s.display = std::make_unique<XServer> (s.server.name);
        s.map = s.home.getFolder().getChildFile ("component-map.json");
        juce::StringPairArray environment;
        environment.set ("VELIMORA_COMPONENT_MAP", s.map.getFullPathName());
        s.app = std::make_unique<Running> (VELIMORA_STUDIO_BINARY, s.server.name, juce::StringArray { project.getFullPathName() }, environment);
        s.window = s.display->waitForWindow (project.getFileName(), 90000);
        if (s.window == 0)
            return ComponentMap (s.map);
        return s.waitFor ([layerName] (const ComponentMap& m) {
            return m.modal.isEmpty() && m.commandEnabled ("Save Photo...") && m.findLayerRow (layerName) != nullptr;
        }, 180000);
    }

    const juce::var* layerOfClass (const juce::var& document, const juce::String& className)
    {
        if (auto* layers = document["layers"].getArray())
            for (auto& layer : *layers)
                if (layer["class"].toString() == className)
                    return &layer;
        return nullptr;
    }

    const juce::var* paintingLayer (const juce::var& document) { return layerOfClass (document, VelimoraEffect::className); }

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
    ASSERT_TRUE (writeStaleProject (project, s.home.getFolder(), VelimoraEffect::className, [] (Layer& layer) {
        dynamic_cast<VelimoraEffect&> (layer).getSettings().strokeFillStyle = 0;
    }));
    auto map = startOnProject (s, project, "Alla Prima");
    ASSERT_NE (s.window, 0u) << "the project did not open";
    auto& x = *s.display;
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

// Stylized Color keeps its masks in the unit square and says which it has by its band list.
TEST (AutoMasksBinary, StylizedColorTakesAStaleMaskWhenItsFillStyleBecomesTheSelectiveMask)
{
    BinarySession s;
    const auto project = s.home.getFolder().getChildFile ("StaleStylized.tvpp");
    ASSERT_TRUE (writeStaleProject (project, s.home.getFolder(), StylizedColorEffect::className, [] (Layer& layer) {
        dynamic_cast<StylizedColorEffect&> (layer).fillStyle = 0;
    }));
    auto map = startOnProject (s, project, "Stylized Color");
    ASSERT_NE (s.window, 0u) << "the project did not open";
    auto& x = *s.display;

    // The "Selective Mask" segment: the right half of the fill-style row's segments.
    auto selectiveSegment = [] (const ComponentMap& m) -> std::optional<juce::Point<int>>
    {
        const auto* row = m.find ("fillStyleSegment");
        if (row == nullptr)
            return std::nullopt;
        for (auto& e : m.entries)
            if (e.visible && e.name == "presetSegmentController" && row->bounds.contains (e.bounds))
                return juce::Point<int> (e.bounds.getX() + e.bounds.getWidth() * 3 / 4, e.bounds.getCentreY());
        return std::nullopt;
    };
    for (int attempt = 0; attempt < 3 && ! selectiveSegment (map).has_value(); ++attempt)
    {
        if (const auto* label = map.findLayerRow ("Stylized Color"))
            x.click (label->bounds.getPosition() - juce::Point<int> (83, 11) + juce::Point<int> (236, 30));
        map = s.waitFor ([&] (const ComponentMap& m) {
            return m.modal.isEmpty() && m.findText ("ADJUST : Stylized Color") != nullptr && selectiveSegment (m).has_value();
        }, 20000);
    }
    ASSERT_TRUE (selectiveSegment (map).has_value()) << map.summary();
    const auto* layer = layerOfClass (map.document, StylizedColorEffect::className);
    ASSERT_NE (layer, nullptr);
    EXPECT_EQ ((int) (*layer)["maskStamp"], 4242);
    EXPECT_EQ (regenerations (map), 0) << "nothing was stale while the fill style was Full";
    const int photoStamp = (int) map.document["photoStamp"];
    ASSERT_NE (photoStamp, 0);

    for (int attempt = 0; attempt < 3 && regenerations (map) == 0; ++attempt)
    {
        x.click (*selectiveSegment (map));
        map = s.waitFor ([&] (const ComponentMap& m) { return regenerations (m) > 0 && m.modal.isEmpty(); }, 30000);
    }
    ASSERT_EQ (regenerations (map), 1) << map.summary();
    layer = layerOfClass (map.document, StylizedColorEffect::className);
    ASSERT_NE (layer, nullptr);
    EXPECT_EQ ((int) (*layer)["maskStamp"], photoStamp);
    EXPECT_EQ ((int) (*layer)["maskMode"], 2);
    // Without the salient-subject model the stale subject bands become the edge mask: one band.
    EXPECT_EQ ((int) (*layer)["bands"], 1);
    EXPECT_GT ((int) (*layer)["maskCurves"], 0);
    map = s.waitForIdle();
    // The status line says the effect now keeps to the mask.
    EXPECT_EQ (map.findText ("Choose a selective mask"), nullptr) << map.summary();
    s.shot ("automasks/binary-stylized-color-selective-mask.png");
    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
