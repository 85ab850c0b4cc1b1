/*
 * Checks that each command changes the layer stack, the rows, the selection and the undo count
 * together. A test selects rows with clicks, presses a panel button or picks a popover entry, then
 * compares the manager's stack with the rows, both listed from the bottom up. The fixture's
 * recorder stands in as the panel's delegate: it decides what is offered and counts undo steps,
 * resets and chosen extras. Call-outs are faked, so their content can be inspected and clicked.
 */
#include "support/LayerPanelFixture.h"

// The layer panel's buttons as a person uses them: remove, the duplicate popover (duplicate, reset,
// save entries, extras) and the FX call-out.
using namespace LayerPanelFixture;

namespace
{
    // Whether each entry of the popover is enabled, as "1"/"0" in entry order.
    juce::String enabledStates (SxPopoverComboBox& popover)
    {
        // A popover whose second entry alone is off gives "1011". Comparing strings checks the
        // number of entries as well.
        juce::String states;
        for (int i = 0; i < popover.getNumItems(); ++i)
            states << (popover.getRowButton (i)->isEnabled() ? "1" : "0");
        return states;
    }
}

TEST (LayerPanelCommands, RemoveSelectsTheRowBelowThenTheNewBottomThenNothing)
{
    Panel p (3);
    auto* remove = p.panel.getRemoveLayerButton();
    p.clickRow (p.row ("L1"));
    p.clickCentre (*remove);
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L0,L2");
    EXPECT_EQ (p.rowNames().joinIntoString (","), "L0,L2");
    // L1 is gone, so L0, still at index 1, is the row below it.
    EXPECT_TRUE (p.manager.getLayer (1)->isSelected()) << "the row below";
    EXPECT_EQ (p.recorder.undoSteps, 1);

    p.clickCentre (*remove);   // L0, the bottom row
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L2");
    // Nothing lies below L0, so the selection goes up to L2, which has moved down to index 1.
    EXPECT_TRUE (p.manager.getLayer (1)->isSelected()) << "the new bottom row";

    p.clickCentre (*remove);
    // What remains is index 0, the layer without a row.
    EXPECT_EQ (p.manager.getNumLayers(), 1);
    EXPECT_TRUE (p.panel.getRows().empty());
    EXPECT_EQ (p.recorder.heard[p.recorder.heard.size() - 1], "none");
    // One step for each removal so far.
    EXPECT_EQ (p.recorder.undoSteps, 3);

    // Nothing removable: still one undo step.
    p.clickCentre (*remove);
    EXPECT_EQ (p.recorder.undoSteps, 4);
}

TEST (LayerPanelCommands, RemoveTakesTwoSelectedLayersOrOnlyTheSelectedFx)
{
    Panel p (4);
    p.clickRow (p.row ("L1"));
    p.clickRow (p.row ("L2"), juce::ModifierKeys::commandModifier);
    p.clickCentre (*p.panel.getRemoveLayerButton());
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L0,L3");
    // A removal of several layers has no single neighbour to choose, so the selection goes to the
    // top.
    EXPECT_TRUE (p.row ("L3").getLayer().isSelected()) << "the top row";

    // The pointer is kept for fxA alone, the one that will be selected and removed.
    auto* fx = p.attachFx (p.row ("L0").getLayer(), FxStage::before, "fxA");
    p.attachFx (p.row ("L0").getLayer(), FxStage::before, "fxB");
    p.panel.update();
    p.panel.selectLayer (fx, false);
    p.clickCentre (*p.panel.getRemoveLayerButton());
    // With an FX selected the layer that owns it must survive, though the same button removes
    // layers.
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L0,L3");
    auto& l0 = *p.manager.getLayer (1);
    ASSERT_EQ (l0.getNumSubLayers(), 1);
    EXPECT_EQ (l0.getSubLayer (0)->getLayerName(), "fxB");
    // fxB moves from index 1 to 0 and takes over the selection.
    EXPECT_TRUE (l0.getSubLayer (0)->isSelected()) << "the FX that took its place";
}

