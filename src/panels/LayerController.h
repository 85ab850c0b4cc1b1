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
class SubLayerItem;
class SxImageButton;
class SxScroller;

/** The LAYERS panel: a scrolled column of rows, the topmost layer at the top (the photo layer has no
    row), each layer's FX rows inside its row, with the add-FX, add-layer, remove and duplicate buttons
    in its title bar. It selects rows (Command-click toggles), adds, removes, duplicates and resets
    layers, adds FX from the FX registry, reorders layers and FX by dragging their rows, and tells its
    delegate where the selection settled. Rows are rebuilt from the stack on every update, so all their
    state lives in the layers. */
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

    enum TimerIds
    {
        armTimer = 100,
        fadeTimer = 150,
        commitTimer = 1000
    };

    /** Builds the panel the first time, then rebuildRows. */
    void update() override;
    /** Scanning from the bottom, each layer's FX rows before the layer row: the first selected row. */
    virtual LayerItem* getSelectedRow() const;
    /** Adds a row for the layer: position -1 puts layer and row above the current selection, any other
        value at the top. The row fades in, becomes the selection and an undo step is recorded. */
    virtual LayerItem* addLayerRow (Layer* layer, int position);
    /** Every layer selected, no FX. */
    virtual void selectAllLayers();
    virtual void deselectAll() { selectLayer (nullptr, false); }
    virtual void selectLayer (Layer* layer, bool extend);
    /** Plain: the row alone selected (nothing when it already is the only one). extend (Command-click):
        toggles the row in the selection. keepScroll: no scrolling to the selection. */
    void selectRow (LayerItem* row, bool extend, bool keepScroll) override;
    virtual void removeRowAt (int index);
    /** Removes a layer row (the row below becomes the selection) or an FX row (the FX row that takes
        its place, else the last, else the layer row); then the rows are rebuilt. */
    virtual void removeRow (LayerItem* row);
    virtual void removeLayer (Layer* layer);
    LayerManager* getRowLayerManager() const override { return layerManager; }
    /** Passed on to the delegate. */
    void renderNextQuietly() override;
    void rowHeightsChanged() override;
    virtual void animateRowsIntoPlace();
    /** The row (layer row or FX row) that shows the layer, or nullptr. */
    virtual LayerItem* findRow (Layer* layer) const;
    /** The add-layer popover's and the duplicate popover's reports. */
    void itemSelected (SxPopoverComboBox* popover, int index) override;
    void buttonClicked (juce::Button* button) override { controlChanged (button); }
    /** The four buttons and the FX call-out's entries, by component name; nothing without a photo. */
    void controlChanged (juce::Component* source) override;
    /** Enables the add-layer button exactly while the row count is below the limit. */
    virtual void updateAddLayerButton();
    void timerCallback (int timerId) override;
    /** The index in rows where the dragged row would drop: the slot whose centre is nearest its centre. */
    virtual int findDropSlot (LayerItem* row) const;
    /** Scrolls a selected row that is partly out of view just into view. */
    virtual void scrollToSelectedRow();
    /** Deletes every row and makes one per stack layer above the photo layer. */
    virtual void rebuildRows();
    /** The title bar, the four buttons, the background and the scroller; once. */
    virtual void buildPanel();
    void resized() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** One reordering step of a drag: the dragged row (or block) takes the target slot, the stack follows
        the rows and the other rows slide out of the way. */
    void moveDraggedRows (int target, const std::vector<LayerItem*>& dragged, LayerItem* draggedRow);
    /** The rows' order for a block drag: the unselected rows above the block, the block, the rest. */
    void reorderSelectedBlock (const std::vector<LayerItem*>& dragged, LayerItem* draggedRow);
    /** Whether the FX registry offers anything and one selected item's layer takes FX. */
    bool isAddFxEnabled() const;

    bool isBuilt() const noexcept { return viewport != nullptr; }
    const std::vector<LayerItem*>& getRows() const noexcept { return rows; }
    SxImageButton* getAddLayerButton() const noexcept { return addLayerButton; }
    SxImageButton* getAddFxButton() const noexcept { return addSubLayerButton; }
    SxImageButton* getRemoveLayerButton() const noexcept { return removeLayerButton; }
    SxImageButton* getDuplicateLayerButton() const noexcept { return duplicateLayerButton; }
    SxScroller* getViewport() const noexcept { return viewport; }
    juce::Component* getRowContainer() const noexcept { return rowContainer; }
    juce::Component* getFxCallOut() const noexcept { return fxCallOut; }
    bool isReorderArmed() const noexcept { return reorderArmed; }
    int getLowestTouchedIndex() const noexcept { return lowestTouchedIndex; }

    /** Set by the main component right after construction; not owned. */
    LayerControllerDelegate* delegate = nullptr;
    LayerManager* layerManager = nullptr;
    /** Most rows; negative: no limit. The main component sets its own limit. */
    int maxLayerCount = 10;

private:
    LayerItem* getFxTargetRow() const;
    void updateAddFxButton();
    void updateRemoveButton();
    void refreshRows();
    int totalRowHeight() const;
    void fitRowContainer (int total);
    LayerItem* makeRow (Layer& layer, int index);
    bool hasOpenPhoto() const;
    void pushUndo();
    void checkLayerLimit();
    void focusDocument();

    // Commands (LayerControllerCommands.cpp).
    void addFxFromCallOut (int registryIndex);
    void showFxCallOut();
    void closeFxCallOut();
    void removeSelected();
    void showDuplicatePopover();
    void duplicateSelected();
    void duplicateFx (SubLayerItem& row);
    void duplicateLayers();
    void askToResetLayers();

    // Dragging (LayerControllerDrag.cpp).
    void pressFxRow (SubLayerItem& row, const juce::MouseEvent& e);
    void dragFxRowTo (const juce::MouseEvent& e);
    void releaseFxRow();
    void dragLayerRows (const juce::MouseEvent& e);
    void dropLayerRows();
    void commitDrop();
    std::vector<LayerItem*> collectSelectedAbove (LayerItem* row) const;
    juce::Point<int> inContainer (const juce::MouseEvent& e) const;
    int indexOf (LayerItem* row) const;
    void restackFromRows();

    std::vector<LayerItem*> rows;
    EaseComponentAnimator animator;
    SxImageButton* addSubLayerButton = nullptr;
    SxImageButton* addLayerButton = nullptr;
    SxImageButton* removeLayerButton = nullptr;
    SxImageButton* duplicateLayerButton = nullptr;
    SxScroller* viewport = nullptr;
    juce::Component* rowContainer = nullptr;
    juce::Component* fxCallOut = nullptr;
    std::unique_ptr<juce::Component> fxCallOutContent;

    // Drag state.
    LayerItem* dragRow = nullptr;
    SubLayerItem* dragFxRow = nullptr;
    LayerItem* dragFxParent = nullptr;
    int dragFxStartIndex = 0;
    int dragFxGrabOffset = 0;
    juce::Point<int> pressPosition;
    int lastDragY = 0;
    bool reorderArmed = false;
    bool dragActive = false;
    int lowestTouchedIndex = -1;
    juce::Component* dragShadow = nullptr;

    JUCE_DECLARE_NON_COPYABLE (LayerController)
};
