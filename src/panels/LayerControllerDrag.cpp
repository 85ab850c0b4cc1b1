// The layer panel's mouse handling: a press and a 400 ms hold (or a press in the grip box) arms a
// layer reorder, a quick drag scrolls; FX rows drag within their stage at once. The stack follows the
// rows during the drag; the drop puts the canvas back at the bottom and re-renders from the lowest
// moved layer after a short delay.

#include "panels/LayerController.h"

#include "framework-adaptations/BoundsExpression.h"
#include "layers/base/Layer.h"
#include "layers/base/SubLayerItem.h"
#include "layers/stack/LayerManager.h"
#include "panels/LayerControllerDelegate.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/layout/SxScroller.h"

#include <algorithm>

namespace
{
    constexpr int holdMilliseconds = 400;
    constexpr int layerDragThreshold = 8;
    constexpr int fxDragThreshold = 4;
    const juce::Rectangle<int> gripBox (88, 2, 76, 9);
    constexpr int shadowHeight = 15;
    constexpr int autoScrollBorder = 15;
    constexpr int autoScrollSpeed = 30;
    // Stands for no row moved: std::min replaces it at the first real index, and dropLayerRows
    // commits only a value of 999 or less.
    constexpr int noTouch = 1000;
    constexpr int rowGap = 1;

    void slide (EaseComponentAnimator& animator, juce::Component& row, juce::Rectangle<int> to)
    {
        animator.animateComponent (&row, to, 1.0f, 150, false, 0, 0.5, 0.5);
    }
}

// Measured against the container because the component under the pointer moves during a drag, and
// positions relative to that component would shift with it.
juce::Point<int> LayerController::inContainer (const juce::MouseEvent& e) const
{
    return e.getEventRelativeTo (rowContainer).getPosition();
}

