/*
 * Edits one current placement by pointer or arrow keys and hands over to SxPlacementTool when
 * several are selected. A press picks the mode and takes snapshots, drags change the placement in
 * place, and the release reports it against the snapshot from the press. Arrow keys share the step
 * handling of the drags, but their final report waits for a timer that each further arrow key
 * stops. The snapshots must be taken before the first change, or the owner would be given the
 * wrong earlier state.
 */
#include "tools/SxCenterResizePlacementTool.h"

#include "core/services/AppServices.h"
#include "platform/document/GenericAppDocument.h"
#include "tools/SxPlacementToolCallback.h"

SxCenterResizePlacementTool::SxCenterResizePlacementTool (const juce::String& name) : SxPlacementTool (name)
{
    previousStep.centre = { 0.0f, 0.0f };
    previousStep.size = { 1.0f, 1.0f };
    previousStep.orientation = 0.0;
    previousStep.updateGeometry();
}

void SxCenterResizePlacementTool::drawEdgeHandles (juce::Graphics&, const SxBox&, SxPlacement&) {}
void SxCenterResizePlacementTool::drawRotationKnob (juce::Graphics&, const SxBox&, SxPlacement&) {}

void SxCenterResizePlacementTool::setSelected (bool shouldBeSelected)
{
    // Cleared first, so that an empty list leaves no current placement behind.
    currentPlacement = nullptr;
    const auto list = offered();
    if (! list.empty())
    {
        currentPlacement = list.front();
        selectPlacement (list.front(), false);
    }
    SxPlacementTool::setSelected (shouldBeSelected);
}

bool SxCenterResizePlacementTool::groupHandled()
{
    return allowMultipleSelection && getSelectedPlacements().size() >= 2;
}

void SxCenterResizePlacementTool::makeCurrent (SxPlacement* placement)
{
    currentPlacement = placement;
    // The geometry is refreshed before the copies are taken. placementAtPress serves the final
    // report, previousStep the reports of single steps.
    placement->updateGeometry();
    placementAtPress = *placement;
    previousStep = *placement;
}

void SxCenterResizePlacementTool::mouseDown (const juce::MouseEvent& e)
{
    if (! beginPress())
        return SxTool::mouseDown (e);
    if (callback == nullptr)
        return;
    if (groupHandled())
        return SxPlacementTool::mouseDown (e);

    mode = Mode::none;
    nudgeRunning = false;
    const auto list = offered();
    if (list.empty())
        return;
    pressView = { e.position.x, e.position.y };
    pressImage = toImage (pressView);

    bool hit = false;
    // Among the selected placements the corners are tested before the body, so a corner grabbed
    // inside the box resizes instead of moving.
    for (auto* p : list)
    {
        if (! p->isSelected)
            continue;
        makeCurrent (p);
        for (int kind = 0; kind < 4 && ! hit; ++kind)
            hit = pointDistance (toView (p->getHandlePoint (kind)), pressView) < handleRadius;
        if (hit)
        {
            mode = Mode::corner;
            angleAtPress = pointerAngle (pressImage, p->centre);
            previousDistance = pointDistance (pressImage, p->centre);
            orientationAtPress = p->orientation;
            break;
        }
        if (p->hitTest (pressImage))
        {
            mode = Mode::move;
            // Keeps the grabbed point under the pointer; without it the centre would jump to the
            // pointer on the first drag step.
            pressOffset = { pressImage.x - p->centre.x, pressImage.y - p->centre.y };
            hit = true;
            break;
        }
    }

    if (! hit)
    {
        SxPlacement* under = nullptr;
        // Walks backwards, so of overlapping placements the last in the list is taken. The mode
        // stays none: this press only selects, and moving needs another press.
        for (auto it = list.rbegin(); it != list.rend() && under == nullptr; ++it)
            if ((*it)->hitTest (pressImage))
                under = *it;
        if (under != nullptr)
        {
            selectPlacement (under, false);
            makeCurrent (under);
            repaintDocument();
        }
        else if (toggleSelectionOnEmptyClick)
        {
            currentPlacement = nullptr;
            selectPlacement (nullptr, false);
            repaintDocument();
        }
    }
    // A press that hit nothing and cleared nothing still leaves a current placement, which needs
    // fresh snapshots too.
    if (currentPlacement != nullptr)
        makeCurrent (currentPlacement);
}

