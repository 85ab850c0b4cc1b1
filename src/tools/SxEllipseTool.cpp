/*
 * Edits the owner's list of ellipses directly, without a copy of its own. A press decides in
 * dragMode what is edited and keeps the ellipse as it was, drags write centre, radii and angle
 * into the list entry, and the release compares the two to decide whether the owner must hear of
 * it. The list is asked for anew in each operation, and pointers into it are used only within that
 * operation, since adding or removing may move its entries.
 */
#include "tools/SxEllipseTool.h"

#include "platform/document/GenericAppDocument.h"
#include "tools/SxEllipseToolCallback.h"

#include <algorithm>
#include <cmath>

SxEllipseTool::SxEllipseTool (const juce::String& name) : SxTool (name) {}

void SxEllipseTool::addEllipse (const SxEllipse& ellipse)
{
    if (ellipseCallback == nullptr)
        return;
    auto& list = ellipseCallback->getEllipses();
    if ((int) list.size() >= maxEllipses)
        return;
    // The others lose their selection first, so that the new ellipse is the only selected one.
    for (auto& e : list)
        e.selected = false;
    list.push_back (ellipse);
    list.back().selected = true;
    list.back().updateRotation();
    ellipseCallback->ellipsesChanged();
}

void SxEllipseTool::removeSelectedEllipses (bool force)
{
    if (ellipseCallback == nullptr)
        return;
    auto& list = ellipseCallback->getEllipses();
    // Without force a list of one is left alone; with force it may become empty.
    if (list.empty() || (! force && list.size() < 2))
        return;
    std::vector<SxEllipse> kept;
    for (const auto& e : list)
        if (! e.selected)
            kept.push_back (e);
    list = std::move (kept);
    // An ellipse stays selected whenever one is left, so the next drag or removal has something to
    // work on.
    if (! list.empty())
        list.front().selected = true;
    ellipseCallback->ellipsesChanged();
}

void SxEllipseTool::setSelected (bool shouldBeSelected)
{
    // Selecting the tool again while it is already selected leaves hidden outlines hidden.
    if (shouldBeSelected != isSelected())
        ellipsesHidden = false;
    SxTool::setSelected (shouldBeSelected);
}

SxEllipse* SxEllipseTool::target (std::vector<SxEllipse>& list)
{
    if (list.empty())
        return nullptr;
    // The last selected ellipse wins, and the first in the list stands in when none is selected.
    // The pointer goes into the vector and holds only until the list changes size.
    SxEllipse* found = &list.front();
    for (auto& e : list)
        if (e.selected)
            found = &e;
    return found;
}

//==================================================================================================
void SxEllipseTool::paintOverlay (juce::Graphics& g, const SxBox&)
{
    if (ellipsesHidden || ellipseCallback == nullptr)
        return;
    auto& list = ellipseCallback->getEllipses();
    const float z = viewZoom();

    for (auto& e : list)
    {
        const auto c = toView (e.centre);
        juce::Path outline;
        // Built around the origin, so that the rotation turns it about its own centre before it is
        // moved into place.
        outline.addEllipse (-e.radii.x * z, -e.radii.y * z, 2.0f * e.radii.x * z, 2.0f * e.radii.y * z);
        outline.applyTransform (juce::AffineTransform::rotation ((float) e.angle).translated (c.x, c.y));
        g.setColour (juce::Colour (128, 128, 128).withAlpha ((juce::uint8) 150));
        g.strokePath (outline, juce::PathStrokeType (3.0f));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 150));
        g.strokePath (outline, juce::PathStrokeType (2.0f));
    }

    for (auto& e : list)
    {
        if (! e.selected)
            continue;
        e.updateRotation();
        for (int kind = 0; kind <= 4; ++kind)
        {
            // Kind 4 stands for the centre, which gets the same disc as the four handles.
            const auto p = toView (kind < 4 ? e.handlePoint (kind) : e.centre);
            g.setColour (juce::Colour (128, 128, 128));
            g.fillEllipse (p.x - 8.0f, p.y - 8.0f, 16.0f, 16.0f);
            g.setColour (juce::Colours::white);
            g.fillEllipse (p.x - 7.0f, p.y - 7.0f, 14.0f, 14.0f);
        }
    }
}

//==================================================================================================
SxEllipseTool::EllipseDragMode SxEllipseTool::pickHandle (SxEllipse& ellipse, const SxVertex& viewPoint,
                                                           const SxVertex& imagePoint)
{
    float d[4];
    // Measured in view pixels, so the grab radius feels the same at any zoom.
    for (int kind = 0; kind < 4; ++kind)
        d[kind] = pointDistance (toView (ellipse.handlePoint (kind)), viewPoint);
    const float dc = pointDistance (toView (ellipse.centre), viewPoint);

    if (d[0] < handleGrabRadius || d[1] < handleGrabRadius || d[2] < handleGrabRadius || d[3] < handleGrabRadius
        || dc < handleGrabRadius)
    {
        // m is a copy of one of the distances, so comparing for equality is exact. With handles at
        // 12, 40, 12 and 50 and the centre at 12, handle0 is returned.
        const float m = std::min ({ 5000.0f, d[0], d[2], d[3], d[1], dc });
        for (int kind = 0; kind < 4; ++kind)
            if (m == d[kind])
                return (EllipseDragMode) kind;
        return moveEllipse;
    }
    return ellipse.contains (imagePoint) ? moveEllipse : none;
}

