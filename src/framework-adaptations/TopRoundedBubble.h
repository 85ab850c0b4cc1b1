#pragma once

#include <juce_graphics/juce_graphics.h>

/** Adds the framework's speech-bubble outline (Path::addBubble: same arguments, same arrow) with only
    the two top corners rounded; the bottom corners are square. The corner size is limited to half the
    body's width (horizontally) and half its height (vertically); corner arcs are sampled every 0.05
    radians. */
void addTopRoundedBubble (juce::Path& path, juce::Rectangle<float> bodyArea, juce::Rectangle<float> maximumArea,
                          juce::Point<float> arrowTip, float cornerSize, float arrowBaseWidth);
