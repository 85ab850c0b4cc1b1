/*
 * Builds a layer stack, a LayerController that shows it and a window around both, then gives tests
 * the steps to act on the panel and read it back. Points are worked out in a component's own
 * coordinates, turned into window coordinates and clicked there. Results can be read from the
 * manager's stack, the panel's rows and the Recorder's fields, and popovers are reached through
 * the fake call-out factory.
 */
#pragma once

#include "layers/base/LayerCenterItem.h"
#include "layers/base/LayerItem.h"
#include "layers/base/SubLayerItem.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "panels/LayerController.h"
#include "panels/LayerControllerDelegate.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/popover/SxPopoverComboBox.h"
#include "widgets/simple/SxLabel.h"

#include "support/FakeCallOuts.h"
#include "support/GuiTestSupport.h"
#include "support/TestLayerKinds.h"

// The layer panel in a window with a recording delegate and a photo open, driven through the window's
// peer as a person clicks and drags. Layers are named "L0", "L1", ... from the bottom.
namespace LayerPanelFixture
{
    // Answers the panel's questions from plain fields that a test may set at any time, and counts
    // or lists what the panel reports.
    struct Recorder : LayerControllerDelegate
    {
        juce::StringArray heard;
        int quiet = 0, undoSteps = 0, resets = 0, savedDefaults = 0, presets = 0;
        bool photoOpen = true, offersDefaults = true;
        juce::StringArray extras;
        juce::Array<bool> extrasEnabled;
        juce::Array<int> extrasChosen;

        // A null layer is heard as "none", so a cleared selection leaves an entry in the list too.
        void layerSelected (Layer* layer) override { heard.add (layer == nullptr ? "none" : layer->getLayerName()); }
        void renderNextQuietly() override { ++quiet; }
        bool hasOpenPhoto() override { return photoOpen; }
        void recordUndoStep() override { ++undoSteps; }
        void resetLayersToDefaults() override { ++resets; }
        bool offersSavingLayersAsDefaults() override { return offersDefaults; }
        void saveLayersAsDefaultsChosen() override { ++savedDefaults; }
        void saveSelectedLayersAsPreset() override { ++presets; }
        juce::StringArray getExtraMenuItems() override { return extras; }
        // juce::Array gives a default value for an index out of range, so an extra item without a
        // matching flag counts as disabled.
        bool isExtraMenuItemEnabled (int index) override { return extrasEnabled[index]; }
        void extraMenuItemChosen (int index) override { extrasChosen.add (index); }
    };

    // FX kinds in the FX registry while the object lives (the registry is process-wide).
    struct ScopedFxRegistry
    {
        TestLayerKinds::StageFx before { FxStage::before, "B" }, after { FxStage::after, "A" };
        ScopedFxRegistry()
        {
            // Prototypes registered earlier are cleared here and not put back by the destructor.
            clearLayerPrototypes();
            registerSubLayerPrototype (&before);
            registerSubLayerPrototype (&after);
        }
        // The registry was given the addresses of before and after. A destructor's body runs ahead
        // of the destruction of members, so the clearing happens while both still exist.
        ~ScopedFxRegistry() { clearLayerPrototypes(); }
    };

    // Runs the message loop for ms milliseconds, so that repaints and posted messages are handled
    // before the test goes on. It must be called on the message thread.
    inline void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // The order of the members matters: panel is declared last and so destroyed first, while the
    // window, the recorder and the manager it points to are still alive.
    struct Panel
    {
        LayerManager manager;
        Recorder recorder;
        FakeCallOuts::Factory callOuts;
        GuiTestSupport::TestWindow window;
        LayerController panel;

