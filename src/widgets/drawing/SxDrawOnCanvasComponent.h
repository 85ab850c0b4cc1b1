#pragma once

#include "widgets/core/SxComponent.h"
#include "widgets/drawing/SxDrawOnCanvasComponentCallback.h"

#include <memory>

class SxBrush;
class SxImageAlphaByte;

/**
    A drawing pad: mouse strokes are recorded as point lists (pad pixels, weight 1) and inked into a grey
    canvas (255 paper, lower ink) that the pad shows stretched over itself.

    The canvas is not owned and may be none; it must outlive the pad (detach it with setCanvasImage
    (nullptr) first). Pad to canvas scale: sx = canvas width / pad width, sy likewise, integer divisions
    (a 700 x 250 pad on a 1400 x 500 canvas gives 2 and 2); a pad without area inks nothing. A press
    inks one dab; a drag advances the stroke in steps of a seventh of the dab width along the pointer's
    path, the remainder carrying over to the next drag event. Without a canvas the pad paints red.
*/
class SxDrawOnCanvasComponent : public SxComponent
{
public:
    SxDrawOnCanvasComponent (const juce::String& name, SxDrawOnCanvasComponentCallback* callback);
    ~SxDrawOnCanvasComponent() override;

    /** Canvas bytes to 255 (when set), strokes emptied, display rebuilt. */
    virtual void clear();
    /** The strokes become a copy; the canvas is not redrawn (display rebuilt when a canvas is set). */
    virtual void setStrokes (const SxStrokeList& newStrokes);
    /** Not owned; nullptr detaches. */
    virtual void setCanvasImage (SxImageAlphaByte* image);
    /** A new round brush of diameter trunc(size), hardness 1. */
    virtual void setBrushSize (float size);
    /** Copies the canvas bytes under the pad box (scaled to canvas pixels, clipped) into the display. */
    virtual void refreshDisplayRect (const SxBox& padBox);
    /** The whole display rebuilt from the canvas and repainted (when a canvas is set). */
    void refreshDisplay();
    /** The canvas whitened and every stroke inked again from the 700 x 250 drawing space. */
    void redrawStrokes();

    const SxStrokeList& getStrokes() const noexcept { return strokes; }
    SxImageAlphaByte* getCanvasImage() const noexcept { return canvasImage; }
    const SxBox& getDirtyBox() const noexcept { return dirtyBox; }
    /** Width of the brush's dab at scale 1. */
    int getDabWidth() const;

    bool drawingEnabled = true;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** The drawing space that stored strokes are kept in. */
    static constexpr float drawingSpaceWidth = 700.0f;
    static constexpr float drawingSpaceHeight = 250.0f;

private:
    bool canvasScale (int& sx, int& sy) const;
    void inkAt (float padX, float padY);
    void repaintBox (const SxBox& box);

    SxDrawOnCanvasComponentCallback* callback = nullptr;
    SxImageAlphaByte* canvasImage = nullptr;
    juce::Image displayImage;
    SxBox dirtyBox;
    std::unique_ptr<SxBrush> brush;
    SxStrokeList strokes;

    JUCE_DECLARE_NON_COPYABLE (SxDrawOnCanvasComponent)
};
