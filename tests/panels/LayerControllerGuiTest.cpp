/*
 * Drives the layer panel through real clicks and direct calls and checks that rows, layer state
 * and the recorder's reports agree. The fixture's panel starts with a given number of layers named
 * from L0 at the bottom. The manager's index 0 has no row, so L0 is layer 1 there while it is row
 * 0 in the panel. After a change made directly on the manager or a layer, a test calls update() to
 * bring the rows into line.
 */
#include "support/LayerPanelFixture.h"

// Selection, visibility and adding rows in the layer panel.
using namespace LayerPanelFixture;

TEST (LayerController, RowsStackTopLayerFirst)
{
    Panel p (3);
    const auto& rows = p.panel.getRows();
    ASSERT_EQ (rows.size(), 3u);
    // rows run bottom to top; the top row sits at y 0, 1-pixel gaps.
    EXPECT_EQ (rows[2]->getY(), 0);
    // With rows 41 high, the three sit at 0, 42 and 84.
    EXPECT_EQ (rows[1]->getY(), LayerItem::rowHeight + 1);
    EXPECT_EQ (rows[0]->getY(), 2 * (LayerItem::rowHeight + 1));
    EXPECT_EQ (rows[2]->getLayer().getLayerName(), "L2");
}

TEST (LayerController, ClicksSelectAndCommandClickToggles)
{
    Panel p (3);
    auto rows = p.panel.getRows();
    p.clickRow (*rows[1]);
    // The recorder hears the name of the single selected layer, or "none" when there is no single
    // one.
    EXPECT_EQ (p.recorder.heard, juce::StringArray ({ "L1" }));
    EXPECT_TRUE (rows[1]->getLayer().isSelected());

    // The sole selected layer clicked again: nothing.
    p.clickRow (*rows[1]);
    EXPECT_EQ (p.recorder.heard.size(), 1);

    // Command-click adds a second layer (several: none), and takes it out again (one: that one).
    p.clickRow (*rows[2], juce::ModifierKeys::commandModifier);
    // Two layers are selected now, so the second report names neither.
    EXPECT_EQ (p.recorder.heard[1], "none");
    p.clickRow (*rows[2], juce::ModifierKeys::commandModifier);
    // L1 stayed selected throughout, and is reported again because it is once more the only one.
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
    // Clears the flags left from building the layers, starting at 1 because index 0 has no row.
    for (int i = 1; i < p.manager.getNumLayers(); ++i)
        p.manager.getLayer (i)->setNeedsRender (false);
    // Worked out once for both clicks, as hiding the layer does not move its dot.
    const auto at = p.inWindow (*dot, dot->getLocalBounds().getCentre());
    p.window.click (at);
    EXPECT_FALSE (layer.isVisible());
    // Hiding asks for one quiet render, counted before the layer is shown again.
    EXPECT_EQ (p.recorder.quiet, 1);
    p.window.click (at);
    EXPECT_TRUE (layer.isVisible());
}

TEST (LayerController, TheTenthRowDisablesAdding)
{
    // Two short of the limit of ten rows, so the ninth must leave the button on and only the tenth
    // turns it off.
    Panel p (8);
    auto* add = p.panel.getAddLayerButton();
    ASSERT_NE (add, nullptr);
    EXPECT_TRUE (add->isEnabled());
    // The test does not delete the layers it creates here. The pointer to the tenth must not be
    // used after deleteLayer.
    auto* ninth = new TestLayerKinds::ColourLayer();
    p.panel.addLayerRow (ninth, -1);
    EXPECT_TRUE (add->isEnabled());
    auto* tenth = new TestLayerKinds::ColourLayer();
    auto* row = p.panel.addLayerRow (tenth, -1);
    ASSERT_NE (row, nullptr);
    EXPECT_FALSE (add->isEnabled());
    // A new row takes over the selection, which is why the tenth lands above the ninth.
    EXPECT_TRUE (tenth->isSelected());
    // Placed right above the layer that was selected (the ninth).
    EXPECT_EQ (p.manager.findLayer (tenth), p.manager.findLayer (ninth) + 1);

    p.manager.deleteLayer (tenth);
    // The deletion went through the manager, so the panel has to be updated before the button
    // reflects nine rows.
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
    // The button itself can still be clicked, but no call-out or dialog may come up.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    // A report reaching a panel without a delegate is dropped.
    p.panel.itemSelected (nullptr, 0);
}

TEST (LayerController, SelectionTable)
{
    // Command-click while an FX is selected selects the clicked layer alone.
    {
        Panel p (2);
        // Layer 1 is L0, the bottom row, so the FX sits under a different layer than the one
        // clicked below.
        p.attachFx (*p.manager.getLayer (1), FxStage::before, "fx");
        p.panel.update();
        auto* fxRow = p.row ("L0").getFxRows().front();
        p.clickCentre (*fxRow->getNameItem());
        EXPECT_TRUE (fxRow->getLayer().isSelected());
        p.clickRow (p.row ("L1"), juce::ModifierKeys::commandModifier);
        EXPECT_TRUE (p.row ("L1").getLayer().isSelected());
        // A command-click normally adds to the selection. Here the FX is dropped instead, so
        // layers and FX are not selected together.
        EXPECT_FALSE (p.manager.getLayer (1)->getSubLayer (0)->isSelected());
        EXPECT_EQ (p.manager.getSelectedLayers().size(), 1u);
        // There is no "none" between the two names: the change from FX to layer is a single
        // report.
        EXPECT_EQ (p.recorder.heard.joinIntoString (","), "fx,L1");
    }
    // Selecting an FX of a collapsed layer expands it.
    {
        Panel p (1);
        auto* layer = p.manager.getLayer (1);
        auto* fx = p.attachFx (*layer, FxStage::after, "fx");
        // Set on the layer directly, so update() has to follow before the row's height shows it.
        layer->setSubLayersShown (false);
        p.panel.update();
        EXPECT_EQ (p.row ("L0").getFullHeight(), LayerItem::rowHeight);
        EXPECT_FALSE (p.row ("L0").getFxContainer()->isVisible());
        p.panel.selectLayer (fx, false);
        EXPECT_TRUE (layer->areSubLayersShown());
        EXPECT_TRUE (p.row ("L0").getFxContainer()->isVisible());
        // One FX adds one FX row to the height, below the layer's own band.
        EXPECT_EQ (p.row ("L0").getFullHeight(), LayerItem::rowHeight + LayerItem::fxRowHeight);
        EXPECT_EQ (p.recorder.heard.joinIntoString (","), "fx");
    }
}

