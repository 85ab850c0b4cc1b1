/*
 * Checks what a layer does apart from painting: its defaults, saving and loading of settings,
 * tools, tab pages, its list row, copying and user presets. Each test builds a plain layer, or a
 * small subclass that overrides just the answer under test, drives it through public calls and
 * reads the state back. Tests that select tools first put fake application services on the stack,
 * because selecting a tool also changes state held by the application. Several tests put the layer
 * into a state that differs from the expected one, so that a call which does nothing cannot pass.
 */
#include "layers/base/Layer.h"

#include "support/TestLayerKinds.h"
#include "support/TestPaths.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/LayerItem.h"
#include "core/system/AppDataFolder.h"
#include "support/FakeAppServices.h"
#include "tools/SxTool.h"
#include "widgets/core/SxComponent.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    // The keys come back in the order in which they were stored, so a test can compare the order
    // as well as the content.
    juce::StringArray keysOf (SxPropertySet& set)
    {
        return set.getAllProperties().getAllKeys();
    }

    // Values go in as text, as they would be read from a file, so loading has to parse them and
    // deal with text that is not a proper number.
    SxPropertySet setOf (std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        SxPropertySet set;
        for (auto& [key, value] : pairs)
            set.setValue (key, value);
        return set;
    }

    // Reports its own deletion to a counter owned by the test, which must outlive the tool. A leak
    // or a double deletion then shows up as a wrong total. With no counter the tool is simply not
    // counted.
    class CountingTool : public SxTool
    {
    public:
        explicit CountingTool (int* deletions = nullptr) : deletions (deletions) {}
        ~CountingTool() override { if (deletions != nullptr) ++*deletions; }
        int* deletions;
    };

    // Lets a test choose the number of tabs, including 0, through the virtual call that the layer
    // asks when it builds its pages.
    class TabbedLayer : public Layer
    {
    public:
        explicit TabbedLayer (int count) : count (count) {}
        int getTabCount() const override { return count; }
        int count;
    };

    class AlwaysRenderedLayer : public Layer
    {
    public:
        bool isAlwaysRendered() const override { return true; }
    };

    // A layer kind that is not an FX kind, attached as an FX anyway.
    class PlainFx : public Layer
    {
    public:
        // A working factory, so that a copy cannot skip this kind merely because no instance could
        // be made.
        std::unique_ptr<Layer> createInstance() const override { return std::make_unique<PlainFx>(); }
        FxStage getFxStage() const override { return FxStage::after; }
    };

    // What the application answers the layers, with no main component: the tools and its 10 layers.
    struct ScopedAppServices : FakeAppServices
    {
        ScopedAppServices() { maxLayerCount = 10; }
    };
}

TEST (LayerBase, NewLayerDefaults)
{
    Layer layer;
    EXPECT_TRUE (layer.isVisible());
    EXPECT_FALSE (layer.isSelected());
    // Nothing has been painted yet, so a new layer has to ask for its first render by itself.
    EXPECT_TRUE (layer.needsRender());
    EXPECT_EQ (layer.getOpacity(), 1.0f);
    EXPECT_EQ (layer.getCompositeMode(), 0);
    EXPECT_EQ (layer.getLayerName(), "Layer");
    EXPECT_EQ (layer.getSelectedTabIndex(), 0);
    EXPECT_TRUE (layer.dependsOnLayersBelow());
    EXPECT_TRUE (layer.isSavedInLayerPresets());
    // The tool panel is there without a call to getMainUI. The assertion stops the test here
    // because the next line dereferences the pointer.
    ASSERT_NE (layer.getToolPanel(), nullptr);
    EXPECT_EQ (layer.getToolPanel()->getName(), "");
}

