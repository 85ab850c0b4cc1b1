/*
 * Turns pointer events, or the view points given to the StrokeAt methods, into dabs painted
 * through lineCallback. lastPoint is the shared anchor: a step measures from it and leaves it on
 * the last dab laid, so leftover distance counts towards the next step. strokeStarted tells
 * whether step has painted yet, and strokeRefused mutes the rest of a press. The painting code
 * uses lineCallback only after ownerAllows has returned true, which also means the pointer is set.
 */
#include "tools/SxBrushLineTool.h"

#include "core/services/AppServices.h"
#include "tools/SxBrushLineToolCallback.h"

#include <cmath>

SxBrushLineTool::SxBrushLineTool (const juce::String& name, bool erase) : SxBrushTool (name, erase) {}

SxBrushLineTool::~SxBrushLineTool() = default;

void SxBrushLineTool::paintOverlay (juce::Graphics& g, const SxBox& imageBoxInView)
{
    if (lineCallback != nullptr)
        lineCallback->paintOverlay (this, g, documentView, imageBoxInView);
}

SxVertex SxBrushLineTool::eventPoint (const juce::MouseEvent& e) const
{
    const auto at = e.getPosition();
    SxVertex p = toImage (SxVertex ((float) at.x, (float) at.y));
    p.weight = e.isPressureValid() ? e.pressure : 1.0f;
    p.extra[0] = e.isOrientationValid() ? e.orientation : 0.0f;
    p.extra[1] = e.isTiltValid (true) ? e.tiltX : 0.0f;
    p.extra[2] = e.isTiltValid (false) ? e.tiltY : 0.0f;
    return p;
}

// A square around the point: with a half box of 8, (100, 50) gives 92, 42 to 108, 58.
SxBox SxBrushLineTool::dabBox (const SxVertex& p) const
{
    const auto h = (float) dabHalfBox();
    return { p.x - h, p.y - h, p.x + h, p.y + h };
}

namespace
{
    void grow (SxBox& box, const SxBox& by)
    {
        box.addPoint (by.minX, by.minY);
        box.addPoint (by.maxX, by.maxY);
    }
}

// A refusal stays in strokeRefused until the next accepted press or beginStrokeAt clears it.
bool SxBrushLineTool::ownerAllows()
{
    if (lineCallback != nullptr && lineCallback->canPaint (this))
        return true;
    strokeRefused = true;
    return false;
}

void SxBrushLineTool::flushAndRender (const SxBox& box)
{
    lineCallback->flushRegion (this);
    if (lineCallback->rendersWhilePainting())
        AppServices::get().renderPreviewNow (box, false);
}

void SxBrushLineTool::mouseDown (const juce::MouseEvent& e)
{
    pressActive = true;
    strokeStarted = false;
    if (! beginPress())
    {
        SxTool::mouseDown (e);
        return;
    }
    strokeRefused = false;
    if (! ownerAllows())
        return;
    lastPoint = eventPoint (e);
    strokePoints.clear();
    strokeBox = dabBox (lastPoint);
    flushAndRender (strokeBox);
}

// With spacing 10 and lastPoint at x = 0 in a running stroke, a point at 25 paints dabs at 10 and
// 20 and leaves lastPoint at 20; the next at 32 is 12 away and paints 30. A step too short to
// paint still flushes and renders around the pointer.
void SxBrushLineTool::step (SxVertex p, bool fromEvent)
{
    const SxVertex from = lastPoint;
    const float spacing = lineCallback->getDabSpacing ((float) dabWidth());
    SxBox stepBox = dabBox (p);
    const float d = pointDistance (from, p);
    if (d < spacing)
    {
        // The pen settles at the press point: its first dab takes the highest pressure seen.
        if (fromEvent && ! strokeStarted && pressActive)
        {
            lastPoint.weight = std::max (lastPoint.weight, p.weight);
            for (int i = 0; i < 3; ++i)
                lastPoint.extra[i] = p.extra[i];
        }
    }
    else
    {
        // The first event a full spacing away paints only the press point and leaves lastPoint
        // there, so the next event lays the dabs in between.
        if (fromEvent && ! strokeStarted)
        {
            lineCallback->paintSegment (this, lastPoint, lastPoint, brush.get(), eraseMode);
            strokePoints.push_back (lastPoint);
        }
        else
        {
            const float n = spacing > 0.0f ? std::trunc (d / spacing) : 0.0f;
            if (n >= 1.0f)
            {
                const float ux = (p.x - from.x) / d, uy = (p.y - from.y) / d;
                SxVertex previous = lastPoint;
                for (int i = 1; i <= (int) n; ++i)
                {
                    // Dabs of one step share the event's pen values. Positions are counted from
                    // the step's start, not from the previous dab, which keeps rounding errors
                    // from adding up.
                    SxVertex dab = p;
                    dab.x = from.x + (float) i * spacing * ux;
                    dab.y = from.y + (float) i * spacing * uy;
                    lineCallback->paintSegment (this, dab, previous, brush.get(), eraseMode);
                    strokePoints.push_back (dab);
                    grow (stepBox, dabBox (dab));
                    previous = dab;
                }
                lastPoint = previous;
            }
            else
            {
                // No usable spacing (zero, negative or not a number): one segment per event.
                lineCallback->paintSegment (this, SxVertex (p.x, p.y), lastPoint, brush.get(), eraseMode);
                strokePoints.push_back (p);
                lastPoint = p;
            }
        }
        grow (strokeBox, stepBox);
        strokeStarted = true;
    }
    flushAndRender (stepBox);
}