TEST (LayerController, SelectAllSelectsEveryLayerAndNoFx)
{
    Panel p (3);
    // Attached to L1, the middle of the three layers.
    auto* fx = p.attachFx (*p.manager.getLayer (2), FxStage::before, "fx");
    p.panel.update();
    p.panel.selectLayer (fx, false);
    p.panel.selectAllLayers();
    EXPECT_EQ (p.manager.getSelectedLayers().size(), 3u);
    // Selecting all counts layers only, and an FX selected before is let go.
    EXPECT_FALSE (fx->isSelected());
    // Three selected layers are reported like an empty selection, as no single one can be named.
    EXPECT_EQ (p.recorder.heard[p.recorder.heard.size() - 1], "none");
    EXPECT_TRUE (p.panel.getRemoveLayerButton()->isEnabled());
}

TEST (LayerController, TheSelectedLayersNameIsEditedByAClick)
{
    Panel p (2);
    auto& row = p.row ("L0");
    auto* label = row.getNameLabel();
    ASSERT_NE (label, nullptr);
    // Unselected: the click only selects.
    p.clickCentre (*label);
    // The first click is used up by selecting, so a name is not opened for editing by accident.
    EXPECT_TRUE (row.getLayer().isSelected());
    EXPECT_EQ (label->getCurrentTextEditor(), nullptr);
    // Selected: the click opens the editor; Return commits the typed text.
    p.clickCentre (*label);
    auto* editor = label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("Sky", false);
    // Return is given straight to the editor, which avoids depending on keyboard focus.
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The commit needs the message loop to run before the name can be read.
    pump (50);
    EXPECT_EQ (row.getLayer().getLayerName(), "Sky");
    EXPECT_EQ (p.recorder.undoSteps, 0) << "renaming records no undo step";

    // An empty name is stored; the rebuilt row shows the layer's display name.
    p.clickCentre (*label);
    ASSERT_NE (label->getCurrentTextEditor(), nullptr);
    label->getCurrentTextEditor()->setText ({}, false);
    label->getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (50);
    // The stored name stays empty; the display name is worked out separately and does not
    // overwrite it.
    EXPECT_TRUE (row.getLayer().getStoredLayerName().isEmpty());
    p.panel.update();
    // The row is fetched anew because update() rebuilds the rows and the earlier references may no
    // longer be valid. The front row is the bottom one, layer 1.
    EXPECT_EQ (p.panel.getRows().front()->getNameLabel()->getText(), p.manager.getLayer (1)->getDisplayName());
}

TEST (LayerController, TheDisclosureShowsAndHidesTheFxRows)
{
    Panel p (2);
    auto* layer = p.manager.getLayer (1);
    auto* fx = p.attachFx (*layer, FxStage::after, "fx");
    p.panel.update();
    auto& row = p.row ("L0");
    auto* disclosure = row.getDisclosure();
    ASSERT_NE (disclosure, nullptr);
    EXPECT_TRUE (disclosure->isVisible());
    EXPECT_EQ (disclosure->getTooltip(), "Collapse layer effects");
    // L1 has no FX, so its row keeps the plain height too.
    EXPECT_FALSE (p.row ("L1").getDisclosure()->isVisible()) << "no FX, no triangle";
    EXPECT_EQ (p.row ("L1").getFullHeight(), LayerItem::rowHeight);

    // Collapsing while the FX is selected selects the layer first.
    p.panel.selectLayer (fx, false);
    p.clickCentre (*disclosure);
    EXPECT_FALSE (layer->areSubLayersShown());
    // Without this the selection would be left on an FX whose row is hidden.
    EXPECT_TRUE (layer->isSelected());
    EXPECT_FALSE (fx->isSelected());
    EXPECT_EQ (disclosure->getTooltip(), "Expand layer effects");
    // The rows slide to their new places, so positions are read only after the animation.
    pump (400);
    EXPECT_EQ (p.row ("L1").getY(), 0);
    // L0 lies under L1, whose height has not changed, so its top stays at 42 and only its own
    // height shrinks.
    EXPECT_EQ (row.getY(), LayerItem::rowHeight + 1);
    EXPECT_EQ (row.getHeight(), LayerItem::rowHeight);

    p.clickCentre (*disclosure);
    EXPECT_TRUE (layer->areSubLayersShown());
    pump (400);
    EXPECT_EQ (row.getHeight(), LayerItem::rowHeight + LayerItem::fxRowHeight);
    // The cast is unchecked and relies on getFxRows() holding FX rows.
    auto* stage = static_cast<SubLayerItem*> (row.getFxRows().front())->getStageLabel();
    EXPECT_EQ (stage->getText(), "AFTER");
    EXPECT_TRUE (stage->getTooltip().startsWith ("Applied after painting"));
}
