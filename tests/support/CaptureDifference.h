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

// The picture's place in a capture of the view: from the view's middle outwards along its middle
// row and column to the grey around the picture (sampled inside the view's left edge, halfway down;
// the view's bounds may run on under the panels beside it).
inline juce::Rectangle<int> pictureIn (const juce::Image& view)
{
    if (! view.isValid())
        return {};
    const auto background = view.getPixelAt (4, view.getHeight() / 2);
    const auto grey = [&] (int x, int y) {
        const auto p = view.getPixelAt (x, y);
        return std::abs (p.getRed() - background.getRed()) + std::abs (p.getGreen() - background.getGreen())
               + std::abs (p.getBlue() - background.getBlue()) <= 12;
    };
    // The first of six grey pixels in a row from the start along the step; the limit when none.
    const auto edge = [&] (juce::Point<int> from, juce::Point<int> step, int limit) {
        int run = 0;
        auto p = from;
        for (int i = 0; i < limit; ++i, p += step)
        {
            run = grey (p.x, p.y) ? run + 1 : 0;
            if (run == 6)
                return i - 5;
        }
        return limit;
    };
    const juce::Point<int> middle (view.getWidth() / 2, view.getHeight() / 2);
    int left = middle.x - edge (middle, { -1, 0 }, middle.x) + 1;
    int right = middle.x + edge (middle, { 1, 0 }, view.getWidth() - middle.x) - 1;
    int top = middle.y - edge (middle, { 0, -1 }, middle.y) + 1;
    int bottom = middle.y + edge (middle, { 0, 1 }, view.getHeight() - middle.y) - 1;
    // The drop shadow around the picture is darker than the grey: trimmed off (at most 15 pixels).
    const auto dark = [&] (int x, int y) { return view.getPixelAt (x, y).getBrightness() <= background.getBrightness() + 0.05f; };
    for (int i = 0; i < 15 && left < right && dark (left, middle.y); ++i) ++left;
    for (int i = 0; i < 15 && right > left && dark (right, middle.y); ++i) --right;
    for (int i = 0; i < 15 && top < bottom && dark (middle.x, top); ++i) ++top;
    for (int i = 0; i < 15 && bottom > top && dark (middle.x, bottom); ++i) --bottom;
    if (right <= left || bottom <= top)
        return {};
    return { left, top, right - left + 1, bottom - top + 1 };
}