TEST (LayerPanelCommands, TheRemoveButtonIsOffOnlyForACanvasOnlySelection)
{
    // The second argument adds a Canvas row at the bottom of the stack.
    Panel p (1, true);
    auto* remove = p.panel.getRemoveLayerButton();
    EXPECT_TRUE (remove->isEnabled()) << "nothing selected";
    p.clickRow (p.row ("Canvas"));
    EXPECT_FALSE (remove->isEnabled());
    // A click on the disabled button must leave the stack as it is.
    p.clickCentre (*remove);
    EXPECT_EQ (p.stackNames().joinIntoString (","), "Canvas,L0");
    p.clickRow (p.row ("L0"), juce::ModifierKeys::commandModifier);
    // One removable layer in the selection is enough to turn the button on.
    EXPECT_TRUE (remove->isEnabled());
    // The same answer has to come out when the rows are rebuilt, not only when a click changes the
    // selection.
    p.panel.update();
    EXPECT_TRUE (remove->isEnabled());
    // The canvas is still selected here, yet only L0 is taken.
    p.clickCentre (*remove);
    EXPECT_EQ (p.stackNames().joinIntoString (","), "Canvas") << "the canvas stays";
}

TEST (LayerPanelCommands, DuplicatePopoverEntries)
{
    // Canvas only: "Duplicate Layer" and "Save Layer Preset" off.
    {
        Panel p (1, true);
        p.clickRow (p.row ("Canvas"));
        p.clickCentre (*p.panel.getDuplicateLayerButton());
        auto* popover = p.lastPopover();
        ASSERT_NE (popover, nullptr);
        EXPECT_EQ (popover->getName(), "duplicateLayerPopoverBox");
        EXPECT_EQ (popover->getItemText (0), "Duplicate Layer");
        EXPECT_EQ (popover->getItemText (3), "Save Layers as Defaults");
        // Entries 0 and 2 are off, 1 and 3 are on.
        EXPECT_EQ (enabledStates (*popover), "0101");
    }
    // Ten rows: off for a layer, on for an FX; without defaults there are three entries.
    {
        Panel p (10, false, 600);
        // Drops the entry for saving defaults, which leaves three.
        p.recorder.offersDefaults = false;
        auto* fx = p.attachFx (p.row ("L3").getLayer(), FxStage::after, "fx");
        p.panel.update();
        p.clickRow (p.row ("L5"));
        p.clickCentre (*p.panel.getDuplicateLayerButton());
        // A copy of L5 would be an eleventh row, so only the first entry is off.
        EXPECT_EQ (enabledStates (*p.lastPopover()), "011");
        p.panel.selectLayer (fx, false);
        p.clickCentre (*p.panel.getDuplicateLayerButton());
        // A copied FX goes inside its layer and adds no layer row, so the limit of ten does not
        // apply.
        EXPECT_EQ (enabledStates (*p.lastPopover()), "111");
    }
    // Extras follow, enabled as the delegate says, each 35 higher; choosing one goes to the delegate.
    {
        Panel p (2);
        p.recorder.extras = { "Share", "Print Layer" };
        // Matched to the extras by position: "Share" is off, "Print Layer" is on.
        p.recorder.extrasEnabled = { false, true };
        p.clickRow (p.row ("L0"));
        p.clickCentre (*p.panel.getDuplicateLayerButton());
        auto* popover = p.lastPopover();
        // Four standard entries that are on, then the two extras.
        EXPECT_EQ (enabledStates (*popover), "111101");
        EXPECT_EQ (popover->getItemText (5), "Print Layer");
        p.chooseDuplicateEntry ("Print Layer");
        // The delegate gets the index among the extras: entry 5 of the popover is extra 1.
        EXPECT_EQ (p.recorder.extrasChosen, juce::Array<int> ({ 1 }));
        EXPECT_EQ (p.stackNames().joinIntoString (","), "L0,L1") << "no duplicate";
    }
}