        explicit Panel (int layers, bool withCanvas = false, int height = 400) : window (256, height)
        {
            // The photo goes in first and takes index 0, which stackNames() relies on when it
            // starts at 1.
            manager.appendLayer (new TestLayerKinds::PhotoLayer (8, 8, packColor (255, 10, 20, 30)));
            if (withCanvas)
            {
                auto* canvas = new TestLayerKinds::CanvasLayer();
                canvas->setLayerName ("Canvas");
                manager.appendLayer (canvas);
            }
            for (int i = 0; i < layers; ++i)
                append ("L" + juce::String (i));
            // Both pointers are set before update(), which needs the stack to make the rows from.
            panel.delegate = &recorder;
            panel.layerManager = &manager;
            window.addAndMakeVisible (panel);
            panel.setBounds (0, 0, 256, height);
            panel.update();
            // Painted once, as a person sees it before clicking.
            pump (100);
        }

        Layer* append (const juce::String& name)
        {
            auto* layer = new TestLayerKinds::ColourLayer();
            layer->setLayerName (name);
            manager.appendLayer (layer);
            return layer;
        }

        // The stack's names from the bottom, the photo left out.
        juce::StringArray stackNames() const
        {
            juce::StringArray names;
            // The canvas is not left out: a Panel (2, true) gives "Canvas", "L0", "L1".
            for (int i = 1; i < manager.getNumLayers(); ++i)
                names.add (manager.getLayer (i)->getLayerName());
            return names;
        }
        // The rows' names from the bottom.
        juce::StringArray rowNames() const
        {
            juce::StringArray names;
            for (auto* row : panel.getRows())
                names.add (row->getLayer().getLayerName());
            return names;
        }
        LayerItem& row (const juce::String& name) const
        {
            // With duplicate names the first match in the order of getRows() wins.
            for (auto* r : panel.getRows())
                if (r->getLayer().getLayerName() == name)
                    return *r;
            // ADD_FAILURE records the failure without leaving the function, and a reference must
            // still be returned, so the front row stands in. This needs a panel with at least one
            // row.
            ADD_FAILURE() << "no row " << name;
            return *panel.getRows().front();
        }

        juce::Point<int> inWindow (juce::Component& c, juce::Point<int> local) const
        {
            return window.getLocalPoint (&c, local);
        }
        // A click on the row's background, right of its name.
        void clickRow (LayerItem& r, juce::ModifierKeys mods = {})
        {
            // The y is measured from the collapsed height, not the current one, so the click stays
            // in the header of an expanded row: a collapsed height of 40 gives y = 34. The x of
            // 240 fits the panel's width of 256.
            window.click (inWindow (r, { 240, r.getCollapsedHeight() - 6 }), mods);
        }
        void clickCentre (juce::Component& c) { window.click (inWindow (c, c.getLocalBounds().getCentre())); }

        // The popover the last call-out shows, or nullptr.
        SxPopoverComboBox* lastPopover() const
        {
            if (callOuts.requests.empty())
                return nullptr;
            // The cast gives nullptr as well when the last call-out belongs to another kind of
            // owner.
            return dynamic_cast<SxPopoverComboBox*> (callOuts.requests.back().owner);
        }
        // Clicks the duplicate button and then the popover's entry of that text.
        void chooseDuplicateEntry (const juce::String& text)
        {
            clickCentre (*panel.getDuplicateLayerButton());
            auto* popover = lastPopover();
            // A failed ASSERT leaves just this function; the calling test runs on unless it checks
            // for fatal failures itself.
            ASSERT_NE (popover, nullptr);
            for (int i = 0; i < popover->getNumItems(); ++i)
                if (popover->getItemText (i) == text)
                {
                    auto* entry = popover->getRowButton (i);
                    ASSERT_TRUE (entry->isEnabled()) << text;
                    clickCentre (*entry);
                    // Gives messages posted by the click 50 ms to be handled before the caller
                    // looks at the result.
                    pump (50);
                    return;
                }
            ADD_FAILURE() << "no entry " << text;
        }
        // Attaches an FX named name of the stage to the layer.
        Layer* attachFx (Layer& layer, FxStage stage, const juce::String& name)
        {
            auto* fx = new TestLayerKinds::StageFx (stage, name);
            fx->setLayerName (name);
            layer.appendSubLayer (fx);
            return fx;
        }
    };
}
