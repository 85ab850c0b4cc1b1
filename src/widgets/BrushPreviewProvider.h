#pragma once

#include <juce_graphics/juce_graphics.h>

// Draws the picture a brush-size slider shows while it is dragged: the brush as the provider's own
// current settings define it (the slider passes no size). Implemented by the brush-stroke effects.
class BrushPreviewProvider
{
public:
    virtual ~BrushPreviewProvider() = default;

    /** Fills image with a picture of the current brush for a width x height box; true when it drew
        one. manualBrushPreview: the hand brush rather than the automatic strokes; paintOffPreview: the
        erasing brush. */
    virtual bool renderBrushPreview (juce::Image& image, int width, int height, bool manualBrushPreview,
                                     bool paintOffPreview) = 0;
};