TEST (LayerPanelCommands, DuplicatingALayerPutsTheCopyRightAboveIt)
{
    Panel p (3);
    p.clickRow (p.row ("L0"));
    p.chooseDuplicateEntry ("Duplicate Layer");
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L0,L0 copy,L1,L2");
    EXPECT_EQ (p.rowNames().joinIntoString (","), "L0,L0 copy,L1,L2");
    // The selection moves from the original at index 1 to the copy at index 2.
    EXPECT_TRUE (p.manager.getLayer (2)->isSelected());
    EXPECT_FALSE (p.manager.getLayer (1)->isSelected());
    EXPECT_EQ (p.recorder.undoSteps, 1);
    // The copy must be of the same kind, as the cast gives null for any other, and must carry the
    // colour over.
    EXPECT_EQ (dynamic_cast<TestLayerKinds::ColourLayer*> (p.manager.getLayer (2))->colour,
               dynamic_cast<TestLayerKinds::ColourLayer*> (p.manager.getLayer (1))->colour);
    // Gives the fade and the slide time to finish before alpha and position are read.
    pump (400);
    EXPECT_EQ (p.panel.getRows()[1]->getAlpha(), 1.0f) << "the copy faded in";
    // Row 1 of four has two rows above it, so it sits at 2 * 42 = 84.
    EXPECT_EQ (p.panel.getRows()[1]->getY(), 2 * (LayerItem::rowHeight + 1));
}

TEST (LayerPanelCommands, DuplicatingTwoLayersPutsBothCopiesOnTop)
{
    Panel p (3);
    p.clickRow (p.row ("L0"));
    p.clickRow (p.row ("L1"), juce::ModifierKeys::commandModifier);
    p.chooseDuplicateEntry ("Duplicate Layer");
    // Unlike a single copy, these do not go next to their originals, but they keep the originals'
    // order.
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L0,L1,L2,L0 copy,L1 copy");
    EXPECT_EQ (p.rowNames(), p.stackNames());
    // The originals and the first copy are all deselected.
    EXPECT_EQ (p.manager.getSelectedLayers().size(), 1u);
    EXPECT_TRUE (p.manager.getLayer (5)->isSelected()) << "the last copy";
    // Two copies make 2 + 1 = 3 steps, while duplicating one layer records a single step.
    EXPECT_EQ (p.recorder.undoSteps, 3) << "one per copy plus one";
}

TEST (LayerPanelCommands, DuplicatingAnFxPutsTheCopyRightAfterIt)
{
    Panel p (1);
    auto& layer = *p.manager.getLayer (1);
    p.attachFx (layer, FxStage::before, "b1");
    auto* b2 = p.attachFx (layer, FxStage::before, "b2");
    p.attachFx (layer, FxStage::after, "a1");
    p.panel.update();
    // The last FX of the before stage is chosen, so the copy has to fit in ahead of a1, which
    // belongs to the other stage.
    p.panel.selectLayer (b2, false);
    p.chooseDuplicateEntry ("Duplicate Layer");
    juce::StringArray names;
    for (auto* fx : layer.getSubLayers())
        names.add (fx->getLayerName());
    EXPECT_EQ (names.joinIntoString (","), "b1,b2,b2 copy,a1");
    // Sub-layers count from 0: b1, b2, then the copy at 2.
    EXPECT_TRUE (layer.getSubLayer (2)->isSelected());
    EXPECT_EQ (p.row ("L0").getFxRows().size(), 4u);
    EXPECT_EQ (p.recorder.undoSteps, 1);
}

TEST (LayerPanelCommands, ResetAsksFirstAndOnlyOkResets)
{
    Panel p (2);
    // Cancel comes first, so the zero expected in the second round also proves that Cancel reset
    // nothing.
    for (const juce::String answer : { "Cancel", "OK" })
    {
        p.chooseDuplicateEntry ("Reset Layers");
        // The question appears through the message loop, so it can be looked up only after a short
        // run.
        pump (100);
        auto* question = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (question, nullptr) << "no question";
        EXPECT_EQ (question->getName(), "Reset Layers?");
        EXPECT_EQ (p.recorder.resets, 0) << "asked, not yet answered";
        auto* button = dynamic_cast<juce::Button*> (GuiTestSupport::findNamed (*question, answer));
        ASSERT_NE (button, nullptr) << answer;
        // triggerClick only posts the click, so the loop must run before the window closes.
        button->triggerClick();
        pump (200);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    }
    EXPECT_EQ (p.recorder.resets, 1);
    // The panel passes the reset to its delegate and does not touch the stack itself.
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L0,L1");
}

