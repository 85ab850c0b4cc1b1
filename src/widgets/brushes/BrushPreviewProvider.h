#pragma once

#include <juce_graphics/juce_graphics.h>

// Draws a picture of the current brush (implemented by the brush-stroke effect).
class BrushPreviewProvider
{
public:
    virtual ~BrushPreviewProvider() = default;

    /** Fills image with the brush as its own settings define it, for a width x height box; true when it
        drew one. */
    virtual bool renderBrushPreview (juce::Image& image, int width, int height, bool manualBrushPreview,
                                     bool paintOffPreview) = 0;
};