void LayerController::mouseDown (const juce::MouseEvent& e)
{
    if (! isBuilt() || ! hasOpenPhoto())
        return;
    // A drag whose release never came (a modal panel took it) is dropped now, and a drop still waiting
    // to commit commits now: this press starts the bookkeeping afresh.
    if (dragActive && dragRow != nullptr && dragFxRow == nullptr)
    {
        dragActive = false;
        dropLayerRows();
    }
    // Has to run before lowestTouchedIndex is reset further down, since commitDrop reads it. It
    // also catches the timer that dropLayerRows may just have started.
    if (isTimerRunning (commitTimer))
    {
        stopTimer (commitTimer);
        commitDrop();
    }
    for (auto* c = e.eventComponent; c != nullptr && c != viewport; c = c->getParentComponent())
    {
        // A press on a row's control belongs to the control.
        if (dynamic_cast<juce::Button*> (c) != nullptr || dynamic_cast<juce::Slider*> (c) != nullptr
            || dynamic_cast<juce::ComboBox*> (c) != nullptr || dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return;
        if (auto* fxRow = dynamic_cast<SubLayerItem*> (c))
        {
            pressFxRow (*fxRow, e);
            return;
        }
    }

    delete dragShadow;
    dragShadow = nullptr;
    lowestTouchedIndex = noTouch;
    reorderArmed = false;
    dragActive = false;

    LayerItem* row = nullptr;
    for (auto* c = e.eventComponent; c != nullptr && c != viewport && row == nullptr; c = c->getParentComponent())
        row = dynamic_cast<LayerItem*> (c);
    // The canvas row cannot be picked up: with dragRow null, dragLayerRows returns before it
    // scrolls or reorders.
    if (row == nullptr || indexOf (row) < 0 || row->getLayer().isCanvasLayer())
    {
        dragRow = nullptr;
        return;
    }
    dragRow = row;
    dragRow->isDragging = false;
    pressPosition = inContainer (e);
    lastDragY = pressPosition.y;
    startTimer (armTimer, holdMilliseconds);
    // The qualified call runs SxScroller's own handler. A press on the viewport itself is left out
    // because the viewport already receives that event.
    if (e.eventComponent != viewport)
        viewport->SxScroller::mouseDown (e);
}

void LayerController::pressFxRow (SubLayerItem& row, const juce::MouseEvent& e)
{
    dragFxRow = &row;
    dragFxParent = &row.getParentRow();
    const auto& siblings = dragFxParent->getFxRows();
    dragFxStartIndex = (int) (std::find (siblings.begin(), siblings.end(), &row) - siblings.begin());
    row.isDragging = false;
    selectRow (&row, false, true);
    // Distance from the row's top to the pointer. Subtracting it on each drag event keeps the same
    // spot of the row under the pointer.
    dragFxGrabOffset = e.getEventRelativeTo (dragFxParent->getFxContainer()).y - row.getY();
}

void LayerController::mouseDrag (const juce::MouseEvent& e)
{
    if (dragFxRow != nullptr)
        dragFxRowTo (e);
    else
        dragLayerRows (e);
}

void LayerController::dragFxRowTo (const juce::MouseEvent& e)
{
    auto& row = *dragFxRow;
    if (&row.getParentRow() != dragFxParent)
        return;
    if (! row.isDragging && e.getDistanceFromDragStart() < fxDragThreshold)
        return;
    const auto& siblings = dragFxParent->getFxRows();
    const int n = (int) siblings.size();
    if (n < 2)
        return;
    row.isDragging = true;
    dragFxParent->getAnimator().cancelAnimation (&row, false);

    const auto stage = row.getLayer().getFxStage();
    // Finds the lowest and highest index of the row's stage. The range is right only while the
    // rows of one stage are adjacent.
    int first = n, last = -1;
    for (int i = 0; i < n; ++i)
        if (siblings[(size_t) i]->getLayer().getFxStage() == stage)
        {
            first = std::min (first, i);
            last = i;
        }
    // Rows are shown in reverse, index n - 1 at the top. With 5 rows and a stage at indices 1 to
    // 3, y may run from 1 + 1 row height to 1 + 3 row heights.
    const int minY = 1 + LayerItem::fxRowHeight * (n - 1 - last);
    const int maxY = 1 + LayerItem::fxRowHeight * (n - 1 - first);
    const int y = juce::jlimit (minY, maxY, e.getEventRelativeTo (dragFxParent->getFxContainer()).y - dragFxGrabOffset);
    row.setPositioner (nullptr);
    row.setTopLeftPosition (0, y);
    row.toFront (false);
    // Half a row is added so the division rounds to the nearest slot. If fxRowHeight were 24, y =
    // 60 gives 71 / 24 = 2 and y = 62 gives 73 / 24 = 3; among 5 rows, slot 3 is index 1. The
    // clamp on y keeps the index inside the stage.
    const int slot = std::min ((y + LayerItem::fxRowHeight / 2 - 1) / LayerItem::fxRowHeight, n - 1);
    dragFxParent->moveFxRow (n - 1 - slot, &row);
}

void LayerController::releaseFxRow()
{
    auto* row = dragFxRow;
    auto* parent = dragFxParent;
    dragFxRow = nullptr;
    dragFxParent = nullptr;
    stopTimer (armTimer);
    if (&row->getParentRow() != parent)
        return;
    const auto& siblings = parent->getFxRows();
    const int j = (int) (std::find (siblings.begin(), siblings.end(), row) - siblings.begin());
    if (! row->isDragging)
    {
        parent->layoutFxRows();
        return;
    }
    row->isDragging = false;
    parent->layoutFxRows();
    // moveFxRow ran throughout the drag, so the order is already final here. Comparing indices
    // gives one undo step for the whole gesture, or none if the row came back.
    if (j == dragFxStartIndex)
        return;
    row->getLayer().invalidate();
    pushUndo();
}

void LayerController::dragLayerRows (const juce::MouseEvent& e)
{
    if (! isBuilt() || ! hasOpenPhoto())
        return;
    const auto p = inContainer (e);
    bool armedNow = false;
    // Being in the grip box arms the reorder at once, and armedNow lets this first event pass the
    // distance test below.
    if (! dragActive && ! reorderArmed)
        armedNow = reorderArmed = gripBox.contains (p);
    // Even after the hold has armed the reorder, the pointer must travel more than 8 pixels; once
    // dragActive is set, the distance no longer counts.
    if (! (e.getDistanceFromDragStart() > layerDragThreshold || dragActive || armedNow) || dragRow == nullptr)
        return;
    stopTimer (armTimer);
    // Restarted on each accepted move, so the hold time is measured from the last movement and not
    // from the press.
    startTimer (armTimer, holdMilliseconds);

    if (! reorderArmed)
    {
        // Not armed: the drag scrolls the list.
        dragRow->isDragging = true;
        if (e.eventComponent != viewport)
            viewport->SxScroller::mouseDrag (e);
        return;
    }

    // Gathered from the top of the screen down, as the last entry of rows is the top one: back()
    // is the lowest dragged row.
    std::vector<LayerItem*> dragged;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    {
        auto* row = *it;
        // Grabbing an unselected row moves that row alone: it replaces the selected rows gathered
        // so far and ends the search.
        if (row == dragRow && ! row->getLayer().isSelected())
        {
            dragged = { dragRow };
            dragRow->isDragging = true;
            break;
        }
        if (row->getLayer().isSelected())
        {
            dragged.push_back (row);
            row->isDragging = true;
        }
    }
    if (dragged.empty())
        return;

    // Built once, at the first reordering move, and kept until the release or the next press. For
    // a row 60 high it is 75 high, with the strip in the bottom 15.
    if (dragShadow == nullptr)
    {
        auto* shadow = new SxComponent (juce::String());
        shadow->setSize (dragRow->getWidth(), dragRow->getHeight() + shadowHeight);
        shadow->setInterceptsMouseClicks (false, false);
        rowContainer->addAndMakeVisible (shadow);
        auto* strip = new juce::ImageComponent (juce::String());
        strip->setImage (KitArtwork::load ("topbar_shadow_png"), juce::RectanglePlacement::stretchToFit);
        strip->setComponentID ("topBarShadow");
        shadow->addAndMakeVisible (strip);
        setBoundsExpression (*strip, "0, parent.height - 15, left + parent.width, top + 15");
        dragShadow = shadow;
    }

    dragActive = true;
    const int i = indexOf (dragRow);
    const int dy = p.y - lastDragY;
    int target = i;
    auto followPointer = [this, dy]
    {
        dragRow->setPositioner (nullptr);
        dragRow->setTopLeftPosition (dragRow->getX(), dragRow->getY() + dy);
        dragShadow->toFront (false);
        dragRow->toFront (false);
        dragShadow->setTopLeftPosition (dragRow->getPosition());
    };
    if (dragged.size() == 1)
    {
        target = findDropSlot (dragRow);
        followPointer();
        // The touched index only goes down during a drag: moving 5 to 2 gives min (1000, 5, 2) =
        // 2, and going on to 4 leaves it at 2.
        if (target != i)
            lowestTouchedIndex = std::min ({ lowestTouchedIndex, i, target });
    }
    else
    {
        for (auto* row : dragged)
            row->toFront (false);
        followPointer();
        target = findDropSlot (dragRow);
        const int lowest = indexOf (dragged.back());
        if (target != lowest)
            lowestTouchedIndex = std::min ({ lowestTouchedIndex, lowest, target });
    }
    lastDragY = p.y;
    const auto before = rows;
    moveDraggedRows (target, dragged, dragRow);
    // A block is placed by its own rule, so its slot may change while findDropSlot never differs from
    // its index: the lowest row whose place changed counts as touched.
    for (size_t k = 0; k < rows.size() && dragged.size() > 1; ++k)
        if (rows[k] != before[k])
        {
            lowestTouchedIndex = std::min (lowestTouchedIndex, (int) k);
            break;
        }

    const auto inViewport = e.getEventRelativeTo (viewport).getPosition();
    // The pointer may stand still at the border. The repeat makes JUCE send drag events every 50
    // ms, so the scrolling goes on and the row keeps following.
    if (viewport->autoScroll (inViewport.x, inViewport.y, autoScrollBorder, autoScrollSpeed))
        beginDragAutoRepeat (50);
}

// Compares the row's centre with the centre of each slot, stacked from the top, and returns the
// nearest index. Slots come from the heights, so rows still sliding do not disturb the result.
// With three rows 40 high the slot centres are 21, 62 and 103; a row centred at 70 is nearest to
// the second, index 1.
int LayerController::findDropSlot (LayerItem* row) const
{
    int result = indexOf (row);
    int best = 10000;
    int s = 0;
    const int centre = row->getY() + row->getHeight() / 2;
    for (int i = (int) rows.size() - 1; i >= 0; --i)
    {
        const int h = rows[(size_t) i]->getFullHeight();
        const int d = std::abs (s + h / 2 + 1 - centre);
        if (d < best)
        {
            result = i;
            best = d;
        }
        s += h + rowGap;
    }
    return result;
}

void LayerController::moveDraggedRows (int target, const std::vector<LayerItem*>& dragged, LayerItem* draggedRow)
{
    if (layerManager == nullptr || draggedRow == nullptr)
        return;
    if (dragged.size() == 1)
    {
        const int i = indexOf (draggedRow);
        if (i < 0 || target == i)
            return;
        auto& layer = draggedRow->getLayer();
        // target is the index after the removal. With A B C D and A going to 2, erasing leaves B C
        // D and inserting gives B C A D; the layer then goes before D's, found at target + 1.
        rows.erase (rows.begin() + i);
        auto* detached = layerManager->detachLayer (&layer);
        if (target < (int) rows.size())
        {
            rows.insert (rows.begin() + target, draggedRow);
            if (detached != nullptr && ! layerManager->insertLayerBefore (detached, &rows[(size_t) target + 1]->getLayer()))
                layerManager->appendLayer (detached);
        }
        else
        {
            rows.push_back (draggedRow);
            if (detached != nullptr)
                layerManager->appendLayer (detached);
        }
        int y = 0;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        {
            auto* row = *it;
            // The dragged row is left to the pointer, but its height still counts in y, which
            // opens a gap at its slot.
            if (row != draggedRow)
                slide (animator, *row, { 0, y, row->getWidth(), row->getFullHeight() });
            y += row->getFullHeight() + rowGap;
        }
        return;
    }

    // The bounds expressions below find the grabbed row by its component ID, so no other row may
    // keep that ID from an earlier drag.
    for (auto* row : rows)
        row->setComponentID ({});
    draggedRow->setComponentID ("draggingLayer");
    reorderSelectedBlock (dragged, draggedRow);

    int above = 0;
    for (auto it = rows.rbegin(); it != rows.rend() && *it != draggedRow; ++it)
        above += (*it)->getLayer().isSelected() ? 1 : 0;
    // With two selected rows above and full heights of 40, this starts at 82: the first row is
    // tied 82 above the grabbed one, the next 41 above.
    int aboveOffset = above * (draggedRow->getFullHeight() + rowGap);
    int belowOffset = 0;
    bool passed = false;
    int y = 0;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    {
        auto* row = *it;
        if (! row->getLayer().isSelected())
            slide (animator, *row, { 0, y, row->getWidth(), row->getFullHeight() });
        else if (row == draggedRow)
            passed = true;
        else if (! passed)
        {
            // Glued above the dragged row.
            animator.cancelAnimation (row, false);
            setBoundsExpression (*row, "0, draggingLayer.top - " + juce::String (aboveOffset) + ", left + parent.width, top + "
                                           + juce::String (row->getHeight()));
            aboveOffset -= row->getFullHeight() + rowGap;
        }
        else
        {
            belowOffset += row->getFullHeight() + rowGap;
            animator.cancelAnimation (row, false);
            setBoundsExpression (*row, "0, draggingLayer.top + " + juce::String (belowOffset) + ", left + parent.width, top + "
                                           + juce::String (row->getHeight()));
        }
        y += row->getFullHeight() + rowGap;
    }
}

std::vector<LayerItem*> LayerController::collectSelectedAbove (LayerItem* row) const
{
    std::vector<LayerItem*> above;
    for (auto it = rows.rbegin(); it != rows.rend() && *it != row; ++it)
        if ((*it)->getLayer().isSelected())
            above.push_back (*it);
    return above;
}

void LayerController::reorderSelectedBlock (const std::vector<LayerItem*>& dragged, LayerItem* draggedRow)
{
    (void) dragged;
    const auto above = collectSelectedAbove (draggedRow);
    const int aboveHeight = above.empty() ? 0 : (int) above.size() * above.front()->getFullHeight();
    const int h = draggedRow->getFullHeight();
    // Taking off the selected rows above gives the block's top, and the added half row rounds it.
    // With h = 40, two rows above and y = 130, (130 - 80 + 20) / 40 = 1.75 is cut to 1: one
    // unselected row stays above the block.
    const int k = (int) ((double) (draggedRow->getY() - aboveHeight + h / 2) / (double) h);

    std::vector<LayerItem*> unselected, selected;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        ((*it)->getLayer().isSelected() ? selected : unselected).push_back (*it);
    const auto split = unselected.begin() + juce::jlimit (0, (int) unselected.size(), k);
    std::vector<LayerItem*> order (unselected.begin(), split);
    order.insert (order.end(), selected.begin(), selected.end());
    order.insert (order.end(), split, unselected.end());
    // order runs from top to bottom, rows from bottom to top. Seen from the top, U1 S1 U2 S2 with
    // k = 1 becomes U1 S1 S2 U2 and is stored as U2 S2 S1 U1.
    rows.assign (order.rbegin(), order.rend());
    restackFromRows();
}

void LayerController::restackFromRows()
{
    auto removed = layerManager->removeEffectLayers (false, false);
    for (auto* row : rows)
    {
        auto owned = std::find_if (removed.begin(), removed.end(), [row] (const auto& l) { return l.get() == &row->getLayer(); });
        // release gives the layer back to the manager and leaves a null entry, which the loop
        // below skips.
        if (owned != removed.end())
            layerManager->appendLayer (owned->release());
    }
    // Layers without a row (none in practice) stay on top rather than being lost.
    for (auto& layer : removed)
        if (layer != nullptr)
            layerManager->appendLayer (layer.release());
}

void LayerController::mouseUp (const juce::MouseEvent& e)
{
    if (dragFxRow != nullptr)
    {
        releaseFxRow();
        return;
    }
    delete dragShadow;
    dragShadow = nullptr;
    stopTimer (armTimer);
    if (! isBuilt() || ! hasOpenPhoto())
        return;
    for (auto* row : rows)
        row->isDragging = false;
    if (e.eventComponent != viewport)
        viewport->SxScroller::mouseUp (e);
    if (dragActive && dragRow != nullptr)
    {
        dragActive = false;
        dropLayerRows();
    }
}

void LayerController::dropLayerRows()
{
    restackFromRows();
    auto* canvas = layerManager->getCanvasLayer();
    if (canvas != nullptr && layerManager->getFirstEffectLayer() != canvas)
    {
        layerManager->moveCanvasLayerToBottom();
        // Row 0 becomes the canvas again, so rendering starts at row 1, whatever the drag
        // recorded.
        lowestTouchedIndex = 1;
        if (auto* canvasRow = findRow (canvas))
        {
            rows.erase (std::find (rows.begin(), rows.end(), canvasRow));
            rows.insert (rows.begin(), canvasRow);
        }
    }
    // If no row changed place the value is still 1000, so neither a render nor an undo step
    // follows.
    if (lowestTouchedIndex <= 999)
        startTimer (commitTimer, 160);
    animateRowsIntoPlace();
}

void LayerController::commitDrop()
{
    if (layerManager == nullptr)
        return;
    const int m = lowestTouchedIndex;
    if (m != 0)
    {
        // Row indices and the numbers passed to the manager differ by one: a lowest touched row of
        // 3 asks for layer 4. Without such a layer the undo step is still pushed.
        if (auto* layer = layerManager->getLayer (m + 1))
            layerManager->invalidateLayer (layer, true);
    }
    else
    {
        layerManager->markAllNeedRender();
        layerManager->notifyStackChanged (nullptr);
    }
    pushUndo();
}