TEST (LayerPanelCommands, NothingWorksWithoutAPhoto)
{
    Panel p (2);
    p.recorder.photoOpen = false;
    // Selects a layer first, so that both buttons would have something to work on.
    p.clickRow (p.row ("L1"));
    p.clickCentre (*p.panel.getRemoveLayerButton());
    p.clickCentre (*p.panel.getDuplicateLayerButton());
    EXPECT_EQ (p.stackNames().joinIntoString (","), "L0,L1");
    // The popover was not even requested.
    EXPECT_TRUE (p.callOuts.requests.empty());
    EXPECT_EQ (p.recorder.undoSteps, 0);
}

TEST (LayerPanelCommands, TheFxCallOutAddsAnFxOfAnAcceptedKind)
{
    // Declared before the panel, so the registered kinds outlive the panel that lists them.
    ScopedFxRegistry registry;
    Panel p (2);
    auto* addFx = p.panel.getAddFxButton();
    EXPECT_TRUE (addFx->isVisible());
    EXPECT_FALSE (addFx->isEnabled()) << "nothing selected";
    p.clickRow (p.row ("L1"));
    EXPECT_TRUE (addFx->isEnabled());
    p.clickRow (p.row ("L0"), juce::ModifierKeys::commandModifier);
    EXPECT_FALSE (addFx->isEnabled()) << "two selected";
    // Takes L0 out again, leaving L1 as the single selected layer that an FX can go to.
    p.clickRow (p.row ("L0"), juce::ModifierKeys::commandModifier);

    p.clickCentre (*addFx);
    ASSERT_NE (p.panel.getFxCallOut(), nullptr);
    // The latest request is at the back of the list.
    auto* content = p.callOuts.requests.back().content;
    EXPECT_EQ (content->getWidth(), 230);
    EXPECT_EQ (content->getHeight(), 70);
    auto* entry = dynamic_cast<juce::Button*> (GuiTestSupport::findNamed (*content, "gSubLayerEffectRegistry1"));
    ASSERT_NE (entry, nullptr);
    p.clickCentre (*entry);
    // The call-out goes away through the message loop, not within the click itself.
    pump (50);
    EXPECT_EQ (p.panel.getFxCallOut(), nullptr);
    EXPECT_EQ (p.callOuts.live(), 0) << "the chosen call-out is deleted";
    auto& layer = p.row ("L1").getLayer();
    ASSERT_EQ (layer.getNumSubLayers(), 1);
    // Entry 1 is the kind for the after stage, which the next test relies on as well.
    EXPECT_EQ (layer.getSubLayer (0)->getFxStage(), FxStage::after);
    EXPECT_TRUE (layer.getSubLayer (0)->isSelected());
    EXPECT_EQ (p.recorder.undoSteps, 1);

    // A call-out closed by a click outside is deleted too.
    p.clickRow (p.row ("L0"));
    p.clickCentre (*addFx);
    ASSERT_NE (p.panel.getFxCallOut(), nullptr);
    p.callOuts.close (p.panel.getFxCallOut());
    pump (50);
    EXPECT_EQ (p.panel.getFxCallOut(), nullptr);
    EXPECT_EQ (p.callOuts.live(), 0);
    // Closing without a choice adds nothing to L0.
    EXPECT_EQ (p.row ("L0").getLayer().getNumSubLayers(), 0);
}

TEST (LayerPanelCommands, FxKindsALayerRefusesAreListedDisabled)
{
    struct BeforeOnly : TestLayerKinds::ColourLayer
    {
        // Everything else is inherited, so the after stage alone is refused.
        bool acceptsAfterFx() const override { return false; }
    };
    ScopedFxRegistry registry;
    Panel p (0);
    auto* layer = new BeforeOnly();
    layer->setLayerName ("B");
    p.manager.appendLayer (layer);
    // The layer was appended through the manager, so it has no row until the panel is updated.
    p.panel.update();
    p.clickRow (p.row ("B"));
    p.clickCentre (*p.panel.getAddFxButton());
    auto* content = p.callOuts.requests.back().content;
    // Both lookups must find a button: a refused kind stays in the list and is only disabled.
    EXPECT_TRUE (GuiTestSupport::findNamed (*content, "gSubLayerEffectRegistry0")->isEnabled());
    EXPECT_FALSE (GuiTestSupport::findNamed (*content, "gSubLayerEffectRegistry1")->isEnabled());
    // Closes the call-out and lets its deletion run before the panel is destroyed.
    p.callOuts.close (p.panel.getFxCallOut());
    pump (50);
}
