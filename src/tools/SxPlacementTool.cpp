/*
 * Selects, moves and edits the placements that the callback offers, by pointer and by arrow keys.
 * The selection lives in the placements' own isSelected flags, and groupBox is the upright frame
 * around them, so it has to be rebuilt after the flags change. A press picks dragMode and copies
 * the state it starts from; the release clears the mode, compares with those copies and reports to
 * the callback. Arrow keys follow the same pattern, with a timer in place of the release. Grab
 * distances are measured in view pixels, body hits in image coordinates.
 */
#include "tools/SxPlacementTool.h"

#include "core/services/AppServices.h"
#include "platform/document/GenericAppDocument.h"
#include "tools/SxPlacementToolCallback.h"
#include "tools/SxPlacementValidator.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Shared by every placement tool of the process: the placement an empty click deselected.
    int rememberedIndex = 0;

    // Leaves an unrotated 1 x 1 box at the origin. updateGeometry comes last because it works from
    // the fields set above it.
    void resetBox (SxPlacement& box)
    {
        box.centre = { 0.0f, 0.0f };
        box.size = { 1.0f, 1.0f };
        box.orientation = 0.0;
        box.isSelected = false;
        box.updateGeometry();
    }

    // Compares exactly, without a tolerance, so the smallest move counts as a change. The
    // selection flag is not part of the comparison.
    bool sameTransform (const SxTransform& a, const SxTransform& b)
    {
        return a.centre.x == b.centre.x && a.centre.y == b.centre.y && a.size.x == b.size.x && a.size.y == b.size.y
            && a.orientation == b.orientation;
    }

    // Compares addresses only and gives -1 when p is absent, so it can be asked about a pointer
    // whose placement may no longer exist.
    int indexOf (const std::vector<SxPlacement*>& list, const SxPlacement* p)
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == p)
                return (int) i;
        return -1;
    }

    bool noModifiers (const juce::KeyPress& key)
    {
        return ! key.getModifiers().isAnyModifierKeyDown();
    }
}

SxPlacementTool::SxPlacementTool (const juce::String& name) : SxTool (name)
{
    for (auto* box : { &groupBox, &groupBoxPrevious, &groupBoxAtPress, &placementAtPress, &placementPrevious })
        resetBox (*box);
}

SxPlacementTool::~SxPlacementTool()
{
    // The timer must not fire into a tool that is being destroyed.
    stopTimer (nudgeTimerId);
}

//==================================================================================================
// Helpers.

std::vector<SxPlacement*> SxPlacementTool::offered()
{
    // Without a callback the list is empty, so loops over it do nothing and a non-empty selection
    // implies that callback is set.
    return callback != nullptr ? callback->getPlacements (this) : std::vector<SxPlacement*>();
}

bool SxPlacementTool::isPlainDelete (const juce::KeyPress& key)
{
    return (key.isKeyCode (juce::KeyPress::deleteKey) || key.isKeyCode (juce::KeyPress::backspaceKey)) && noModifiers (key);
}

// Matches an arrow pressed without modifiers. Up is -1 because y grows downwards; dx and dy are
// left untouched when the result is false.
bool SxPlacementTool::arrowDirection (const juce::KeyPress& key, float& dx, float& dy)
{
    static const struct { int code; float dx, dy; } arrows[] = {
        { juce::KeyPress::rightKey, 1.0f, 0.0f }, { juce::KeyPress::leftKey, -1.0f, 0.0f },
        { juce::KeyPress::upKey, 0.0f, -1.0f }, { juce::KeyPress::downKey, 0.0f, 1.0f } };
    if (! noModifiers (key))
        return false;
    for (const auto& arrow : arrows)
        if (key.isKeyCode (arrow.code))
        {
            dx = arrow.dx;
            dy = arrow.dy;
            return true;
        }
    return false;
}

// An empty box stays empty, since growing it would turn nothing into a real area to repaint.
SxBox SxPlacementTool::grown (SxBox box, float margin)
{
    if (isEmptyBox (box))
        return box;
    box.minX -= margin;
    box.minY -= margin;
    box.maxX += margin;
    box.maxY += margin;
    return box;
}

