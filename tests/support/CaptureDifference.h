#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

// Mean absolute difference of two equally sized window captures, 0 ... 255 (every second pixel of
// every second row); 255 when they differ in size or one is missing.
inline double meanCaptureDifference (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || a.getBounds() != b.getBounds())
        return 255.0;
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < a.getHeight(); y += 2)
        for (int x = 0; x < a.getWidth(); x += 2)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
            n += 3;
        }
    return n > 0 ? sum / n : 255.0;
}

// meanCaptureDifference inside a rectangle of both captures.
inline double bandDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    return meanCaptureDifference (a.getClippedImage (area), b.getClippedImage (area));
}

// Pixels whose colour moved by more than a small step (a sum over red, green and blue above 12) between
// two captures of the same size; -1 when they differ in size or one is missing.
inline int changedCapturePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || a.getBounds() != b.getBounds())
        return -1;
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue()) > 12)
                ++n;
        }
    return n;
}
