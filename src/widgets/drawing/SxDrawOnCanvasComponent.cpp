/*
 * Records mouse strokes as points in pad pixels and inks them into an attached grey canvas at the
 * same time. The canvas holds the ink, and displayImage is a colour copy that paint stretches over
 * the pad, so each write to the canvas must be followed by a refresh of that copy and a repaint. A
 * press or drag refreshes just the box around its dabs, while clear and redrawStrokes rebuild the
 * whole copy. Everything that inks or refreshes does nothing without a canvas.
 */
#include "widgets/drawing/SxDrawOnCanvasComponent.h"

#include "imaging/brushes/DabStamping.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The fraction is cut off, so 15.9 gives a diameter of 15, and the dab is built before the
    // brush is handed out.
    std::unique_ptr<SxBrush> roundBrush (float diameter)
    {
        auto brush = std::make_unique<SxBrush> (std::trunc (diameter), 1.0f, 1.0f);
        brush->buildDab();
        return brush;
    }
}

SxDrawOnCanvasComponent::SxDrawOnCanvasComponent (const juce::String& name, SxDrawOnCanvasComponentCallback* owner)
    : SxComponent (name), callback (owner), brush (roundBrush (15.0f))
{
}

SxDrawOnCanvasComponent::~SxDrawOnCanvasComponent() = default;

int SxDrawOnCanvasComponent::getDabWidth() const
{
    auto* dab = brush->getScaledDab (1.0f);
    return dab != nullptr ? dab->getWidth() : 0;
}

bool SxDrawOnCanvasComponent::canvasScale (int& sx, int& sy) const
{
    // A pad without area (the thumbnail before layout) has no scale.
    if (canvasImage == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return false;
    // The division drops any remainder, so ink lines up with the stretched picture when the canvas
    // is a whole multiple of the pad.
    sx = canvasImage->getWidth() / getWidth();
    sy = canvasImage->getHeight() / getHeight();
    return true;
}

void SxDrawOnCanvasComponent::clear()
{
    if (canvasImage != nullptr)
        std::fill (canvasImage->getData(), canvasImage->getData() + canvasImage->getPixelCount(), (uint8_t) 255);
    strokes.clear();
    refreshDisplay();
}

void SxDrawOnCanvasComponent::setStrokes (const SxStrokeList& newStrokes)
{
    strokes = newStrokes;
    refreshDisplay();
}

void SxDrawOnCanvasComponent::setCanvasImage (SxImageAlphaByte* image)
{
    canvasImage = image;
    // After a detach displayImage keeps its old pixels, but paint tests the canvas pointer first
    // and does not draw them.
    if (canvasImage != nullptr)
        canvasImage->toImage (displayImage);
}

void SxDrawOnCanvasComponent::setBrushSize (float size)
{
    // Ink already in the canvas stays as it is. Strokes do not store a size, so a later
    // redrawStrokes uses this brush for all of them.
    brush = roundBrush (size);
}

void SxDrawOnCanvasComponent::refreshDisplayRect (const SxBox& padBox)
{
    int sx = 0, sy = 0;
    if (! canvasScale (sx, sy) || canvasImage->isEmpty())
        return;
    // The partial copy needs a display of the canvas's size; a missing or differently sized one is
    // rebuilt whole instead.
    if (displayImage.getWidth() != canvasImage->getWidth() || displayImage.getHeight() != canvasImage->getHeight())
    {
        canvasImage->toImage (displayImage);
        return;
    }
    // Both ends are inclusive: a pad range of 10 to 30 at scale 2 covers canvas columns 20 to 60,
    // which is 41 columns.
    const int x0 = std::max (0, (int) (padBox.minX * (float) sx)), y0 = std::max (0, (int) (padBox.minY * (float) sy));
    const int x1 = std::min (canvasImage->getWidth() - 1, (int) (padBox.maxX * (float) sx));
    const int y1 = std::min (canvasImage->getHeight() - 1, (int) (padBox.maxY * (float) sy));
    // A box wholly outside the canvas ends up reversed after clipping, and BitmapData needs a
    // non-empty area.
    if (x1 < x0 || y1 < y0)
        return;
    // The window is opened write-only, so the loop has to set each of its pixels. Its coordinates
    // start at 0, hence x - x0 and y - y0.
    const juce::Image::BitmapData out (displayImage, x0, y0, x1 - x0 + 1, y1 - y0 + 1, juce::Image::BitmapData::writeOnly);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const uint8_t v = canvasImage->at (x, y);
            out.setPixelColour (x - x0, y - y0, juce::Colour (v, v, v));
        }
}

void SxDrawOnCanvasComponent::refreshDisplay()
{
    if (canvasImage == nullptr)
        return;
    canvasImage->toImage (displayImage);
    repaint();
}

