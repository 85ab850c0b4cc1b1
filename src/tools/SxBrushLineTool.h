#pragma once

#include "tools/SxBrushTool.h"

class SxBrushLineToolCallback;

// The brush tool that turns a pointer stroke into a chain of dabs spaced evenly along the path, in
// image pixels, and hands each dab to its owner (SxBrushLineToolCallback), then the whole list at the
// release. No dab at the press: the first full spacing paints one dab at the press point with the
// highest pressure seen while the pen settled; later dabs lie exactly one spacing apart, the remainder
// carried to the next event; a click paints one dab at the release. Without an owner, or when the
// owner's canPaint says no, the rest of the press does nothing.
//
// Pen values: a dab's weight is the event's pressure, its extra values the orientation and tilts.
// Mouse events on X11 carry no valid pen data: an invalid pressure counts as 1, an invalid orientation
// or tilt as 0.
class SxBrushLineTool : public SxBrushTool
{
public:
    SxBrushLineTool (const juce::String& name, bool eraseMode);
    ~SxBrushLineTool() override;

    /** The owner; nullptr until set (the tool then does nothing). Not owned. */
    SxBrushLineToolCallback* lineCallback = nullptr;

    /** Forwarded to the owner's paintOverlay. */
    void paintOverlay (juce::Graphics& g, const SxBox& imageBoxInView) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The same stroke from given view points, every dab with weight 1; begin paints the first dab. */
    void beginStrokeAt (int x, int y);
    void continueStrokeAt (int x, int y);
    void endStrokeAt (int x, int y);

    /** The dab positions of the current (or last) stroke in painting order. */
    const SxVertexList& getStrokePoints() const noexcept { return strokePoints; }
    /** Everything the current stroke touched, in image pixels. */
    const SxBox& getStrokeBox() const noexcept { return strokeBox; }
    /** A press is down (between press and release). */
    bool isStrokeActive() const noexcept { return pressActive; }

    /** The event's position in image pixels with its pen values (invalid ones replaced). */
    SxVertex eventPoint (const juce::MouseEvent& e) const;

private:
    bool ownerAllows();
    void step (SxVertex p, bool fromEvent);
    void flushAndRender (const SxBox& box);
    SxBox dabBox (const SxVertex& p) const;

    SxVertexList strokePoints;
    bool pressActive = false;
    bool strokeStarted = false;
    bool strokeRefused = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxBrushLineTool)
};