// An empty box adds nothing to the union, which lets callers build up an area in a loop and still
// recognise afterwards that nothing was added.
SxBox SxPlacementTool::united (const SxBox& a, const SxBox& b)
{
    if (isEmptyBox (a))
        return b;
    if (isEmptyBox (b))
        return a;
    return { std::min (a.minX, b.minX), std::min (a.minY, b.minY), std::max (a.maxX, b.maxX), std::max (a.maxY, b.maxY) };
}

// The x difference is the first argument, so the angle is 0 along positive y and grows towards
// positive x: a point 10 to the right of the centre gives pi / 2.
double SxPlacementTool::pointerAngle (const SxVertex& point, const SxVertex& centre)
{
    return std::atan2 ((double) point.x - centre.x, (double) point.y - centre.y);
}

void SxPlacementTool::repaintImageBox (const SxBox& box)
{
    if (documentView == nullptr || isEmptyBox (box))
        return;
    const auto v = documentView->imageRectToView (box);
    // Box maxima are inclusive, hence the + 1: a view box from 10 to 19 is 10 pixels wide.
    repaintDocumentArea ({ (int) v.minX, (int) v.minY, (int) (v.maxX - v.minX + 1.0f), (int) (v.maxY - v.minY + 1.0f) });
}

// Without a callback, or when the callback asks for it, the preview is rendered; otherwise only
// the view area of the box is repainted.
void SxPlacementTool::renderOrRepaint (const SxBox& box)
{
    if (callback == nullptr || callback->rendersWhileDragging (this))
        AppServices::get().renderPreviewNow (box, true);
    else
        repaintImageBox (box);
}

// Gives the size factor for one step of a corner drag, from the pointer's distance to the centre
// now and at the step before: 50 to 60 gives 1.2.
double SxPlacementTool::cornerStepScale (float distance, const SxVertex& size)
{
    // A pointer on the centre gives no previous distance to scale against: the step keeps the size.
    double s = previousDistance > minimumPointerDistance ? (double) distance / previousDistance : 1.0;
    previousDistance = distance;
    // Shrinking stops when the longer side would fall below this limit. At zoom 1 it is 3 x 15 =
    // 45, so a 50 x 40 box scaled by 0.8 would reach 40 and keeps its size instead. Growing is
    // still allowed below the limit.
    const double smallest = 3.0 * (double) (int) (15.0f / viewZoom());
    if (smallest > (double) std::max (size.x, size.y) * s && s < 1.0)
        s = 1.0;
    return s;
}

// The delete button works for a selection of several placements; edit and duplicate need exactly
// one.
bool SxPlacementTool::buttonShown (int index, size_t selectedCount) const
{
    if (index == 0)
        return showDeleteButton;
    if (index == 1)
        return showEditButton && selectedCount == 1;
    if (index == 2)
        return showDuplicateButton && selectedCount == 1;
    return false;
}

//==================================================================================================
// Selection.

void SxPlacementTool::rebuildGroupBox (bool selectAllCentre)
{
    // The geometry of each selected placement is updated before its bounding box is read, so this
    // also serves after a move or a resize.
    SxBox b;
    for (auto* p : getSelectedPlacements())
    {
        p->updateGeometry();
        b = united (b, p->getBoundingBox());
    }
    if (isEmptyBox (b))
        b = { 0.0f, 0.0f, 0.0f, 0.0f };
    // The flag moves the centre by half a pixel: a union from 10 to 49 has its centre at 29.5, or
    // at 29 with the flag, and is 40 wide either way.
    const float shift = selectAllCentre ? 1.0f : 0.0f;
    groupBox.centre = { (b.minX + b.maxX - shift) / 2.0f, (b.minY + b.maxY - shift) / 2.0f };
    groupBox.size = { (float) (int) (b.maxX - b.minX + 1.0f), (float) (int) (b.maxY - b.minY + 1.0f) };
    groupBox.orientation = 0.0;
    groupBox.updateGeometry();
}

void SxPlacementTool::refreshGroupBox()
{
    rebuildGroupBox (false);
    if (documentView != nullptr)
        AppServices::get().renderPreviewNow (documentView->getImageBox(), false);
}

// Keeps the order of the callback's list. Hit tests for presses run from the end of that list, so
// the last entry is the topmost.
std::vector<SxPlacement*> SxPlacementTool::getSelectedPlacements()
{
    std::vector<SxPlacement*> selected;
    for (auto* p : offered())
        if (p->isSelected)
            selected.push_back (p);
    return selected;
}

