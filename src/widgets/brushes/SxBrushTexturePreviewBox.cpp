/*
 * Requests a new image from the provider at each paint, and falls back to the disc when there is
 * no provider, area or valid image.
 */
#include "widgets/brushes/SxBrushTexturePreviewBox.h"

#include "widgets/brushes/BrushPreviewProvider.h"

SxBrushTexturePreviewBox::SxBrushTexturePreviewBox (int size, BrushPreviewProvider* provider, bool manual, bool paintOff)
    : SxBrushPreviewBox (size), previewProvider (provider), manualBrushPreview (manual), paintOffPreview (paintOff)
{
}

void SxBrushTexturePreviewBox::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (previewProvider != nullptr && w > 0 && h > 0)
    {
        juce::Image image;
        // previewSize is not passed on: the provider gets only the box's dimensions and the two
        // flags.
        if (previewProvider->renderBrushPreview (image, w, h, manualBrushPreview, paintOffPreview) && image.isValid())
        {
            g.drawImageAt (image, 0, 0);
            return;
        }
    }
    paintDisc (g);
}