void SxEllipseTool::selectUnder (std::vector<SxEllipse>& list, const SxVertex& imagePoint)
{
    // The first ellipse in the list that contains the point is taken, whatever overlaps it later
    // in the list.
    SxEllipse* hit = nullptr;
    for (auto& e : list)
    {
        e.updateRotation();
        if (e.contains (imagePoint))
        {
            hit = &e;
            break;
        }
    }
    if (hit == nullptr)
        return;
    for (auto& e : list)
    {
        if (&e != hit && e.selected)
        {
            e.selected = false;
            // Set only when another ellipse loses its selection. It keeps drags from editing and
            // the release from hiding the outlines.
            dragMode = selectionChanged;
        }
    }
    hit->selected = true;
    grabbedEllipse = *hit;
}

void SxEllipseTool::mouseDown (const juce::MouseEvent& e)
{
    if (! beginPress())
        return SxTool::mouseDown (e);
    if (ellipseCallback == nullptr)
        return;

    // Tells the drag and the release that this press was accepted here with an owner present.
    pressActive = true;
    dragMode = none;
    auto& list = ellipseCallback->getEllipses();
    pressPoint = { e.position.x, e.position.y };
    const auto p = toImage (pressPoint);

    for (auto& ellipse : list)
    {
        if (! ellipse.selected)
            continue;
        ellipse.updateRotation();
        // The state to compare with on release, copied before any drag can change it.
        grabbedEllipse = ellipse;
        dragMode = pickHandle (ellipse, pressPoint, p);
        grabOffset = { ellipse.centre.x - p.x, ellipse.centre.y - p.y };
        if (dragMode != none)
            return;
    }
    selectUnder (list, p);
}

void SxEllipseTool::mouseDrag (const juce::MouseEvent& e)
{
    if (! isSingleDrag())
        return SxTool::mouseDrag (e);
    if (! pressActive || ellipseCallback == nullptr)
        return;

    auto& list = ellipseCallback->getEllipses();
    auto* ellipse = target (list);
    if (dragMode == none || dragMode == selectionChanged || ellipse == nullptr)
        return repaintDocument();

    const SxVertex q (e.position.x, e.position.y);
    const auto c = toView (ellipse->centre);
    // The angle runs from straight down towards the right, since x comes first. A pointer right of
    // the centre gives a quarter turn, so dragging handle1 there makes the ellipse's angle 0.
    const float a = std::atan2 (q.x - c.x, q.y - c.y);
    const auto qImage = toImage (q);
    const float d = pointDistance (qImage, ellipse->centre);
    const bool shift = e.mods.isShiftDown();

    if (dragMode == moveEllipse)
        ellipse->centre = { qImage.x + grabOffset.x, qImage.y + grabOffset.y };
    else
    {
        // Handle k sits a quarter turn on from handle k - 1; handles 0 and 2 set ry, 1 and 3 set rx.
        ellipse->angle = (double) dragMode * juce::MathConstants<double>::halfPi - (double) a;
        const bool alongY = dragMode == handle0 || dragMode == handle2;
        float& edited = alongY ? ellipse->radii.y : ellipse->radii.x;
        float& other = alongY ? ellipse->radii.x : ellipse->radii.y;
        // Closer to the centre the radius keeps its last value, but the ellipse still turns.
        if (d > minimumDraggedRadius)
        {
            const float old = edited;
            edited = d;
            // With Shift, a radius going from 100 to 150 takes the other from 40 to 60. A radius
            // of 0 has no proportion to keep and would divide by zero.
            if (shift && old != 0.0f)
                other *= d / old;
        }
    }
    ellipse->updateRotation();
    repaintDocument();
}

void SxEllipseTool::mouseUp (const juce::MouseEvent& e)
{
    if (pointersDown() == 1)
        SxTool::mouseUp (e);

    // There is no return above: endPress still has to be asked, and pressActive must be cleared
    // whatever the outcome.
    if (endPress() && pressActive && ellipseCallback != nullptr)
    {
        // Only a click that picked nothing switches the outlines; any other release brings them
        // back.
        if (dragMode == none && e.mouseWasClicked())
            ellipsesHidden = ! ellipsesHidden;
        else
            ellipsesHidden = false;

        repaintDocument();
        if (dragMode != none && dragMode != selectionChanged)
        {
            auto& list = ellipseCallback->getEllipses();
            if (auto* ellipse = target (list))
            {
                // An exact comparison, so a handle that was merely clicked, or dragged back to the
                // very same values, is not reported.
                const bool changed = ellipse->centre.x != grabbedEllipse.centre.x
                                  || ellipse->centre.y != grabbedEllipse.centre.y
                                  || ellipse->radii.x != grabbedEllipse.radii.x
                                  || ellipse->radii.y != grabbedEllipse.radii.y
                                  || ellipse->angle != grabbedEllipse.angle;
                if (changed)
                    ellipseCallback->ellipsesChanged();
            }
        }
    }
    pressActive = false;
}