// Reads the bounding boxes as they are, so the placements' geometry must be up to date. An empty
// list gives a box of zeros, not an empty one.
SxBox SxPlacementTool::getPlacementsBounds (const std::vector<SxPlacement*>& placements)
{
    SxBox b;
    for (auto* p : placements)
        b = united (b, p->getBoundingBox());
    return isEmptyBox (b) ? SxBox (0.0f, 0.0f, 0.0f, 0.0f) : b;
}

// A null placement clears the selection whatever toggle says, and leaves currentIndex to the
// caller. With toggle the other placements keep their flags; without it the given one ends up
// selected alone.
void SxPlacementTool::selectPlacement (SxPlacement* placement, bool toggle)
{
    resetBox (groupBox);
    const auto list = offered();
    if (placement == nullptr)
    {
        for (auto* p : list)
            p->isSelected = false;
        if (callback != nullptr)
            callback->selectionChanged (this, nullptr);
        return;
    }
    if (! toggle)
        for (auto* p : list)
            p->isSelected = false;
    placement->isSelected = toggle ? ! placement->isSelected : true;
    currentIndex = indexOf (list, placement);
    rebuildGroupBox (false);
    if (callback != nullptr)
        callback->selectionChanged (this, placement);
}

void SxPlacementTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    // The placements may have changed while another tool was in use, so the group box is built
    // afresh.
    if (shouldBeSelected)
        rebuildGroupBox (false);
}

void SxPlacementTool::addPlacementValidator (SxPlacementValidator* validator)
{
    if (validator == nullptr)
        return;
    validators.push_back (validator);
    // The link back holds one tool, so a validator added to a second tool points to that one from
    // then on.
    validator->tool = this;
}

// mouseDown starts a marquee wherever this returns false. What a press can grab therefore has to
// be covered here, or a press on a handle outside the placement's body would begin a marquee
// instead.
bool SxPlacementTool::isOverPlacementOrHandle (const SxVertex& imagePoint)
{
    const auto list = offered();
    for (auto* p : list)
    {
        p->updateGeometry();
        if (p->hitTest (imagePoint))
            return true;
    }
    // Handles are compared in view pixels so that they are equally easy to grab at any zoom.
    const auto v = toView (imagePoint);
    auto near = [&v] (const SxVertex& handleInView) { return pointDistance (handleInView, v) < handleRadius; };
    const auto selected = getSelectedPlacements();

    if (selected.size() >= 2)
    {
        for (int kind = 0; kind < 4; ++kind)
            if (near (toView (groupBox.getHandlePoint (kind))))
                return true;
        if (showDeleteButton && near (getActionButtonPosition (groupBox, 0)))
            return true;
        if (groupBox.hitTest (imagePoint))
            return true;
        if (groupEdgeHandles)
            for (int kind = 4; kind < 8; ++kind)
                if (near (toView (groupBox.getHandlePoint (kind))))
                    return true;
        return false;
    }
    if (selected.size() == 1)
    {
        auto& p = *selected.front();
        for (int kind = 0; kind < (edgeHandles ? 8 : 4); ++kind)
            if (near (toView (p.getHandlePoint (kind))))
                return true;
        for (int index = 0; index < 3; ++index)
            if (buttonShown (index, 1) && near (getActionButtonPosition (p, index)))
                return true;
        return p.hitTest (imagePoint);
    }
    return false;
}

//==================================================================================================
// Press.

