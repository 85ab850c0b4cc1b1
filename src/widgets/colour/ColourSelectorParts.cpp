/*
 * Draws the colour selector's parts and turns mouse positions into values from 0 to 1. The square
 * and the strip do not change their own state on a press or drag: they report the picked values
 * through onPick, and their markers move once the owner calls setHsv or setHue. One helper maps
 * pixels to proportions for both painting and picking, so a click yields the colour drawn under
 * it.
 */
#include "widgets/colour/ColourSelectorParts.h"

namespace ColourSelectorParts
{
    namespace
    {
        // Divides by the last pixel's index so both ends are reachable: in an extent of 201,
        // position 50 gives 0.25 and 200 gives 1. Drags beyond the edge are clamped, and an extent
        // of 1 or less gives 0 instead of dividing by zero.
        float proportion (int position, int extent)
        {
            return extent > 1 ? juce::jlimit (0.0f, 1.0f, (float) position / (float) (extent - 1)) : 0.0f;
        }

        void drawMarker (juce::Graphics& g, juce::Point<float> at, float radius)
        {
            // The wider black ring stays visible on both sides of the white one, so the marker
            // shows on light and dark colours.
            g.setColour (juce::Colours::black);
            g.drawEllipse (at.x - radius, at.y - radius, radius * 2, radius * 2, 2.5f);
            g.setColour (juce::Colours::white);
            g.drawEllipse (at.x - radius, at.y - radius, radius * 2, radius * 2, 1.2f);
        }
    }

    void ColourSquare::setHsv (float hue, float saturation, float brightness)
    {
        // The cached picture depends on hue and size alone; saturation and brightness only move
        // the marker.
        if (hue != h)
            picture = {};
        h = hue;
        s = saturation;
        v = brightness;
        repaint();
    }

    void ColourSquare::resized()
    {
        picture = {};
    }

    void ColourSquare::paint (juce::Graphics& g)
    {
        const int w = juce::jmax (1, getWidth()), ht = juce::jmax (1, getHeight());
        if (picture.isNull())
        {
            // Needs no clearing, since the loops write each pixel.
            picture = juce::Image (juce::Image::RGB, w, ht, false);
            juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < ht; ++y)
            {
                const float value = 1.0f - proportion (y, ht);
                for (int x = 0; x < w; ++x)
                    pixels.setPixelColour (x, y, juce::Colour (h, proportion (x, w), value, 1.0f));
            }
        }
        g.drawImageAt (picture, 0, 0);
        // Reverses proportion: with a width of 201, a saturation of 0.25 puts the marker at x =
        // 50.
        drawMarker (g, { s * (float) (w - 1), (1.0f - v) * (float) (ht - 1) }, 5.0f);
    }

    void ColourSquare::mouseDown (const juce::MouseEvent& e)
    {
        mouseDrag (e);
    }

    void ColourSquare::mouseDrag (const juce::MouseEvent& e)
    {
        if (onPick)
            onPick (proportion (e.x, getWidth()), 1.0f - proportion (e.y, getHeight()));
    }

    void HueStrip::setHue (float hue)
    {
        h = hue;
        repaint();
    }

    void HueStrip::paint (juce::Graphics& g)
    {
        const int ht = juce::jmax (1, getHeight());
        for (int y = 0; y < ht; ++y)
        {
            g.setColour (juce::Colour (proportion (y, ht), 1.0f, 1.0f, 1.0f));
            // Leaves 3 pixels free at each side; the arrows are 5 wide, so their tips reach 2
            // pixels into the strip.
            g.fillRect (3, y, juce::jmax (0, getWidth() - 6), 1);
        }
        const float y = h * (float) (ht - 1);
        juce::Path arrows;
        arrows.addTriangle (0.0f, y - 4.0f, 5.0f, y, 0.0f, y + 4.0f);
        const float r = (float) getWidth();
        arrows.addTriangle (r, y - 4.0f, r - 5.0f, y, r, y + 4.0f);
        g.setColour (juce::Colours::white);
        g.fillPath (arrows);
    }

    void HueStrip::mouseDown (const juce::MouseEvent& e)
    {
        mouseDrag (e);
    }

    void HueStrip::mouseDrag (const juce::MouseEvent& e)
    {
        if (onPick)
            onPick (proportion (e.y, getHeight()));
    }

    void Preview::setColour (juce::Colour c)
    {
        colour = c;
        repaint();
    }

    void Preview::paint (juce::Graphics& g)
    {
        g.fillCheckerBoard (getLocalBounds().toFloat(), 8.0f, 8.0f, juce::Colour (200, 200, 200), juce::Colours::white);
        g.setColour (colour);
        g.fillRect (getLocalBounds());
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawRect (getLocalBounds());
    }
}
