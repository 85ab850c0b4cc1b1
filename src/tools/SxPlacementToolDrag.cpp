// SxPlacementTool: what a drag does once the press has chosen its mode.

#include "tools/SxPlacementTool.h"

#include "core/services/AppServices.h"
#include "tools/SxPlacementToolCallback.h"
#include "tools/SxPlacementValidator.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Turns the tool's drag mode into the handle constant that dragHandle expects. Every mode not
    // listed ends up as the left edge, so callers test isEdge first.
    int edgeKind (SxPlacementTool::PlacementDragMode mode)
    {
        switch (mode)
        {
            case SxPlacementTool::topEdge: return SxPlacement::topEdge;
            case SxPlacementTool::bottomEdge: return SxPlacement::bottomEdge;
            case SxPlacementTool::rightEdge: return SxPlacement::rightEdge;
            default: return SxPlacement::leftEdge;
        }
    }

    // Both range tests rely on the enum values staying contiguous: corners 0 to 3, edges 20 to 23.
    bool isCorner (SxPlacementTool::PlacementDragMode mode) { return mode >= SxPlacementTool::corner0 && mode <= SxPlacementTool::corner3; }
    bool isEdge (SxPlacementTool::PlacementDragMode mode) { return mode >= SxPlacementTool::topEdge && mode <= SxPlacementTool::leftEdge; }
}

void SxPlacementTool::mouseDrag (const juce::MouseEvent& e)
{
    if (! isSingleDrag())
        return SxTool::mouseDrag (e);
    if (callback == nullptr)
        return;

    auto list = offered();
    auto selected = getSelectedPlacements();
    const auto current = toImage ({ e.position.x, e.position.y });
    const bool shift = e.mods.isShiftDown();

    // Handled before the selection is counted, because a marquee drag only records its corner and
    // must work with nothing selected.
    if (dragMode == marquee)
        return dragMarquee (current);
    if (selected.size() == 1)
    {
        if (currentIndex == -1)
            return;
        if (dragMode == none)
            return repaintDocument();
        return dragSingle (list, current, shift);
    }
    if (selected.size() >= 2)
        dragGroup (selected, current, shift);
}

void SxPlacementTool::dragSingle (std::vector<SxPlacement*>& list, const SxVertex& current, bool shift)
{
    // The list was fetched anew for this event, so the index is looked up again from the selection
    // flag; if several were flagged, the last would win.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->isSelected)
            currentIndex = (int) i;
    auto& p = *list[(size_t) currentIndex];
    p.updateGeometry();
    // Both are taken before the edit: the box so the old position gets repainted, the copy so
    // validators can compare with the state before this step.
    const SxBox before = p.getBoundingBox();
    const SxPlacement copy = p;

    if (isCorner (dragMode))
    {
        const double angle = pointerAngle (current, p.centre);
        // Called even with Shift held, because it also moves the previous distance on; otherwise
        // letting go of Shift would apply the whole skipped distance at once. Going from distance
        // 100 to 110 gives 1.1, so 200 x 80 becomes 220 x 88.
        const double s = cornerStepScale (pointDistance (current, p.centre), p.size);
        if (! shift)
            p.size = { (float) ((double) p.size.x * s), (float) ((double) p.size.y * s) };
        // Size builds up step by step, but the angle is worked out from the press each time: 0.5
        // at the press with the pointer going from 1.0 to 1.2 gives 0.7.
        p.orientation = orientationAtPress + (angle - angleAtPress);
        consultValidators ([&] (SxPlacementValidator& v) { return v.validateTransform (p, copy); });
    }
    else if (dragMode == moveMode)
    {
        // The offset keeps the grabbed point under the pointer: offset (-10, 4) and pointer (100,
        // 50) put the centre at (90, 54).
        p.centre = { current.x + centreOffset.x, current.y + centreOffset.y };
        consultValidators ([&] (SxPlacementValidator& v) { return v.validateMove (p, copy); });
    }
    else if (isEdge (dragMode))
    {
        p.dragHandle (edgeKind (dragMode), current, shift, false, callback->getMinimumEdgeDragSize());
        consultValidators ([&] (SxPlacementValidator& v) { return v.validateTransform (p, copy); });
    }
    else
        return;

    p.updateGeometry();
    // Covers the old and new outlines. Dividing by the zoom makes the margin 50 view pixels, which
    // is 25 image pixels at zoom 2.
    const SxBox area = grown (united (before, p.getBoundingBox()), 50.0f / viewZoom());
    callback->placementChanged (this, &p, placementPrevious, false);
    // Moved on only after the report, so each report's earlier state is the result of the step
    // before it.
    placementPrevious = p;
    if (callback->rendersWhileDragging (this))
        AppServices::get().renderPreviewNow (area, true);
    repaintImageBox (area);
}