void SxPlacementTool::mouseDown (const juce::MouseEvent& e)
{
    // Picks one of four paths: a marquee on empty space, a press on a single placement, a command
    // click that changes the selection, or a press on the group box. Those that find nothing to
    // drag leave dragMode at none.
    dragMode = none;
    if (! beginPress())
        return SxTool::mouseDown (e);
    if (callback == nullptr)
        return;

    const auto list = offered();
    pressView = { e.position.x, e.position.y };
    pressImage = toImage (pressView);

    // The selection stays as it is during a marquee; releaseMarquee changes the flags.
    if (allowMarqueeSelection && ! isOverPlacementOrHandle (pressImage))
    {
        dragMode = marquee;
        marqueeAnchor = marqueeCorner = pressImage;
        return;
    }

    const bool command = e.mods.isCommandDown();
    const size_t selectedCount = getSelectedPlacements().size();
    // With one placement selected, a plain press goes to pressSingle and a command press changes
    // the selection. With two or more, a plain press works on the group.
    const bool multiple = allowMultipleSelection && ((command && selectedCount >= 1) || (! command && selectedCount >= 2));

    if (! multiple)
        pressSingle (list, e);
    else if (command)
    {
        // Selected placements are searched first, so a command click can deselect one that lies
        // beneath an unselected placement.
        SxPlacement* hit = nullptr;
        for (auto* p : getSelectedPlacements())
            if (p->hitTest (pressImage))
            {
                hit = p;
                break;
            }
        if (hit != nullptr)
            selectPlacement (hit, true);
        else
            clickSelect (list, command);
    }
    else if (! pressGroup())
        clickSelect (list, command);

    marqueeAnchor = pressImage;
    previousPointer = pressImage;
    // The copies are taken after the press has settled the selection, so they match what a
    // following drag would act on.
    selectionAtPress.clear();
    for (auto* p : getSelectedPlacements())
        selectionAtPress.push_back (*p);
}

// Two passes, both from the topmost placement down. The first looks for a grab point on a selected
// placement and starts a drag mode; the second selects what lies under the pointer.
void SxPlacementTool::pressSingle (const std::vector<SxPlacement*>& list, const juce::MouseEvent&)
{
    const size_t selectedCount = getSelectedPlacements().size();
    for (int i = (int) list.size() - 1; i >= 0; --i)
    {
        auto& p = *list[(size_t) i];
        if (! p.isSelected)
            continue;
        p.updateGeometry();
        placementAtPress = placementPrevious = p;
        auto within = [this] (const SxVertex& handleInView, float radius)
        {
            return pointDistance (handleInView, pressView) < radius;
        };

        // The order of the tests settles overlaps. The centre comes first, so a placement small
        // enough for its corner handles to cover the centre can still be moved. The delete button
        // comes next with a tight radius of 7.5, ahead of the corners, and gets the full radius
        // only after corners and edges have missed.
        PlacementDragMode hit = none;
        if (within (toView (p.centre), handleRadius))
            hit = moveMode;
        else if (showDeleteButton && within (getActionButtonPosition (p, 0), 7.5f))
            hit = deleteButton;
        if (hit == none)
            for (int kind : { 0, 2, 3, 1 })
                if (within (toView (p.getHandlePoint (kind)), handleRadius))
                {
                    // The cast relies on the corner modes having the same values, 0 to 3, as the
                    // handle kinds.
                    hit = (PlacementDragMode) kind;
                    break;
                }
        if (hit == none && edgeHandles)
        {
            static const std::pair<int, PlacementDragMode> edges[] = {
                { SxPlacement::topEdge, topEdge }, { SxPlacement::bottomEdge, bottomEdge },
                { SxPlacement::leftEdge, leftEdge }, { SxPlacement::rightEdge, rightEdge } };
            for (const auto& [kind, mode] : edges)
                if (within (toView (p.getHandlePoint (kind)), handleRadius))
                {
                    hit = mode;
                    break;
                }
        }
        if (hit == none)
        {
            static const PlacementDragMode buttons[] = { deleteButton, editButton, duplicateButton };
            for (int index = 0; index < 3 && hit == none; ++index)
                if (buttonShown (index, selectedCount) && within (getActionButtonPosition (p, index), handleRadius))
                    hit = buttons[index];
        }
        if (hit == none && p.hitTest (pressImage))
            hit = moveMode;
        if (hit == none)
            continue;

        // These are the starting values for the drag. centreOffset records where the placement was
        // grabbed: a centre at x 100 pressed at x 90 gives 10. previousDistance is what the first
        // cornerStepScale call compares with.
        dragMode = hit;
        orientationAtPress = p.orientation;
        angleAtPress = pointerAngle (pressView, toView (p.centre));
        centreOffset = { p.centre.x - pressImage.x, p.centre.y - pressImage.y };
        previousDistance = pointDistance (pressImage, p.centre);
        currentIndex = i;
        return;
    }

    // No handle: a press selects what lies under it, or toggles the selection on empty space.
    for (int i = (int) list.size() - 1; i >= 0; --i)
    {
        auto* p = list[(size_t) i];
        if (p->hitTest (pressImage))
        {
            // This press only selects; dragMode stays none, so moving the placement takes another
            // press.
            selectPlacement (p, false);
            placementAtPress = placementPrevious = *p;
            repaintDocument();
            return;
        }
    }
    if (! toggleSelectionOnEmptyClick)
        return;
    // Clicks on empty space switch the selection off and on again. With placement 3 current, the
    // first click remembers 3 and deselects it, and the next selects 3 again. As the remembered
    // index is shared between tools, it may not fit this list, and then placement 0 is taken.
    if (currentIndex >= 0)
    {
        rememberedIndex = currentIndex;
        currentIndex = -1;
        selectPlacement (nullptr, false);
    }
    else if (! list.empty())
    {
        const int index = rememberedIndex >= 0 && rememberedIndex < (int) list.size() ? rememberedIndex : 0;
        selectPlacement (list[(size_t) index], false);
    }
    repaintDocument();
}

