#include "layers/stack/LayerManager.h"
#include "panels/LayerController.h"
#include "panels/LayerControllerDelegate.h"
#include "layers/base/LayerItem.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/layout/SxScroller.h"

#include "support/GuiTestSupport.h"
#include "support/TestLayerKinds.h"

// The layer panel with a recording delegate, driven through the window's peer as a person clicks.
namespace
{
    struct Recorder : LayerControllerDelegate
    {
        juce::StringArray heard;
        int quiet = 0;
        void layerSelected (Layer* layer) override { heard.add (layer == nullptr ? "none" : layer->getLayerName()); }
        void renderNextQuietly() override { ++quiet; }
    };

    struct Panel
    {
        LayerManager manager;
        Recorder recorder;
        GuiTestSupport::TestWindow window { 256, 400 };
        LayerController panel;

        explicit Panel (int layers)
        {
            manager.appendLayer (new TestLayerKinds::PhotoLayer (8, 8, packColor (255, 10, 20, 30)));
            for (int i = 0; i < layers; ++i)
                append ("L" + juce::String (i));
            panel.delegate = &recorder;
            panel.layerManager = &manager;
            window.addAndMakeVisible (panel);
            panel.setBounds (0, 0, 256, 400);
            panel.update();
            // Painted once, as a person sees it before clicking.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        }

        Layer* append (const juce::String& name)
        {
            auto* layer = new TestLayerKinds::ColourLayer();
            layer->setLayerName (name);
            manager.appendLayer (layer);
            return layer;
        }

        juce::Point<int> inWindow (juce::Component& c, juce::Point<int> local) const
        {
            return window.getLocalPoint (&c, local);
        }
        // A click on the row's background, right of its name.
        void clickRow (LayerItem& row, juce::ModifierKeys mods = {})
        {
            window.click (inWindow (row, { 240, 35 }), mods);
        }
    };
}

TEST (LayerController, RowsStackTopLayerFirst)
{
    Panel p (3);
    const auto& rows = p.panel.getRows();
    ASSERT_EQ (rows.size(), 3u);
    // rows run bottom to top; the top row sits at y 0, 1-pixel gaps.
    EXPECT_EQ (rows[2]->getY(), 0);
    EXPECT_EQ (rows[1]->getY(), LayerItem::rowHeight + 1);
    EXPECT_EQ (rows[0]->getY(), 2 * (LayerItem::rowHeight + 1));
    EXPECT_EQ (rows[2]->getLayer().getLayerName(), "L2");
}

TEST (LayerController, ClicksSelectAndCommandClickToggles)
{
    Panel p (3);
    auto rows = p.panel.getRows();
    p.clickRow (*rows[1]);
    EXPECT_EQ (p.recorder.heard, juce::StringArray ({ "L1" }));
    EXPECT_TRUE (rows[1]->getLayer().isSelected());

    // The sole selected layer clicked again: nothing.
    p.clickRow (*rows[1]);
    EXPECT_EQ (p.recorder.heard.size(), 1);

    // Command-click adds a second layer (several: none), and takes it out again (one: that one).
    p.clickRow (*rows[2], juce::ModifierKeys::commandModifier);
    EXPECT_EQ (p.recorder.heard[1], "none");
    p.clickRow (*rows[2], juce::ModifierKeys::commandModifier);
    EXPECT_EQ (p.recorder.heard[2], "L1");
    EXPECT_FALSE (rows[2]->getLayer().isSelected());
}

TEST (LayerController, TheVisibilityDotHidesTheLayerWithAQuietRender)
{
    Panel p (2);
    auto rows = p.panel.getRows();
    auto& layer = rows[1]->getLayer();
    auto* dot = rows[1]->getVisibilityToggle();
    ASSERT_NE (dot, nullptr);
    for (int i = 1; i < p.manager.getNumLayers(); ++i)
        p.manager.getLayer (i)->setNeedsRender (false);
    const auto at = p.inWindow (*dot, dot->getLocalBounds().getCentre());
    p.window.click (at);
    EXPECT_FALSE (layer.isVisible());
    EXPECT_EQ (p.recorder.quiet, 1);
    p.window.click (at);
    EXPECT_TRUE (layer.isVisible());
}

TEST (LayerController, TheTenthRowDisablesAdding)
{
    Panel p (8);
    auto* add = p.panel.getAddLayerButton();
    ASSERT_NE (add, nullptr);
    EXPECT_TRUE (add->isEnabled());
    auto* ninth = new TestLayerKinds::ColourLayer();
    p.panel.addLayerRow (ninth, -1);
    EXPECT_TRUE (add->isEnabled());
    auto* tenth = new TestLayerKinds::ColourLayer();
    auto* row = p.panel.addLayerRow (tenth, -1);
    ASSERT_NE (row, nullptr);
    EXPECT_FALSE (add->isEnabled());
    EXPECT_TRUE (tenth->isSelected());
    // Placed right above the layer that was selected (the ninth).
    EXPECT_EQ (p.manager.findLayer (tenth), p.manager.findLayer (ninth) + 1);

    p.manager.deleteLayer (tenth);
    p.panel.update();
    EXPECT_TRUE (add->isEnabled());
}

TEST (LayerController, TheAddButtonWithoutADelegateOpensNothing)
{
    Panel p (1);
    p.panel.delegate = nullptr;
    auto* add = p.panel.getAddLayerButton();
    const auto at = p.inWindow (*add, add->getLocalBounds().getCentre());
    p.window.click (at);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    // A report reaching a panel without a delegate is dropped.
    p.panel.itemSelected (nullptr, 0);
}
