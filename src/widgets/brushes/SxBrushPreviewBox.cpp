/*
 * Paints a white disc from the stored size, and on construction joins the main component, if there
 * is one, with empty bounds until it is placed.
 */
#include "widgets/brushes/SxBrushPreviewBox.h"

#include "core/services/AppServices.h"

SxBrushPreviewBox::SxBrushPreviewBox (int size) : SxComponent (juce::String()), previewSize (size)
{
    setBounds (0, 0, 0, 0);
    setInterceptsMouseClicks (false, false);
    if (auto* app = AppServices::get().getMainComponent())
        app->addAndMakeVisible (this);
}

void SxBrushPreviewBox::paint (juce::Graphics& g)
{
    paintDisc (g);
}

void SxBrushPreviewBox::setPreviewSize (int size)
{
    previewSize = size;
}

void SxBrushPreviewBox::paintDisc (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    // Size 100 gives a diameter of 88. The centre uses integer halves, so a 151-pixel box centres
    // on 75.
    const float d = (float) previewSize * 0.9f - 2.0f;
    g.fillEllipse ((float) (getWidth() / 2) - d / 2.0f, (float) (getHeight() / 2) - d / 2.0f, d, d);
}