// Finds the part of the group box under the press and sets dragMode. A false result makes the
// caller treat the press as an ordinary selecting click.
bool SxPlacementTool::pressGroup()
{
    groupBox.updateGeometry();
    groupBoxAtPress = groupBoxPrevious = groupBox;
    float corners[4], edges[4];
    for (int kind = 0; kind < 4; ++kind)
    {
        corners[kind] = pointDistance (toView (groupBox.getHandlePoint (kind)), pressView);
        edges[kind] = pointDistance (toView (groupBox.getHandlePoint (kind + 4)), pressView); // top, bottom, left, right
    }
    const float centre = pointDistance (toView (groupBox.centre), pressView);
    const float toDelete = pointDistance (getActionButtonPosition (groupBox, 0), pressView);
    const bool inside = groupBox.hitTest (pressImage);

    auto anyWithin = [] (const float* d) { return d[0] < handleRadius || d[1] < handleRadius || d[2] < handleRadius || d[3] < handleRadius; };
    if (! anyWithin (corners) && ! anyWithin (edges) && ! (showDeleteButton && toDelete < handleRadius) && ! inside)
        return false;

    float nearest = std::min ({ 5000.0f, corners[0], corners[1], corners[2], corners[3] });
    // The centre competes with the corners only when the diagonal is under 50 view pixels. In a 30
    // x 30 box, about 42 across, a press on the centre is 0 from it and 21 from the corners, so
    // the corner branch is skipped and the press moves the group.
    const float diagonal = pointDistance (toView (groupBox.corner0), toView (groupBox.corner3));
    if (diagonal < 50.0f)
        nearest = std::min (nearest, centre);

    if (showDeleteButton && toDelete < 7.0f)
    {
        dragMode = deleteButton;
        return true;
    }
    if (anyWithin (corners) && nearest != centre)
    {
        angleAtPress = pointerAngle (pressImage, groupBox.centre);
        previousDistance = pointDistance (pressImage, groupBox.centre);
        orientationAtPress = groupBox.orientation;
        // The first corner within reach in this order is taken, even if a later one is nearer.
        for (int kind : { 0, 2, 3, 1 })
            if (corners[kind] < handleRadius)
            {
                dragMode = (PlacementDragMode) kind;
                return true;
            }
    }
    if (edgeHandles && groupEdgeHandles)
    {
        static const PlacementDragMode modes[] = { topEdge, bottomEdge, leftEdge, rightEdge };
        for (int i = 0; i < 4; ++i)
            if (edges[i] < handleRadius)
            {
                dragMode = modes[i];
                return true;
            }
    }
    // The second, wider test for the delete button comes after the handles, so they win where the
    // areas overlap.
    if (showDeleteButton && toDelete < handleRadius)
    {
        dragMode = deleteButton;
        return true;
    }
    if (inside)
    {
        dragMode = moveMode;
        return true;
    }
    // Reached when the only thing near was an edge handle and edge handles are switched off, since
    // the first check counts them regardless.
    return false;
}

