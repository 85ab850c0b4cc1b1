#pragma once

#include "layers/base/LayerItem.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/core/SxControlChangedCallback.h"
#include "widgets/popover/SxPopoverComboBoxCallback.h"
#include "widgets/simple/SxColorComponent.h"

#include <vector>

class Layer;
class LayerControllerDelegate;
class LayerManager;
class SxImageButton;
class SxScroller;

/** The LAYERS panel: a scrolled column of rows, the topmost layer at the top (the photo layer has no
    row), with the add-FX, add-layer, remove and duplicate buttons in its title bar. It selects rows
    (Command-click toggles), adds a row for a layer chosen from the add-layer popover above the current
    selection, and tells its delegate where the selection settled. Rows are rebuilt from the stack on
    every update, so all their state lives in the layers. */
class LayerController : public SxColorComponent,
                        public juce::Button::Listener,
                        public SxControlChangedCallback,
                        public juce::MultiTimer,
                        public SxPopoverComboBoxCallback,
                        public LayerItem::Owner
{
public:
    LayerController();
    ~LayerController() override;

    /** Builds the panel the first time, then rebuildRows. */
    void update() override;
    /** The first selected row scanning from the bottom, or nullptr. */
    virtual LayerItem* getSelectedRow() const;
    /** Adds a row for the layer: position -1 puts layer and row above the current selection, any other
        value at the top. The row fades in, becomes the selection and an undo step is recorded. */
    virtual LayerItem* addLayerRow (Layer* layer, int position);
    virtual void selectAllLayers();
    virtual void deselectAll() { selectLayer (nullptr, false); }
    virtual void selectLayer (Layer* layer, bool extend);
    /** Plain: the row alone selected (nothing when it already is the only one). extend (Command-click):
        toggles the row in the selection. keepScroll: no scrolling to the selection. */
    void selectRow (LayerItem* row, bool extend, bool keepScroll) override;
    LayerManager* getRowLayerManager() const override { return layerManager; }
    /** Passed on to the delegate. */
    void renderNextQuietly() override;
    virtual void animateRowsIntoPlace();
    virtual LayerItem* findRow (Layer* layer) const;
    /** The add-layer popover's report: the delegate acts on the entry (nothing without a delegate). */
    void itemSelected (SxPopoverComboBox* popover, int index) override;
    void buttonClicked (juce::Button* button) override { controlChanged (button); }
    /** "addLayerButton" opens the add-layer popover filled by the delegate. */
    void controlChanged (juce::Component* source) override;
    /** Enables the add-layer button exactly while the row count is below the limit. */
    virtual void updateAddLayerButton();
    void timerCallback (int timerId) override;
    /** Scrolls a selected row that is partly out of view just into view. */
    virtual void scrollToSelectedRow();
    /** Deletes every row and makes one per stack layer above the photo layer. */
    virtual void rebuildRows();
    /** The title bar, the four buttons, the background and the scroller; once. */
    virtual void buildPanel();
    void resized() override;

    bool isBuilt() const noexcept { return viewport != nullptr; }
    const std::vector<LayerItem*>& getRows() const noexcept { return rows; }
    SxImageButton* getAddLayerButton() const noexcept { return addLayerButton; }
    SxImageButton* getRemoveLayerButton() const noexcept { return removeLayerButton; }
    SxScroller* getViewport() const noexcept { return viewport; }
    juce::Component* getRowContainer() const noexcept { return rowContainer; }

    /** Set by the main component right after construction; not owned. */
    LayerControllerDelegate* delegate = nullptr;
    LayerManager* layerManager = nullptr;
    /** Most rows; negative: no limit. The main component sets its own limit. */
    int maxLayerCount = 10;

private:
    void updateAddFxButton();
    void updateRemoveButton();
    void updateRows();
    int totalRowHeight() const;
    void fitRowContainer (int total);
    LayerItem* makeRow (Layer& layer, int index);

    std::vector<LayerItem*> rows;
    EaseComponentAnimator animator;
    SxImageButton* addSubLayerButton = nullptr;
    SxImageButton* addLayerButton = nullptr;
    SxImageButton* removeLayerButton = nullptr;
    SxImageButton* duplicateLayerButton = nullptr;
    SxScroller* viewport = nullptr;
    juce::Component* rowContainer = nullptr;

    JUCE_DECLARE_NON_COPYABLE (LayerController)
};