void SxPlacementTool::dragGroup (std::vector<SxPlacement*>& selected, const SxVertex& current, bool shift)
{
    SxPlacement& g = groupBox;
    g.updateGeometry();
    SxBox before = g.getBoundingBox();
    std::vector<SxPlacement> copies;
    copies.reserve (selected.size());
    for (auto* q : selected)
    {
        q->updateGeometry();
        before = united (before, q->getBoundingBox());
        copies.push_back (*q);
    }
    const SxPlacement groupCopy = g;

    if (isCorner (dragMode))
    {
        const double angle = pointerAngle (current, g.centre);
        const double s = cornerStepScale (pointDistance (current, g.centre), g.size);
        if (! shift)
            g.size = { (float) ((double) g.size.x * s), (float) ((double) g.size.y * s) };
        g.orientation = orientationAtPress + (angle - angleAtPress);
        g.updateGeometry();
        // The box angle is absolute but members turn by increments: a box going from 0.20 to 0.25
        // adds 0.05 to each.
        const double turn = g.orientation - groupBoxPrevious.orientation;
        for (auto* q : selected)
        {
            q->orientation += turn;
            if (! shift)
                q->size = { (float) ((double) q->size.x * s), (float) ((double) q->size.y * s) };
            float x = q->centre.x, y = q->centre.y;
            // Keeps each centre at the same relative place in the box. In an unturned box spanning
            // 0 to 200, x = 50 lies a quarter across; after scaling to -10 to 210 it becomes 45.
            groupBoxPrevious.mapToUnitSquare (x, y);
            g.mapFromUnitSquare (x, y);
            q->centre = { x, y };
            q->updateGeometry();
        }
        consultValidators ([&] (SxPlacementValidator& v) { return v.validateGroupTransform (selected, copies, g, groupCopy); });
    }
    else if (dragMode == moveMode)
    {
        // Group moves add the difference since the last event, so previousPointer must advance
        // below or earlier movement would be added again.
        const float dx = current.x - previousPointer.x, dy = current.y - previousPointer.y;
        for (auto* q : selected)
        {
            q->centre = { q->centre.x + dx, q->centre.y + dy };
            q->updateGeometry();
        }
        g.centre = { g.centre.x + dx, g.centre.y + dy };
        consultValidators ([&] (SxPlacementValidator& v) { return v.validateGroupMove (selected, copies, g, groupCopy); });
        g.updateGeometry();
        previousPointer = current;
    }
    else if (isEdge (dragMode))
    {
        g.dragHandle (edgeKind (dragMode), current, shift, false, callback->getMinimumEdgeDragSize());
        g.updateGeometry();
        groupBoxAtPress.updateGeometry();
        // Each member is re-expressed from its state at the press, so moving back restores it.
        for (size_t i = 0; i < selected.size() && i < selectionAtPress.size(); ++i)
        {
            SxTransform copy = selectionAtPress[i];
            copy.updateGeometry();
            copy.remapCorners (g, groupBoxAtPress);
            selected[i]->centre = copy.centre;
            selected[i]->size = copy.size;
            selected[i]->orientation = copy.orientation;
            selected[i]->updateGeometry();
        }
        consultValidators ([&] (SxPlacementValidator& v) { return v.validateGroupTransform (selected, copies, g, groupCopy); });
    }
    else
        return;

    // Validators may have altered the box or members, so geometry is rebuilt before the touched
    // area is measured.
    g.updateGeometry();
    SxBox after = g.getBoundingBox();
    for (auto* q : selected)
    {
        q->updateGeometry();
        after = united (after, q->getBoundingBox());
    }
    renderOrRepaint (grown (united (before, after), 95.0f / viewZoom()));
    // The next corner step measures its turn and maps member centres from this state, so it must
    // include the validators' changes.
    groupBoxPrevious = g;
}

void SxPlacementTool::dragMarquee (const SxVertex& current)
{
    // Sorting the coordinates allows dragging in any direction: anchor (100, 100) and corner (40,
    // 160) give 40, 100 to 100, 160.
    auto rectangle = [this] (const SxVertex& corner)
    {
        return grown ({ std::min (marqueeAnchor.x, corner.x), std::min (marqueeAnchor.y, corner.y),
                        std::max (marqueeAnchor.x, corner.x), std::max (marqueeAnchor.y, corner.y) },
                      50.0f / viewZoom());
    };
    // Taken before the corner is overwritten, so the old outline is erased too.
    const SxBox before = rectangle (marqueeCorner);
    marqueeCorner = current;
    repaintImageBox (united (before, rectangle (marqueeCorner)));
}