// Takes the topmost placement under the press; with command its flag is flipped, otherwise it is
// selected alone. A command click on empty space keeps the selection, so a slip does not lose it.
void SxPlacementTool::clickSelect (const std::vector<SxPlacement*>& list, bool command)
{
    dragMode = none;
    for (int i = (int) list.size() - 1; i >= 0; --i)
    {
        if (list[(size_t) i]->hitTest (pressImage))
        {
            selectPlacement (list[(size_t) i], command);
            repaintDocument();
            return;
        }
    }
    if (! command && toggleSelectionOnEmptyClick)
    {
        currentIndex = -1;
        selectPlacement (nullptr, false);
        repaintDocument();
    }
}

//==================================================================================================
// Release and hover.

void SxPlacementTool::mouseUp (const juce::MouseEvent& e)
{
    if (pointersDown() == 1)
        return SxTool::mouseUp (e);
    if (! endPress() || callback == nullptr)
        return;

    const auto list = offered();
    const auto selected = getSelectedPlacements();
    const auto mode = dragMode;
    // Cleared before the callbacks run, so that the tool is idle on each return below and during
    // anything they trigger.
    dragMode = none;

    if (mode == none)
        return repaintDocument();
    if (mode == marquee)
        return releaseMarquee (list, e.mods.isCommandDown());

    if (selected.size() <= 1)
    {
        // The index is looked up again because the callback's list may have changed since the
        // press; an index outside the list ends the release with a repaint.
        if (! selected.empty())
            currentIndex = indexOf (list, selected.back());
        if (currentIndex < 0 || currentIndex >= (int) list.size())
            return repaintDocument();
        auto* p = list[(size_t) currentIndex];
        // Button actions happen on release, and p is not used after these calls, so the callback
        // is free to remove it.
        if (mode == editButton)
            return callback->editPlacement (this, p);
        if (mode == deleteButton)
            return callback->deletePlacement (this, p);
        if (mode == duplicateButton)
            return callback->duplicatePlacement (this, p);
        repaintDocument();
        // A press and release without a change reports nothing. Otherwise the callback gets the
        // state from the press as well, and true marks the change as finished, where nudge passes
        // false for its steps.
        if (! sameTransform (*p, placementAtPress))
            callback->placementChanged (this, p, placementAtPress, true);
        p->updateGeometry();
        AppServices::get().renderPreviewNow (p->getBoundingBox(), false);
        return;
    }

    repaintDocument();
    // A null placement stands for the whole selection here.
    if (mode == deleteButton)
        return callback->deletePlacement (this, nullptr);
    if (mode == editButton || mode == duplicateButton)
        return;
    // For a group the callback gets groupBox and its copy from the press, not the individual
    // placements.
    if (! sameTransform (groupBox, groupBoxAtPress))
        callback->placementChanged (this, &groupBox, groupBoxAtPress, true);
    AppServices::get().renderPreviewNow (groupBox.getBoundingBox(), false);
}

void SxPlacementTool::releaseMarquee (const std::vector<SxPlacement*>& list, bool command)
{
    // The drag may run in any direction, so the corners are sorted: from (80, 60) to (20, 10)
    // gives 20, 10 to 80, 60.
    const SxBox rect (std::min (marqueeAnchor.x, marqueeCorner.x), std::min (marqueeAnchor.y, marqueeCorner.y),
                      std::max (marqueeAnchor.x, marqueeCorner.x), std::max (marqueeAnchor.y, marqueeCorner.y));
    for (auto* p : list)
    {
        p->updateGeometry();
        const bool hit = p->intersectsBox (rect);
        // Without command the marquee replaces the selection, so an empty one deselects
        // everything; with command it only adds.
        if (! command)
            p->isSelected = hit;
        else if (hit)
            p->isSelected = true;
    }
    rebuildGroupBox (false);
    const auto selected = getSelectedPlacements();
    callback->selectionChanged (this, selected.size() == 1 ? selected.front() : nullptr);
    repaintDocument();
}

void SxPlacementTool::mouseMove (const juce::MouseEvent& e)
{
    const auto list = offered();
    if (list.empty())
        return;
    const auto point = toImage ({ e.position.x, e.position.y });
    // The loop keeps the last hit, which is the topmost placement.
    SxPlacement* under = nullptr;
    for (auto* p : list)
    {
        p->updateGeometry();
        if (p->hitTest (point))
            under = p;
    }
    if (under == hovered)
        return;
    SxBox area;
    // The previously hovered placement may have been removed since, so its pointer is looked up in
    // the list before it is used.
    for (auto* p : { hovered, under })
        if (p != nullptr && indexOf (list, p) >= 0)
            area = united (area, p->getBoundingBox());
    hovered = under;
    repaintImageBox (grown (area, 5.0f * viewZoom()));
}

