// SxPlacementTool: the overlay (frames, handles, group box, action buttons, hover and marquee).

#include "tools/SxPlacementTool.h"

#include "platform/document/GenericAppDocument.h"
#include "tools/SxPlacementToolCallback.h"
#include "widgets/core/KitArtwork.h"

#include <algorithm>
#include <cmath>

namespace
{
    const juce::Colour handleGrey (128, 128, 128);

    // Draws a grey disc 12 pixels wide under a white one 10 pixels wide, which leaves a grey rim
    // of one pixel. The point is in view pixels, so a handle keeps its size at any zoom.
    void handleCircle (juce::Graphics& g, const SxVertex& at)
    {
        g.setColour (handleGrey);
        g.fillEllipse (at.x - 6.0f, at.y - 6.0f, 12.0f, 12.0f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (at.x - 5.0f, at.y - 5.0f, 10.0f, 10.0f);
    }

    // Joining the corners in index order would run along the diagonals 1 to 2 and 3 to 0 and draw
    // a crossed shape, hence the reordering.
    juce::Path outline (const SxVertex (&c)[4])
    {
        // Corner 0 to 2, 2 to 3, 3 to 1, 1 to 0.
        juce::Path path;
        path.startNewSubPath (c[0].x, c[0].y);
        path.lineTo (c[2].x, c[2].y);
        path.lineTo (c[3].x, c[3].y);
        path.lineTo (c[1].x, c[1].y);
        path.closeSubPath();
        return path;
    }

    // Coincident points give a zero vector instead of a division by zero, so a collapsed placement
    // still yields finite button positions.
    SxVertex unit (const SxVertex& from, const SxVertex& to)
    {
        const float d = pointDistance (from, to);
        return d > 0.0f ? SxVertex ((to.x - from.x) / d, (to.y - from.y) / d) : SxVertex (0.0f, 0.0f);
    }
}

// The directions are taken between view points, so the 24 pixel offsets turn with the placement
// but do not grow with the zoom. With corner 0 at (100, 100), corner 2 at (300, 100), corner 3 at
// (300, 200) and m at (200, 100), d is (1, 0) and n is (0, 1): index 1 lands on (176, 100) and
// index 2 on (200, 124).
SxVertex SxPlacementTool::getActionButtonPosition (SxPlacement& p, int index)
{
    p.updateGeometry();
    const auto c0 = toView (p.corner0), c2 = toView (p.corner2), c3 = toView (p.corner3);
    const auto m = toView (p.getHandlePoint (SxPlacement::topEdge));
    const auto d = unit (c0, c2);
    const auto n = unit (c2, c3);
    const int shown = (showDeleteButton ? 1 : 0) + (showEditButton ? 1 : 0) + (showDuplicateButton ? 1 : 0);
    switch (index)
    {
        // A lone button moves off the edge, against n, to (200, 76) in the example above. With
        // more buttons it sits at (224, 100), mirroring index 1 about m.
        case 0: return shown == 1 ? SxVertex (m.x - 24.0f * n.x, m.y - 24.0f * n.y) : SxVertex (m.x + 24.0f * d.x, m.y + 24.0f * d.y);
        case 1: return { m.x - 24.0f * d.x, m.y - 24.0f * d.y };
        case 2: return { m.x + 24.0f * n.x, m.y + 24.0f * n.y };
        default: return m;
    }
}

// Draws nothing for a null or unselected placement, so a caller must set isSelected first. Opacity
// scales the two line alphas but not the handles.
void SxPlacementTool::drawPlacementFrame (juce::Graphics& g, const SxBox& area, SxPlacement* p, bool withHandles,
                                          float opacity)
{
    if (p == nullptr || ! p->isSelected)
        return;
    p->updateGeometry();
    const SxVertex corners[4] = { toView (p->corner0), toView (p->corner1), toView (p->corner2), toView (p->corner3) };
    const auto path = outline (corners);
    // The cast to uint8 selects the 0 to 255 overload of withAlpha; the float overload expects 0
    // to 1. An opacity of 0.65 gives the white line below an alpha of 165.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (int) (100.0f * opacity)));
    g.strokePath (path, juce::PathStrokeType (3.0f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (int) (255.0f * opacity)));
    g.strokePath (path, juce::PathStrokeType (2.0f));
    if (! withHandles)
        return;
    // Handles come after the outline so that they cover its lines.
    for (const auto& c : corners)
        handleCircle (g, c);
    handleCircle (g, toView (p->centre));
    drawEdgeHandles (g, area, *p);
}

void SxPlacementTool::drawEdgeHandles (juce::Graphics& g, const SxBox&, SxPlacement& p)
{
    if (! edgeHandles)
        return;
    // The bounds are raw handle kind numbers, so renumbering the kinds in SxPlacement means
    // changing this loop too.
    for (int kind = 4; kind < 8; ++kind)
        handleCircle (g, toView (p.getHandlePoint (kind)));
}

void SxPlacementTool::drawRotationKnob (juce::Graphics& g, const SxBox&, SxPlacement& p)
{
    const auto c = toView (p.centre);
    // Only the half height is scaled by the zoom; the 25 pixels are added in view space. At zoom 2
    // a height of 100 gives a reach of 125.
    const float reach = viewZoom() * p.size.y / 2.0f + 25.0f;
    // Orientation 0 gives (0, 1), which points down the view, and a quarter turn gives (1, 0).
    const auto dir = unit ({ 0.0f, 0.0f }, { (float) std::sin (p.orientation), (float) std::cos (p.orientation) });
    const SxVertex knob (c.x + dir.x * reach, c.y + dir.y * reach);
    g.setColour (juce::Colours::white);
    g.drawLine (c.x, c.y, knob.x, knob.y, 2.0f);
    handleCircle (g, knob);
}

void SxPlacementTool::drawActionButtons (juce::Graphics& g, const SxBox&, SxPlacement& p)
{
    // The order must match the indices used by buttonShown and getActionButtonPosition, or a
    // picture would appear at another button's place.
    static const char* const pictures[] = { "placement_delete_png", "placement_edit_png", "placement_duplicate_png" };
    const size_t selectedCount = getSelectedPlacements().size();
    for (int index = 0; index < 3; ++index)
    {
        if (! buttonShown (index, selectedCount))
            continue;
        const auto at = getActionButtonPosition (p, index);
        // Subtracting 11 centres the 23 pixel square on the point, and the int casts put its
        // corner on a whole pixel: 200.6 gives 189.
        g.drawImage (KitArtwork::load (pictures[index]),
                     juce::Rectangle<float> ((float) (int) (at.x - 11.0f), (float) (int) (at.y - 11.0f), 23.0f, 23.0f),
                     juce::RectanglePlacement::stretchToFit);
    }
}

// Later steps paint over earlier ones: selection, hover outline, marquee, then the callback's own
// drawing. Without a callback or any offered placement nothing is drawn, the marquee included.
void SxPlacementTool::paintOverlay (juce::Graphics& g, const SxBox& area)
{
    if (callback == nullptr)
        return;
    const auto list = offered();
    if (list.empty())
        return;
    const auto selected = getSelectedPlacements();

    if (selected.size() <= 1)
    {
        for (auto* p : selected)
        {
            drawPlacementFrame (g, area, p, true, 1.0f);
            drawActionButtons (g, area, *p);
        }
    }
    else
    {
        if (fadedMemberOutlines)
            for (auto* p : selected)
                drawPlacementFrame (g, area, p, false, 0.65f);
        // The plain branch below reads the box's corners directly, so they must be brought up to
        // date here.
        groupBox.updateGeometry();
        if (groupEdgeHandles)
        {
            // drawPlacementFrame skips anything unselected, and the group box is no exception.
            groupBox.isSelected = true;
            drawPlacementFrame (g, area, &groupBox, true, 1.0f);
        }
        else
        {
            const SxVertex corners[4] = { toView (groupBox.corner0), toView (groupBox.corner1),
                                          toView (groupBox.corner2), toView (groupBox.corner3) };
            const auto path = outline (corners);
            g.setColour (juce::Colour (40, 40, 40).withAlpha ((juce::uint8) 100));
            g.strokePath (path, juce::PathStrokeType (3.0f));
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 225));
            g.strokePath (path, juce::PathStrokeType (1.0f));
            for (const auto& c : corners)
                handleCircle (g, c);
            handleCircle (g, toView (groupBox.centre));
        }
        // The buttons are drawn once, on the group box, rather than on each member.
        drawActionButtons (g, area, groupBox);
    }

    if (highlightHovered && hovered != nullptr && ! hovered->isSelected)
    {
        // Walking the offered list means that a hovered placement no longer in it gets no outline.
        for (auto* p : list)
        {
            if (p != hovered)
                continue;
            p->updateGeometry();
            const SxVertex corners[4] = { toView (p->corner0), toView (p->corner1), toView (p->corner2), toView (p->corner3) };
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 150));
            g.strokePath (outline (corners), juce::PathStrokeType (1.1f));
        }
    }

    if (dragMode == marquee && documentView != nullptr)
    {
        // The minimum and maximum put the box in order whichever way the drag ran: anchor (80, 20)
        // and corner (30, 60) give 30, 20, 80, 60.
        const auto v = documentView->imageRectToView ({ std::min (marqueeAnchor.x, marqueeCorner.x),
                                                        std::min (marqueeAnchor.y, marqueeCorner.y),
                                                        std::max (marqueeAnchor.x, marqueeCorner.x),
                                                        std::max (marqueeAnchor.y, marqueeCorner.y) });
        // The far edges count as inside the box, hence the added 1: from 10 to 19 is a width of
        // 10.
        auto r = juce::Rectangle<int> ((int) v.minX, (int) v.minY, (int) (v.maxX - v.minX + 1.0f), (int) (v.maxY - v.minY + 1.0f));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 85));
        g.fillRect (r);
        const juce::Colour frames[] = { juce::Colours::black.withAlpha ((juce::uint8) 55), juce::Colours::white,
                                        juce::Colours::black.withAlpha ((juce::uint8) 55) };
        // Draws black, white and black frames, each one pixel further out than the last. The first
        // lies on the rim of the fill and the other two outside it.
        for (const auto& colour : frames)
        {
            g.setColour (colour);
            g.drawRect (r, 1);
            if (! r.isEmpty())
                r = r.expanded (1);
        }
    }

    callback->paintOverlay (this, g, documentView);
}
