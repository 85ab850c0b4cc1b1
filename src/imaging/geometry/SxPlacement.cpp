/*
 * Resizes a placed item by its handles, moves it between containers, and stores and reloads it for
 * documents of differing size. A drag measures the pointer from the opposite corner or edge along
 * the item's own axes, then derives the new size and centre. Corner drags read the cached corners,
 * so updateGeometry has to run between one drag step and the next; transferring and loading call
 * it themselves. Saving and loading must be given the same mode, since it decides whether the
 * stored numbers are normalised or plain document pixels.
 */
#include "imaging/geometry/SxPlacement.h"

#include "imaging/storage/SxPropertySet.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr const char* keyOrigWidth = "origImageSize.x";
    constexpr const char* keyOrigHeight = "origImageSize.y";
    constexpr const char* keyCentreX = "transform.center.x";
    constexpr const char* keyCentreY = "transform.center.y";
    constexpr const char* keyWidth = "transform.scale.x";
    constexpr const char* keyHeight = "transform.scale.y";
    constexpr const char* keyOrientation = "transform.orientation";
    constexpr const char* keySelected = "isSelected";

    // 1000 / extent, or 1 for a document without that extent (it cannot be normalised).
    float normalisingFactor (float extent)
    {
        // A zero extent divides to infinity, which the finite test turns into 1.
        const float f = 1000.0f / extent;
        return std::isfinite (f) ? f : 1.0f;
    }

    // target / source, or 1 for a container without that extent.
    float sizeRatio (float target, float source)
    {
        const float r = target / source;
        return std::isfinite (r) ? r : 1.0f;
    }
}

void SxPlacement::dragHandle (int kind, const SxVertex& point, bool constrained, bool keepCentre, const SxVertex& minimumSize)
{
    if (kind < topLeft || kind > rightEdge)
        return;

    const float s = std::sin ((float) orientation), c = std::cos ((float) orientation);
    // Unit vectors along the item's width and height. They are perpendicular, so the dot products
    // below split the drag into a width part and a height part. A positive orientation turns the
    // width axis towards negative y, the opposite sense to rotateVector.
    const float wx = c, wy = -s, hx = s, hy = c;
    const float oldW = size.x, oldH = size.y;
    const float ratio = oldW / oldH;

    float ax, ay;
    switch (kind)
    {
        // The anchor is the corner diagonally opposite the handle. Edge handles instead anchor at
        // the middle of the opposite edge, worked out from the centre and size rather than the
        // cached corners.
        case topLeft:     ax = corner3.x; ay = corner3.y; break;
        case bottomLeft:  ax = corner2.x; ay = corner2.y; break;
        case topRight:    ax = corner1.x; ay = corner1.y; break;
        case bottomRight: ax = corner0.x; ay = corner0.y; break;
        case topEdge:     ax = centre.x + oldH * 0.5f * hx; ay = centre.y + oldH * 0.5f * hy; break;
        case bottomEdge:  ax = centre.x - oldH * 0.5f * hx; ay = centre.y - oldH * 0.5f * hy; break;
        case leftEdge:    ax = centre.x + oldW * 0.5f * wx; ay = centre.y + oldW * 0.5f * wy; break;
        default:          ax = centre.x - oldW * 0.5f * wx; ay = centre.y - oldW * 0.5f * wy; break;
    }
    const float dx = point.x - ax, dy = point.y - ay;
    const float alongW = dx * wx + dy * wy, alongH = dx * hx + dy * hy;

    // Sign of the movement of the centre per unit of size change, along w and along h.
    float moveW = 0.0f, moveH = 0.0f;
    float newW = oldW, newH = oldH;

    if (kind <= bottomRight)
    {
        const bool left = kind == topLeft || kind == bottomLeft;
        const bool topSide = kind == topLeft || kind == topRight;
        newW = std::max (left ? -alongW : alongW, minimumSize.x);
        newH = std::max (topSide ? -alongH : alongH, minimumSize.y);
        if (constrained)
        {
            // The dimension that is larger relative to the old ratio wins, so the other one is
            // only ever raised. For a 200 x 100 item, a drag to 300 x 120 gives 300 x 150, and one
            // to 220 x 120 gives 240 x 120.
            if (std::abs (newW) > std::abs (ratio * newH))
                newH = std::copysign (std::abs (newW / ratio), newH);
            else
                newW = std::copysign (std::abs (ratio * newH), newW);
        }
        if (! keepCentre)
        {
            moveW = left ? -0.5f : 0.5f;
            moveH = topSide ? -0.5f : 0.5f;
        }
    }
    else if (kind == topEdge || kind == bottomEdge)
    {
        const float candidate = std::max (kind == topEdge ? -alongH : alongH, minimumSize.y);
        // The candidate is measured from the opposite edge, so its change counts twice when both
        // edges move: height 100 dragged to 120 becomes 140 about an unmoved centre.
        newH = constrained ? 2.0f * candidate - oldH : candidate;
        if (! constrained)
            moveH = kind == topEdge ? -0.5f : 0.5f;
    }
    else
    {
        const float candidate = std::max (kind == leftEdge ? -alongW : alongW, minimumSize.x);
        newW = constrained ? 2.0f * candidate - oldW : candidate;
        if (! constrained)
            moveW = kind == leftEdge ? -0.5f : 0.5f;
    }

    // Moving the centre by half the growth holds the anchor still: dragging the right edge from
    // width 100 to 120 shifts the centre 10 along the width axis.
    const float dW = (newW - oldW) * moveW, dH = (newH - oldH) * moveH;
    size.x = newW;
    size.y = newH;
    centre.x += dW * wx + dH * hx;
    centre.y += dW * wy + dH * hy;
}

