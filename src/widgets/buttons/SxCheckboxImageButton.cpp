/*
 * Places the button's image by choosing a base rectangle from the scaling flags, then shrinking it
 * about its centre.
 */
#include "widgets/buttons/SxCheckboxImageButton.h"

SxCheckboxImageButton::SxCheckboxImageButton (const juce::String& name) : SxImageButton (name) {}

juce::Rectangle<int> SxCheckboxImageButton::placeImage (int iw, int ih, int w, int h) const
{
    juce::Rectangle<int> r;
    if (! scalesToFit())
        r = { (w - iw) / 2, (h - ih) / 2, iw, ih };
    else if (! keepsProportions())
        r = { 0, 0, w, h };
    else
    {
        r = fitInside (iw, ih, w, h);
        if (w > h)
            r.setX (0);
    }
    // A 40 x 40 base becomes 26 x 26, moved in by (40 - 26) / 2 = 7 on both axes.
    const int shrunkW = juce::roundToInt ((float) r.getWidth() * 0.65f);
    const int shrunkH = juce::roundToInt ((float) r.getHeight() * 0.65f);
    return { r.getX() + juce::roundToInt ((float) (r.getWidth() - shrunkW) * 0.5f),
             r.getY() + juce::roundToInt ((float) (r.getHeight() - shrunkH) * 0.5f), shrunkW, shrunkH };
}