void SxDrawOnCanvasComponent::redrawStrokes()
{
    if (canvasImage == nullptr)
        return;
    std::fill (canvasImage->getData(), canvasImage->getData() + canvasImage->getPixelCount(), (uint8_t) 255);
    const SxVertex canvasSize ((float) canvasImage->getWidth(), (float) canvasImage->getHeight());
    const SxVertex drawingSpace (drawingSpaceWidth, drawingSpaceHeight);
    for (const auto& stroke : strokes)
    {
        // Scaling and smoothing work on a copy. The stored points stay in drawing-space units, and
        // repeated redraws do not smooth them again.
        auto points = stroke;
        for (auto& p : points)
            scaleByMode (p, canvasSize, drawingSpace, scaleStretch);
        smoothPolyline (points, 1.0f);
        for (const auto& p : points)
            eraseMaskDab (*canvasImage, nullptr, p, *brush, 1.0f);
    }
    refreshDisplay();
}

void SxDrawOnCanvasComponent::inkAt (float padX, float padY)
{
    int sx = 0, sy = 0;
    if (! canvasScale (sx, sy))
        return;
    // Pad point (100, 50) at scale 2 inks at (200, 100). The dab itself is not scaled, so its
    // width counts in canvas pixels.
    eraseMaskDab (*canvasImage, nullptr, SxVertex (padX * (float) sx, padY * (float) sy, 1.0f), *brush, 1.0f);
}

void SxDrawOnCanvasComponent::repaintBox (const SxBox& box)
{
    // The extra pixel takes in the box's last column and row.
    repaint ((int) box.minX, (int) box.minY, (int) (box.maxX - box.minX) + 1, (int) (box.maxY - box.minY) + 1);
}

void SxDrawOnCanvasComponent::mouseDown (const juce::MouseEvent& e)
{
    if (! drawingEnabled)
        return;
    const float x = (float) e.getPosition().x, y = (float) e.getPosition().y;
    strokes.emplace_back();
    strokes.back().push_back (SxVertex (x, y, 1.0f));
    inkAt (x, y);
    // A dab 15 wide gives 7 + 1 = 8, a margin that also covers the rounding to whole pixels.
    const float r = (float) (getDabWidth() / 2 + 1);
    dirtyBox = SxBox (x - r, y - r, x + r, y + r);
    refreshDisplayRect (dirtyBox);
    repaintBox (dirtyBox);
}

void SxDrawOnCanvasComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! drawingEnabled)
        return;
    // The list can be empty in mid-drag, for example after a clear; a new stroke then starts at
    // the press position.
    if (strokes.empty() || strokes.back().empty())
        strokes.push_back ({ SxVertex ((float) e.getMouseDownX(), (float) e.getMouseDownY(), 1.0f) });
    auto& stroke = strokes.back();
    // A copy, because push_back below may move the stroke's points in memory.
    const SxVertex last = stroke.back();
    const SxVertex cur ((float) e.getPosition().x, (float) e.getPosition().y, 1.0f);
    const float w = (float) getDabWidth();
    // With a dab 14 wide the step is 2. A move from 0 to 7 adds points at 2, 4 and 6, and the next
    // event measures from 6, so the missing pixel is not lost. A move shorter than a step adds
    // nothing.
    const float step = w / 7.0f;
    const float r = (float) ((int) w / 2 + 1);
    SxBox box (cur.x - r, cur.y - r, cur.x + r, cur.y + r);
    const float distance = pointDistance (cur, last);
    if (distance >= step)
    {
        // A dab of width 0 gives a step of 0, which must not be a divisor; the pointer position is
        // then added as it is. The cap keeps the conversion to int in range.
        const int n = step > 0.0f ? (int) std::min (distance / step, 1.0e5f) : 0;
        if (n >= 1)
        {
            const float dx = (cur.x - last.x) / distance, dy = (cur.y - last.y) / distance;
            for (int k = 1; k <= n; ++k)
            {
                const SxVertex p (last.x + (float) k * step * dx, last.y + (float) k * step * dy, 1.0f);
                stroke.push_back (p);
                inkAt (p.x, p.y);
                // The box grows by each dab's margin, so the refresh covers the whole path and not
                // just the pointer's position.
                box.addPoint (p.x - r, p.y - r);
                box.addPoint (p.x + r, p.y + r);
            }
        }
        else
        {
            stroke.push_back (cur);
            inkAt (cur.x, cur.y);
        }
        dirtyBox = box;
    }
    refreshDisplayRect (box);
    repaintBox (box);
}

void SxDrawOnCanvasComponent::mouseUp (const juce::MouseEvent&)
{
    if (! drawingEnabled)
        return;
    repaint();
    // The copy lives only for the duration of the call, so an owner that needs the strokes later
    // must copy them.
    if (callback != nullptr)
        callback->strokesFinished (this, SxStrokeList (strokes));
}

void SxDrawOnCanvasComponent::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    g.fillAll (juce::Colour (255, 0, 0));
    if (canvasImage != nullptr && displayImage.isValid())
        g.drawImage (displayImage, getLocalBounds().toFloat());
}