void SxPlacement::transferBetween (const SxTransform& target, const SxTransform& source)
{
    size.x *= sizeRatio (target.size.x, source.size.x);
    size.y *= sizeRatio (target.size.y, source.size.y);
    float u = centre.x, v = centre.y;
    // The unit square is the common ground between the containers: the centre keeps its relative
    // position inside them even when their sizes and rotations differ.
    source.mapToUnitSquare (u, v);
    target.mapFromUnitSquare (u, v);
    centre.x = u;
    centre.y = v;
    // Keeps the item's angle relative to its container: from a source at 0.2 to a target at 0.5,
    // an item at 0.1 ends at 0.4.
    orientation = (target.orientation - source.orientation) + orientation;
    updateGeometry();
}

void SxPlacement::save (SxPropertySet& parent, const juce::String& key, const SxVertex& documentSize, int mode) const
{
    float fx = 1.0f, fy = 1.0f;
    if (mode == scaleStretch)
    {
        // Each axis is normalised separately. In a 2000 x 1000 document the centre (500, 250) is
        // stored as (250, 250), and loading it into 1000 x 500 gives (250, 125).
        fx = normalisingFactor (documentSize.x);
        fy = normalisingFactor (documentSize.y);
    }
    SxPropertySet set;
    set.setFloat (keyOrigWidth, documentSize.x);
    set.setFloat (keyOrigHeight, documentSize.y);
    set.setFloat (keyCentreX, centre.x * fx);
    set.setFloat (keyCentreY, centre.y * fy);
    set.setFloat (keyWidth, size.x * fx);
    set.setFloat (keyHeight, size.y * fy);
    set.setFloat (keyOrientation, (float) orientation);
    set.setInt (keySelected, isSelected ? 1 : 0);
    const auto xml = set.createXml();
    parent.setValue (key, xml.get());
}

void SxPlacement::load (const SxPropertySet& parent, const juce::String& key, const SxVertex& documentSize, int mode)
{
    SxPropertySet set;
    if (const auto xml = parent.getXmlValue (key))
        set.restoreFromXml (*xml);

    float cx = (float) set.getDoubleValue (keyCentreX, 0.0), cy = (float) set.getDoubleValue (keyCentreY, 0.0);
    float w = (float) set.getDoubleValue (keyWidth, 0.0), h = (float) set.getDoubleValue (keyHeight, 0.0);
    const float storedW = (float) set.getDoubleValue (keyOrigWidth, 0.0);
    const float storedH = (float) set.getDoubleValue (keyOrigHeight, 0.0);
    orientation = set.getDoubleValue (keyOrientation, 0.0);
    isSelected = set.getIntValue (keySelected, 0) != 0;

    const float dw = documentSize.x, dh = documentSize.y;
    if (mode != scaleStretch && storedW != 0.0f && storedH != 0.0f)
    {
        // Fit the stored document into this one, centred.
        const float r = std::min (dw / storedW, dh / storedH);
        // The margin goes to the centre alone; scaleByMode in mode 4 would add it to the size as
        // well. A centre of (100, 100) stored for 1000 x 500 and loaded into 500 x 500 has r 0.5
        // and becomes (50, 175).
        cx = (float) ((double) (cx * r) + ((double) dw - (double) (r * storedW)) * 0.5);
        cy = (float) ((double) (cy * r) + ((double) dh - (double) (r * storedH)) * 0.5);
        w *= r;
        h *= r;
    }
    else
    {
        // Normalised to a 1000 x 1000 document.
        scaleByMode (cx, cy, dw, dh, 1000.0f, 1000.0f, mode);
        scaleByMode (w, h, dw, dh, 1000.0f, 1000.0f, mode);
    }

    centre = SxVertex (cx, cy);
    size = SxVertex (w, h);
    updateGeometry();
}
