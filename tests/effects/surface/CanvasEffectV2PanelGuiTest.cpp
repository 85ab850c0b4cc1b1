// The canvas layer's Adjust page and placement tool as the main component opens them: the edge rows
// follow the edge style, the control rules over names, one undo step per change.

#include "effects/surface/CanvasEffectV2.h"
#include "tools/SxPlacementTool.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/combos/SxComboBox.h"
#include "widgets/combos/SxLabelComboBox.h"
#include "widgets/core/SxComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"
#include "support/OpenLayerPage.h"
#include "support/SourceImageCallback.h"
#include "support/ToolSelectingServices.h"

#include <gtest/gtest.h>

namespace
{
    using Services = ToolSelectingServices<>;

    struct OpenCanvas
    {
        OpenCanvas()
        {
            canvas.setLayerCallback (&callback);
            canvas.edgeStyleMode = 3;
            canvas.getMainUI();
            canvas.createToolPanel();
        }
        ~OpenCanvas() { canvas.panelsClosed(); }

        juce::Component* find (const juce::String& name)
        {
            for (auto* page : canvas.getTabs())
                if (auto* c = GuiTestSupport::findNamed (*page, name))
                    return c;
            if (auto* tool = canvas.getPlacementTool())
                return GuiTestSupport::findNamed (tool->getOptionPanel(), name);
            return nullptr;
        }
        void settle()
        {
            if (auto* layout = canvas.getTabs().front()->getLayoutController())
                layout->finishAnimations();
        }
        void change (const juce::String& name)
        {
            sendControlChange (canvas, name);
        }
        // Picks an item of a combo box as the user does, without its asynchronous message.
        void pick (const char* name, int id)
        {
            auto* row = dynamic_cast<SxLabelComboBox*> (find (name));
            ASSERT_NE (row, nullptr) << name;
            row->comboBox->setSelectedId (id, juce::dontSendNotification);
            canvas.controlChanged (row->comboBox);
        }

        Services services;
        SourceImageCallback callback { 400, 300 };
        CanvasEffectV2 canvas;
    };

    bool shown (const juce::Component* c) { return c != nullptr && c->isVisible() && c->getAlpha() > 0.0f; }
    // Hidden for the mouse too: not visible at all.
    bool gone (const juce::Component* c) { return c == nullptr || ! c->isVisible(); }

    const char* const edgeRows[] = { "generateEdgeRow", "underpaintingStyleRow", "oilStudyGroundPicker", "strokeSizeSlider", "canvasBlendSlider" };
}

TEST (CanvasAdjustPage, TheControlsAndTheEdgeRowsFollowTheEdgeStyle)
{
    OpenCanvas open;
    for (const char* name : { "canvasStyleSegment", "canvasSlider", "canvasScaleSlider", "canvasColorPicker", "edgeStyleComboBox",
                              "generateEdgeButton", "oilStudyGroundStyleComboBox", "oilStudyGroundPicker", "strokeSizeSlider",
                              "canvasBlendSlider", "resetImageToolButton" })
        EXPECT_NE (open.find (name), nullptr) << name;
    EXPECT_EQ (open.canvas.getTabs().front()->getName(), "Adjust");
    for (const char* row : edgeRows)
        EXPECT_TRUE (shown (open.find (row))) << row;
    ASSERT_NE (open.canvas.getPlacementTool(), nullptr);
    EXPECT_TRUE (open.canvas.getPlacementTool()->getButton().isEnabled());
    EXPECT_TRUE (open.canvas.edgePlacement.isSelected);

    open.pick ("edgeStyleComboBox", 1);   // None
    open.settle();
    EXPECT_EQ (open.canvas.edgeStyleMode, 0);
    for (const char* row : edgeRows)
        EXPECT_FALSE (shown (open.find (row))) << row;

    // A page built under None has the rows out of sight and out of reach.
    OpenCanvas none;
    none.canvas.panelsClosed();
    none.canvas.edgeStyleMode = 0;
    none.canvas.getMainUI();
    for (const char* row : edgeRows)
        EXPECT_TRUE (gone (none.find (row))) << row;
    EXPECT_TRUE (shown (open.find ("edgeStyleComboBox")));
    EXPECT_FALSE (open.canvas.getPlacementTool()->getButton().isEnabled());
    EXPECT_FALSE (open.canvas.getPlacementTool()->getButton().isVisible());
    EXPECT_FALSE (open.canvas.edgePlacement.isSelected);
    EXPECT_TRUE (open.canvas.getPlacementsToEdit().empty());

    open.pick ("edgeStyleComboBox", 4);   // Oil Study
    open.settle();
    for (const char* row : edgeRows)
        EXPECT_TRUE (shown (open.find (row))) << row;
}

