/*
 * Paints a palette's thumbnail from an image that it loads once and keeps.
 */
#include "widgets/colour/PalettePreviewButton.h"

#include "widgets/colour/ColorPaletteFiles.h"

PalettePreviewButton::PalettePreviewButton (const juce::String& name, const juce::File& paletteFile)
    : juce::Button (name), palette (paletteFile)
{
}

void PalettePreviewButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (! decoded)
    {
        preview = ColorPaletteFiles::loadPreview (palette);
        // Set even when loading gave no image, so a missing or damaged preview is not read again
        // at each repaint.
        decoded = true;
    }
    if (! preview.isValid())
        return;
    g.setOpacity (highlighted || down ? 0.7f : 1.0f);
    g.drawImage (preview, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
}