//==================================================================================================
// Keys.

bool SxPlacementTool::keyPressed (const juce::KeyPress& key)
{
    if (callback == nullptr)
        return false;
    if (isPlainDelete (key))
    {
        callback->deleteKeyPressed (this);
        // The delete key is reported but not claimed, so it can still reach other key handlers;
        // select all below does the same.
        return false;
    }
    const auto character = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
    if (key.getModifiers().isCommandDown() && character == 'a' && allowMultipleSelection)
    {
        const auto list = offered();
        if (list.empty())
            return false;
        for (auto* p : list)
            p->isSelected = true;
        hovered = list.front();
        // Select all uses the group centre that lies half a pixel lower on both axes.
        rebuildGroupBox (true);
        callback->selectionChanged (this, nullptr);
        repaintDocument();
        return false;
    }
    return nudge (key);
}

bool SxPlacementTool::nudge (const juce::KeyPress& key)
{
    float dx = 0.0f, dy = 0.0f;
    if (! arrowDirection (key, dx, dy))
        return false;

    const auto selected = getSelectedPlacements();
    // An arrow key counts as handled even with nothing selected, so it does not go on to other
    // handlers.
    if (selected.empty())
        return true;
    // The first 20 steps of a held key move by 1, later ones by 5. keyStateChanged sets the count
    // back.
    const float step = nudgeRepeats >= 20 ? 5.0f : 1.0f;
    ++nudgeRepeats;
    // Only the first step of a run stores the placements and their copies, so the final report
    // compares with the state before the whole run.
    if (! nudging)
    {
        nudged = selected;
        nudgedCopies.clear();
        for (auto* p : nudged)
            nudgedCopies.push_back (*p);
    }
    SxBox area;
    for (auto* p : nudged)
    {
        p->updateGeometry();
        // Validators get the state before this step and may alter the placement, which is why its
        // geometry is updated again after them. The area covers both old and new position, so the
        // old one is redrawn too.
        const SxPlacement before = *p;
        area = united (area, p->getBoundingBox());
        p->centre.x += dx * step;
        p->centre.y += dy * step;
        p->updateGeometry();
        consultValidators ([&] (SxPlacementValidator& v) { return v.validateMove (*p, before); });
        p->updateGeometry();
        area = united (area, p->getBoundingBox());
    }
    // The margin is 95 view pixels turned into image units: 190 at zoom 0.5.
    area = grown (area, 95.0f / viewZoom());
    AppServices::get().renderPreviewNow (area, true);
    repaintImageBox (area);
    callback->placementChanged (this, nudged.front(), nudgedCopies.front(), false);
    // A step within the waiting time cancels the pending final report and carries on the same run.
    stopTimer (nudgeTimerId);
    nudging = true;
    return true;
}

// A key release during a run starts a wait of one second, counted afresh from each release. The
// step size goes back to 1, but the run itself stays open.
void SxPlacementTool::keyStateChanged (bool isKeyDown)
{
    if (isKeyDown || ! nudging)
        return;
    nudgeRepeats = 0;
    stopTimer (nudgeTimerId);
    startTimer (nudgeTimerId, 1000);
}

// Ends a run of nudges after a second without a further step. The timer is stopped first so that
// it fires once.
void SxPlacementTool::timerCallback (int timerId)
{
    stopTimer (timerId);
    if (timerId != nudgeTimerId || ! nudging)
        return;
    // Cleared before the report, so that an arrow key from here on begins a new run with new
    // copies.
    nudging = false;
    if (callback == nullptr || nudged.empty())
        return;
    // The run is reported as one finished change with the copy from before its first step. The
    // stored pointers are used here, so the nudged placements have to live until the timer has
    // fired.
    callback->placementChanged (this, nudged.front(), nudgedCopies.front(), true);
    AppServices::get().renderPreviewNow (getPlacementsBounds (nudged), false);
}