void SxCenterResizePlacementTool::mouseDrag (const juce::MouseEvent& e)
{
    if (! isSingleDrag())
        return SxTool::mouseDrag (e);
    if (callback == nullptr)
        return;
    if (groupHandled())
        return SxPlacementTool::mouseDrag (e);
    if (offered().empty() || mode == Mode::none || currentPlacement == nullptr)
        return;

    auto& p = *currentPlacement;
    const auto current = toImage ({ e.position.x, e.position.y });
    p.updateGeometry();
    // Taken before the change, so that the repaint covers the old place as well as the new one.
    const SxBox before = p.getBoundingBox();

    if (mode == Mode::corner)
    {
        const double angle = pointerAngle (current, p.centre);
        // One factor scales both sides, which keeps the proportions. The turn is measured from the
        // press: an orientation of 1.0 grabbed at angle 0.2 and dragged to 0.5 becomes 1.3.
        const double s = cornerStepScale (pointDistance (current, p.centre), p.size);
        p.size = { (float) ((double) p.size.x * s), (float) ((double) p.size.y * s) };
        if (! e.mods.isShiftDown())
            p.orientation = orientationAtPress + (angle - angleAtPress);
    }
    else
    {
        const SxVertex centre (current.x - pressOffset.x, current.y - pressOffset.y);
        const auto image = documentView != nullptr ? documentView->getImageSize() : SxVertex (0.0f, 0.0f);
        const bool inside = centre.x > 0.0f && centre.x <= image.x && centre.y > 0.0f && centre.y <= image.y;
        // A refused step leaves the last accepted centre, so the placement stops near the edge
        // while the pointer goes on.
        if (inside || ! keepCentreInImage)
            p.centre = centre;
    }
    p.updateGeometry();
    stepDone (before);
}

void SxCenterResizePlacementTool::stepDone (const SxBox& before)
{
    // Callers have already checked the callback and the current placement.
    auto& p = *currentPlacement;
    if (reportEveryDragStep)
    {
        callback->placementChanged (this, &p, previousStep, false);
        previousStep = p;
    }
    // The margin is 25 view pixels turned into image pixels, 12.5 at zoom 2.
    renderOrRepaint (grown (united (before, p.getBoundingBox()), 25.0f / viewZoom()));
}

void SxCenterResizePlacementTool::mouseUp (const juce::MouseEvent& e)
{
    if (pointersDown() == 1)
        return SxTool::mouseUp (e);
    if (callback == nullptr)
        return;
    if (groupHandled())
        return SxPlacementTool::mouseUp (e);
    if (! endPress())
        return;
    if (mode != Mode::none && currentPlacement != nullptr)
    {
        // Sent even if nothing moved, and against the state at the press, whatever was reported
        // during the drag.
        callback->placementChanged (this, currentPlacement, placementAtPress, true);
        if (documentView != nullptr)
            AppServices::get().renderPreviewNow (documentView->getImageBox(), false);
    }
    mode = Mode::none;
}

bool SxCenterResizePlacementTool::keyPressed (const juce::KeyPress& key)
{
    if (callback == nullptr || currentPlacement == nullptr || offered().empty())
        return false;
    if (isPlainDelete (key))
    {
        callback->deleteKeyPressed (this);
        // Returning false leaves the key unclaimed although the owner has been told of it.
        return false;
    }
    float dx = 0.0f, dy = 0.0f;
    if (! arrowDirection (key, dx, dy))
        return false;

    // The first 20 steps of a held key move by 1 image pixel, later ones by 5; keyStateChanged
    // sets the count back on release.
    const float step = repeats >= 20 ? 5.0f : 1.0f;
    ++repeats;
    auto& p = *currentPlacement;
    p.updateGeometry();
    // Only the first nudge of a run takes snapshots, so the run keeps its starting state.
    if (! nudgeRunning)
    {
        placementAtPress = p;
        previousStep = p;
    }
    const SxBox before = p.getBoundingBox();
    p.centre = { p.centre.x + dx * step, p.centre.y + dy * step };
    p.updateGeometry();
    stepDone (before);
    // A further key cancels the pending final report and so extends the run.
    stopTimer (nudgeTimerId);
    nudgeRunning = true;
    return true;
}

void SxCenterResizePlacementTool::keyStateChanged (bool isKeyDown)
{
    if (isKeyDown || ! nudgeRunning)
        return;
    repeats = 0;
    stopTimer (nudgeTimerId);
    startTimer (nudgeTimerId, 1500);
}

void SxCenterResizePlacementTool::timerCallback (int timerId)
{
    // The timer would fire again if it were not stopped, and the run must end with one report.
    stopTimer (timerId);
    if (timerId != nudgeTimerId)
        return;
    if (callback != nullptr && currentPlacement != nullptr)
    {
        callback->placementChanged (this, currentPlacement, previousStep, true);
        previousStep = *currentPlacement;
    }
    nudgeRunning = false;
}