TEST (CanvasAdjustPage, ControlRulesAndOneUndoStepEach)
{
    OpenCanvas open;
    auto& c = open.canvas;
    int undos = open.callback.undoSnapshots;
    auto step = [&] (const char* what)
    {
        EXPECT_EQ (open.callback.undoSnapshots, undos + 1) << what;
        undos = open.callback.undoSnapshots;
    };

    // A hand-picked canvas colour ends the colour from the photo.
    c.canvasColorFromImage = true;
    open.change ("canvasColorPicker");
    EXPECT_FALSE (c.canvasColorFromImage);
    step ("colour");

    // A new edge style resets the edge box to the whole photo; the same style again changes nothing.
    c.edgePlacement.centre = SxVertex (10.0f, 10.0f);
    c.edgePlacement.updateGeometry();
    c.edgeNeedsRebuild = false;
    open.pick ("edgeStyleComboBox", 4);
    EXPECT_FLOAT_EQ (c.edgePlacement.centre.x, 10.0f);
    EXPECT_FALSE (c.edgeNeedsRebuild.load());
    step ("same style");
    open.pick ("edgeStyleComboBox", 2);
    EXPECT_EQ (c.edgeStyleMode, 1);
    EXPECT_TRUE (c.edgeNeedsRebuild.load());
    EXPECT_FLOAT_EQ (c.edgePlacement.centre.x, 200.0f);
    EXPECT_FLOAT_EQ (c.edgePlacement.size.y, 300.0f);
    step ("square");

    // The stroke size rebuilds only the Oil Study edge.
    c.edgeNeedsRebuild = false;
    open.change ("strokeSizeSlider");
    EXPECT_FALSE (c.edgeNeedsRebuild.load());
    step ("size under square");
    open.pick ("edgeStyleComboBox", 4);
    c.edgeNeedsRebuild = false;
    open.change ("strokeSizeSlider");
    EXPECT_TRUE (c.edgeNeedsRebuild.load());
    undos = open.callback.undoSnapshots;

    // "Generate New Edge" changes only the variation.
    const auto ground = c.oilStudyGroundColor;
    const auto place = c.edgePlacement.centre;
    const float variation = c.edgeVariation;
    open.change ("generateEdgeButton");
    EXPECT_NE (c.edgeVariation, variation);
    EXPECT_EQ (c.oilStudyGroundColor, ground);
    EXPECT_EQ (c.edgePlacement.centre.x, place.x);
    step ("generate");

    open.pick ("oilStudyGroundStyleComboBox", 7);
    EXPECT_EQ (c.oilStudyGroundStyle, 7);
    step ("ground style");

    c.edgePlacement.size = SxVertex (20.0f, 20.0f);
    open.change ("resetImageToolButton");
    EXPECT_FLOAT_EQ (c.edgePlacement.size.x, 400.0f);
    step ("reset");
}

// The rows' show and hide run on the page's timers: refreshes while they run (a render's end refreshes
// the page) leave them to finish.
TEST (CanvasAdjustPage, EdgeRowsHideWhileThePageRefreshes)
{
    OpenCanvas open;
    juce::Component host;
    host.setSize (300, 900);
    auto* page = open.canvas.getTabs().front();
    host.addAndMakeVisible (page);
    open.pick ("edgeStyleComboBox", 1);
    for (int i = 0; i < 6; ++i)
    {
        open.canvas.refreshControls();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);
    for (const char* row : edgeRows)
        EXPECT_FALSE (shown (open.find (row))) << row;
    open.pick ("edgeStyleComboBox", 4);
    for (int i = 0; i < 6; ++i)
    {
        open.canvas.refreshControls();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);
    for (const char* row : edgeRows)
        EXPECT_TRUE (shown (open.find (row))) << row;
    host.removeChildComponent (page);
}