TEST (LayerBase, SavesTheFiveKeysInOrder)
{
    Layer layer;
    layer.setLayerName ("Sky");
    // Six significant digits survive the trip through text: "0.428623" parses back to the same
    // float, which is why the copy can be compared exactly below.
    layer.setOpacity (0.428623f);
    layer.setVisible (false);
    layer.setCompositeMode (3);
    SxPropertySet set;
    layer.saveSettings (set, {});

    EXPECT_EQ (keysOf (set), juce::StringArray ({ "layerName", "subLayersShown", "layerOpacity", "visible", "compositeMode" }));
    // Booleans are written as 1 and 0. The sub-layer flag was never set here, so its "1" is the
    // default, which shows that defaults are written too.
    EXPECT_EQ (set.getAllProperties().getAllValues(), juce::StringArray ({ "Sky", "1", "0.428623", "0", "3" }));

    Layer copy;
    copy.loadSettings (set, {});
    EXPECT_EQ (copy.getLayerName(), "Sky");
    EXPECT_EQ (copy.getOpacity(), 0.428623f);
    EXPECT_FALSE (copy.isVisible());
    EXPECT_EQ (copy.getCompositeMode(), 3);
}

// Loading replaces the whole base state: a key that is absent gives the default and does not leave
// the old value in place.
TEST (LayerBase, LoadDefaultsAndStoredValues)
{
    struct Case
    {
        const char* name;
        SxPropertySet set;
        bool visible;
        float opacity;
        int mode;
        bool subLayersShown;
        const char* layerName;
    };
    // Visibility is parsed as a whole number, so "true" reads as 0 and hides the layer, while 2
    // counts as visible. Opacity is held within 0 to 1: 3 becomes 1 and -1 becomes 0, and "nan"
    // falls back to 1. A mode below the int range ends at the lowest int, written as a subtraction
    // because 2147483648 does not fit an int.
    const Case cases[] = {
        { "empty set", {}, true, 1.0f, 0, true, "Layer" },
        { "visible 0", setOf ({ { "visible", "0" } }), false, 1.0f, 0, true, "Layer" },
        { "visible true reads as a number", setOf ({ { "visible", "true" } }), false, 1.0f, 0, true, "Layer" },
        { "visible 2", setOf ({ { "visible", "2" } }), true, 1.0f, 0, true, "Layer" },
        { "sub-layers hidden", setOf ({ { "subLayersShown", "0" } }), true, 1.0f, 0, false, "Layer" },
        { "opacity and mode", setOf ({ { "layerOpacity", "0.25" }, { "compositeMode", "7" } }), true, 0.25f, 7, true, "Layer" },
        { "opacity above 1 from a damaged file", setOf ({ { "layerOpacity", "3" } }), true, 1.0f, 0, true, "Layer" },
        { "opacity not a number", setOf ({ { "layerOpacity", "nan" } }), true, 1.0f, 0, true, "Layer" },
        { "negative opacity", setOf ({ { "layerOpacity", "-1" } }), true, 0.0f, 0, true, "Layer" },
        { "named", setOf ({ { "layerName", "Trees" } }), true, 1.0f, 0, true, "Trees" },
        { "mode past the int range", setOf ({ { "compositeMode", "-99999999999" } }), true, 1.0f, -2147483647 - 1, true, "Layer" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Layer layer;
        // Start from the opposite visibility, and from an opacity and a mode that no case expects,
        // so each of them passes only if loading really wrote it.
        layer.setVisible (! c.visible);
        layer.setOpacity (0.5f);
        layer.setCompositeMode (9);
        // Cleared so that the last check proves that loading itself asks for a new render, even
        // from an empty set.
        layer.setNeedsRender (false);
        layer.loadSettings (c.set, {});
        EXPECT_EQ (layer.isVisible(), c.visible);
        EXPECT_EQ (layer.getOpacity(), c.opacity);
        EXPECT_EQ (layer.getCompositeMode(), c.mode);
        EXPECT_EQ (layer.areSubLayersShown(), c.subLayersShown);
        EXPECT_EQ (layer.getLayerName(), c.layerName);
        EXPECT_TRUE (layer.needsRender());
    }
}

TEST (LayerBase, ToolRules)
{
    // Steps: "+i" adds tool i, "+i*" adds it with makeCurrent, "-i" removes it, "*i" selects it.
    struct Case
    {
        const char* steps;
        int current; // -1 for none
    };
    // Adding a tool without makeCurrent selects nothing, so "+0" ends with none. When tool 0 is
    // removed in "+0 +1 -0", the tool still held takes its place as the current one.
    const Case cases[] = {
        { "+0", -1 },
        { "+0*", 0 },
        { "+0 +1*", 0 },          // the first tool becomes current, not the one just added
        { "+0 +1 -0", 1 },
        { "+0 -0", -1 },
        { "+0 +1 +0 -0", 1 },     // every occurrence goes
        { "-0", -1 },             // removing from an empty list changes nothing
        { "+0 +1 *1", 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.steps);
        ScopedAppServices main;
        Layer layer;
        int deleted = 0;
        // All three tools are made for every case, although most scripts use one or two. The
        // clean-up below deals with the rest.
        SxTool* tools[3] = { new CountingTool (&deleted), new CountingTool (&deleted), new CountingTool (&deleted) };
        for (auto& step : juce::StringArray::fromTokens (c.steps, " ", ""))
        {
            // Takes just the one character after the sign, so "+1*" gives 1. Tool numbers in a
            // script must stay within 0 to 2.
            auto* tool = tools[step.substring (1, 2).getIntValue()];
            if (step[0] == '+')
                layer.addTool (tool, step.endsWithChar ('*'));
            else if (step[0] == '-')
                layer.removeTool (tool);
            else
                layer.selectTool (tool);
        }
        EXPECT_EQ (layer.getCurrentTool(), c.current < 0 ? nullptr : tools[c.current]);

        const auto& held = layer.getTools();
        // A removed tool is not deleted by the layer, and one that was never added is unknown to
        // it. The test owns both sorts and deletes them here, leaving the held ones to
        // deleteTools.
        for (auto* tool : tools)
            if (std::find (held.begin(), held.end(), tool) == held.end())
                delete tool;
        layer.deleteTools();
        // The loop and the layer together must delete each tool exactly once.
        EXPECT_EQ (deleted, 3);
        EXPECT_FALSE (layer.hasTools());
        EXPECT_EQ (layer.getCurrentTool(), nullptr);
    }
}

TEST (LayerBase, SelectToolActivatesThroughTheApplicationAndDeleteToolsForgetsIt)
{
    ScopedAppServices main;
    Layer layer;
    auto* tool = new CountingTool();
    layer.addTool (tool, false);
    layer.selectTool (tool);
    EXPECT_EQ (main.getActiveTool(), tool);
    EXPECT_EQ (main.getDocumentViewTool(), tool);
    EXPECT_EQ (layer.getCurrentTool(), tool);

    layer.selectTool (nullptr);
    EXPECT_EQ (main.getActiveTool(), nullptr);

    // Selected again so that the application holds the tool when it is deleted. Otherwise the
    // checks below would pass on the null left by the previous step.
    layer.selectTool (tool);
    layer.deleteTools();
    EXPECT_EQ (main.getActiveTool(), nullptr);
    EXPECT_EQ (main.getDocumentViewTool(), nullptr);
}

TEST (LayerBase, CreateTabsMakesNamedPagesWithOnlyTheFirstVisible)
{
    struct Case
    {
        int tabCount;
        juce::StringArray names;
    };
    // A count of 0 still gives one page, named "0", the same as a count of 1.
    const Case cases[] = { { 0, { "0" } }, { 1, { "0" } }, { 3, { "0", "1", "2" } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tabCount);
        TabbedLayer layer (c.tabCount);
        // Called for its effect: it builds the pages that getTabs returns. The result is not
        // needed.
        layer.getMainUI();
        const auto tabs = layer.getTabs();
        ASSERT_EQ ((int) tabs.size(), c.names.size());
        for (size_t i = 0; i < tabs.size(); ++i)
        {
            EXPECT_EQ (tabs[i]->getName(), c.names[(int) i]);
            EXPECT_EQ (tabs[i]->getBounds(), juce::Rectangle<int> (0, 0, 256, 1000));
            EXPECT_EQ (tabs[i]->isVisible(), i == 0);
            EXPECT_EQ (tabs[i]->tabCallback, &layer);
        }
        // Closing drops the pages and the tool panel, so the pointers collected in tabs are not
        // used after this call.
        layer.panelsClosed();
        EXPECT_TRUE (layer.getTabs().empty());
        EXPECT_EQ (layer.getToolPanel(), nullptr);
    }
}

TEST (LayerBase, PanelsClosedKeepsAToolPanelThatAnotherComponentHolds)
{
    Layer layer;
    SxComponent holder ("holder");
    // The panel now has a parent, which is what tells panelsClosed to leave it alone. A deleted
    // component removes itself from its parent, so the count below would fall to 0 if the layer
    // had deleted it.
    holder.addAndMakeVisible (layer.getToolPanel());
    layer.panelsClosed();
    EXPECT_EQ (holder.getNumChildComponents(), 1);  // deleted with the holder
}

TEST (LayerBase, LayerItemHidesTheToggleOnlyForAlwaysRenderedLayers)
{
    Layer plain;
    AlwaysRenderedLayer always;
    auto plainRow = plain.createLayerItem();
    auto alwaysRow = always.createLayerItem();
    EXPECT_TRUE (plainRow->showsVisibilityToggle());
    EXPECT_FALSE (alwaysRow->showsVisibilityToggle());
    EXPECT_EQ (plainRow->getRowHeight(), 41);
}

TEST (LayerBase, CopyFromTakesSettingsAndOnlyFxKinds)
{
    using namespace TestLayerKinds;
    ColourLayer source;
    source.setLayerName ("Paint");
    source.setOpacity (0.5f);
    source.setCompositeMode (4);
    source.level = 12;
    // Source and copy are both selected beforehand, so the false expected below means that copying
    // clears the selection, neither taking it over nor keeping it.
    source.setSelected (true);
    source.appendSubLayer (new StageFx (FxStage::before, "b"));
    source.appendSubLayer (new PlainFx());
    source.appendSubLayer (new HalveAlphaAfterFx());

    ColourLayer copy;
    // An FX of the copy's own, which has to go: the source's FX replace the list and are not added
    // to it.
    copy.appendSubLayer (new StageFx());
    copy.setSelected (true);
    copy.setNeedsRender (false);
    copy.copyFrom (&source);

    EXPECT_EQ (copy.getLayerName(), "Paint");
    EXPECT_EQ (copy.getOpacity(), 0.5f);
    EXPECT_EQ (copy.getCompositeMode(), 4);
    EXPECT_EQ (copy.level, 12);
    EXPECT_FALSE (copy.isSelected());
    EXPECT_TRUE (copy.needsRender());
    // Three FX in the source, less the plain one, leave two, in their old order.
    ASSERT_EQ (copy.getNumSubLayers(), 2);
    EXPECT_EQ (copy.getSubLayer (0)->getClassName(), "TestStageFx");
    EXPECT_EQ (copy.getSubLayer (1)->getClassName(), "TestHalveAlphaAfterFx");
    EXPECT_EQ (copy.getSubLayer (0)->getParent(), &copy);
    // The copy gets new FX objects. A shared one would have two parents and two owners.
    EXPECT_NE (copy.getSubLayer (0), source.getSubLayer (0));

    // Copying from itself must not empty the FX list before reading it, and copying from null
    // changes nothing.
    copy.copyFrom (&copy);
    copy.copyFrom (nullptr);
    EXPECT_EQ (copy.getNumSubLayers(), 2);
}

TEST (LayerBase, UserPresetsNeedTwoVisibleFiles)
{
    // Must come before the folder is looked up, so that the path is formed while the temporary
    // home is in force.
    ScopedTemporaryHome home;
    Layer layer;
    const auto folder = AppDataFolder::getApplicationDataFolder().getChildFile ("EffectPresets").getChildFile ("Layer");
    EXPECT_FALSE (layer.hasUserPresets());
    ASSERT_TRUE (folder.createDirectory());
    // An existing but empty folder counts the same as a missing one.
    EXPECT_FALSE (layer.hasUserPresets());
    folder.getChildFile ("one.preset").replaceWithText ("x");
    // A name that starts with a dot is not counted, so there is still only one visible file.
    folder.getChildFile (".hidden").replaceWithText ("x");
    EXPECT_FALSE (layer.hasUserPresets());
    folder.getChildFile ("two.preset").replaceWithText ("x");
    EXPECT_TRUE (layer.hasUserPresets());
}