void SxBrushLineTool::mouseDrag (const juce::MouseEvent& e)
{
    if (! isSingleDrag())
    {
        if (pointersDown() >= 2)
            SxTool::mouseDrag (e);
        return;
    }
    if (strokeRefused || ! pressActive || ! ownerAllows())
        return;
    step (eventPoint (e), true);
}

void SxBrushLineTool::mouseUp (const juce::MouseEvent& e)
{
    // Copied, then cleared before the owner is called, so isStrokeActive already answers false in
    // strokeFinished.
    const bool wasPressed = pressActive, wasStarted = strokeStarted;
    pressActive = strokeStarted = false;
    if (pointersDown() > 0)
    {
        SxTool::mouseUp (e);
        return;
    }
    if ((wasPressed || wasStarted) && ! gestureActive && ! strokeRefused && ownerAllows())
    {
        // The release moves the point but keeps the pen values already held, so a click's dab uses
        // the pressure gathered during the press.
        const SxVertex pen = lastPoint;
        lastPoint = eventPoint (e);
        lastPoint.weight = pen.weight;
        for (int i = 0; i < 3; ++i)
            lastPoint.extra[i] = pen.extra[i];
        // Only a stroke without a dab paints here; otherwise the rest of the path, shorter than a
        // spacing or not, gets none.
        if (! wasStarted)
        {
            lineCallback->paintSegment (this, lastPoint, lastPoint, brush.get(), eraseMode);
            strokePoints.push_back (lastPoint);
        }
        const SxBox releaseBox = dabBox (lastPoint);
        grow (strokeBox, releaseBox);
        lineCallback->flushRegion (this);
        // Called before the preview, so the render can show what the owner does at the end of the
        // stroke.
        lineCallback->strokeFinished (this, strokePoints);
        if (lineCallback->rendersWhilePainting())
            AppServices::get().renderPreviewNow (releaseBox, false);
    }
    gestureActive = false;
}

// Bypasses beginPress and paints at once; continueStrokeAt therefore passes fromEvent as false, or
// step would paint the press point a second time.
void SxBrushLineTool::beginStrokeAt (int x, int y)
{
    pressActive = true;
    strokeStarted = false;
    strokeRefused = false;
    if (! ownerAllows())
        return;
    lastPoint = toImage (SxVertex ((float) x, (float) y));
    strokePoints = { lastPoint };
    lineCallback->paintSegment (this, lastPoint, lastPoint, brush.get(), eraseMode);
    strokeBox = dabBox (lastPoint);
    flushAndRender (strokeBox);
}

void SxBrushLineTool::continueStrokeAt (int x, int y)
{
    if (strokeRefused || ! ownerAllows())
        return;
    // begin painted the first dab already: every step is an ordinary one.
    step (toImage (SxVertex ((float) x, (float) y)), false);
}

void SxBrushLineTool::endStrokeAt (int x, int y)
{
    pressActive = strokeStarted = false;
    // The end point only widens the box and paints no dab, so strokePoints closes with the last
    // one laid.
    if (! strokeRefused && ownerAllows())
    {
        lastPoint = toImage (SxVertex ((float) x, (float) y));
        const SxBox endBox = dabBox (lastPoint);
        grow (strokeBox, endBox);
        lineCallback->flushRegion (this);
        lineCallback->strokeFinished (this, strokePoints);
        if (lineCallback->rendersWhilePainting())
            AppServices::get().renderPreviewNow (endBox, false);
    }
    if (pointersDown() == 0)
        gestureActive = false;
}
