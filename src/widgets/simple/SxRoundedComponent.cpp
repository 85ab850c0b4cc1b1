/*
 * Computes its outlines ahead of painting: updateShape rebuilds the paths, and paint fills and
 * strokes them from the shadow up to the outline. The title bar and band paths are built
 * regardless, and their flags are consulted in paint. A changed bandHeight therefore shows after
 * the next updateShape, a changed outlineThickness on the next paint.
 */
#include "widgets/simple/SxRoundedComponent.h"

#include "framework-adaptations/TopRoundedBubble.h"

namespace
{
    constexpr float cornerRadius = 10.0f;
    constexpr int titleBarHeight = 25;
    constexpr int shadowInset = 30;
    constexpr int plainInset = 2;
    constexpr int shadowRadius = 25;

    void addTopRounded (juce::Path& path, juce::Rectangle<float> area)
    {
        // No arrow: the tip lies inside the body.
        addTopRoundedBubble (path, area, area, area.getCentre(), cornerRadius, 0.0f);
    }
}

SxRoundedComponent::SxRoundedComponent (const juce::String& name, bool titleBar, bool topOnly, bool shadow, bool band,
                                        float corner)
    : SxComponent (name),
      cornerValue ((int) corner),
      hasTitleBar (titleBar ? 1 : 0),
      topCornersOnly (topOnly ? 1 : 0),
      hasBand (band ? 1 : 0),
      hasShadow (shadow ? 1 : 0)
{
    updateShape();
}

void SxRoundedComponent::resized()
{
    updateShape();
}

void SxRoundedComponent::updateShape()
{
    repaint();
    bodyShape.clear();
    titleBarShape.clear();
    bandShape.clear();

    const int w = getWidth();
    const int h = getHeight();
    const int inset = hasShadow ? shadowInset : plainInset;
    // A 400 by 300 component gets a 340 by 240 body at 30, 30 with a shadow, or 396 by 296 at 2, 2
    // without; tiny sizes stop at 0.
    const auto body = juce::Rectangle<int> (inset, inset, juce::jmax (0, w - 2 * inset), juce::jmax (0, h - 2 * inset))
                          .toFloat();

    if (topCornersOnly)
        addTopRounded (bodyShape, body);
    else
        bodyShape.addRoundedRectangle (body, cornerRadius);

    addTopRounded (titleBarShape, body.withHeight ((float) titleBarHeight));
    // At 400 by 300 with bandHeight 30 the band spans x 25 to 375 and y 240 to 270.
    bandShape.addRectangle (25.0f, (float) (h - 30 - bandHeight), (float) (w - 50), (float) bandHeight);

    // The isNull test keeps the first image; after a resize, paint stretches it to the new bounds.
    if (hasShadow && w > 0 && h > 0 && shadowImage.isNull())
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        {
            // The inner scope ends the drawing context before the image is stored.
            juce::Graphics g (image);
            juce::DropShadow (juce::Colours::black, shadowRadius, {}).drawForPath (g, bodyShape);
        }
        shadowImage = image;
    }
}

void SxRoundedComponent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    if (hasShadow)
        g.drawImage (shadowImage, bounds.toFloat(), juce::RectanglePlacement::stretchToFit);

    g.setColour (juce::Colour (54, 54, 54));
    g.fillPath (bodyShape);

    if (hasBand)
    {
        // The clip stays on the body for the rest of the paint: title bar and outline are clipped too.
        g.reduceClipRegion (bodyShape);
        g.setColour (juce::Colour (61, 61, 61));
        g.fillPath (bandShape);
        g.reduceClipRegion (bounds);
    }
    if (hasTitleBar)
    {
        g.setColour (juce::Colour (77, 77, 77));
        g.fillPath (titleBarShape);
    }
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    // The stroke is centred on the path: at thickness 3 it reaches 1.5 outwards, within the inset
    // of 2. With a band, the clip cuts off that outer half.
    g.strokePath (bodyShape, juce::PathStrokeType (outlineThickness, juce::PathStrokeType::mitered,
                                                   juce::PathStrokeType::butt));
}
