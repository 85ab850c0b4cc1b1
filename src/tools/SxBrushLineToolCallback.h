#pragma once

#include "tools/SxBrushToolCallback.h"

namespace juce { class Graphics; }
class GenericAppDocument;
class SxBrush;

// The owner of a brush line tool (brush-on and brush-off). Per stroke the tool calls canPaint, then
// for each step getDabSpacing and paintSegment, flushRegion after each accepted event, and
// strokeFinished once at the end.
class SxBrushLineToolCallback : public SxBrushToolCallback
{
public:
    /** Paints the dab that ends one spacing step, at to, coming from from, with the tool's brush. The
        weight of each point carries the pen pressure, its further values the pen orientation and tilt;
        erase is the tool's erase mode. */
    virtual void paintSegment (SxTool* tool, const SxVertex& to, const SxVertex& from, SxBrush* brush, bool erase) = 0;
    /** Renders what the owner touched since the last call; after each accepted press, drag and release. */
    virtual void flushRegion (SxTool* tool) { (void) tool; }
    /** Draws over the document view; imageBox is where the image lies in view pixels. */
    virtual void paintOverlay (SxTool* tool, juce::Graphics& g, GenericAppDocument* document, const SxBox& imageBox)
    {
        (void) tool; (void) g; (void) document; (void) imageBox;
    }
    /** The end of a stroke, with all its dab positions. */
    virtual void strokeFinished (SxTool* tool, const SxVertexList& points) = 0;
    /** True asks the main component to re-render the touched box after each step. */
    virtual bool rendersWhilePainting() { return false; }
    /** Asked before a stroke starts and before every step; false refuses the rest of the press. */
    virtual bool canPaint (SxTool* tool) = 0;

protected:
    ~SxBrushLineToolCallback() = default;
};
