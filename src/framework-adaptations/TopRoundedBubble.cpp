/*
 * Traces the bubble clockwise from the left end of the top edge, with an arc at each top corner.
 * Before finishing an edge it tests whether the arrow tip lies in the strip between that edge and
 * the maximum area, and if so detours to the tip and back. The strips do not overlap, so one edge
 * at most gets the arrow; a tip inside the body or beyond a corner gives none.
 */
#include "framework-adaptations/TopRoundedBubble.h"

namespace
{
    // A quarter ellipse sampled every 0.05 radians, angles clockwise from 12 o'clock as in Path::addArc.
    void addSampledArc (juce::Path& path, float centreX, float centreY, float radiusX, float radiusY,
                        float fromRadians, float toRadians)
    {
        constexpr float step = 0.05f;
        // Angle 0 is the top of the ellipse; the cosine is subtracted because y grows downwards.
        for (float a = fromRadians; a < toRadians; a += step)
            path.lineTo (centreX + radiusX * std::sin (a), centreY - radiusY * std::cos (a));
        // The loop ends before toRadians, for a quarter turn (about 1.571) at about 1.55, so the
        // exact end point is added here.
        path.lineTo (centreX + radiusX * std::sin (toRadians), centreY - radiusY * std::cos (toRadians));
    }
}

void addTopRoundedBubble (juce::Path& path, juce::Rectangle<float> bodyArea, juce::Rectangle<float> maximumArea,
                          juce::Point<float> arrowTip, float cornerSize, float arrowBaseWidth)
{
    using juce::jmin;
    const float halfW = bodyArea.getWidth() / 2.0f;
    const float halfH = bodyArea.getHeight() / 2.0f;
    const float cornerW = jmin (cornerSize, halfW);
    const float cornerH = jmin (cornerSize, halfH);
    constexpr float halfPi = juce::MathConstants<float>::halfPi;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    path.startNewSubPath (bodyArea.getX() + cornerW, bodyArea.getY());

    // Keeps the arrow's base clear of the corners. A body of 100 x 40 with corner 6 and base width
    // 10 is reduced by 16 on each side: the tip may lie 16 to 84 along the top, and the base then
    // stays within 6 to 94, where the arcs begin. The caps at half the size less 1 leave a strip 2
    // wide on small bodies.
    const auto targetLimit = bodyArea.reduced (jmin (halfW - 1.0f, cornerW + arrowBaseWidth),
                                               jmin (halfH - 1.0f, cornerH + arrowBaseWidth));

    if (juce::Rectangle<float> (targetLimit.getX(), maximumArea.getY(), targetLimit.getWidth(),
                                bodyArea.getY() - maximumArea.getY()).contains (arrowTip))
    {
        // arrowBaseWidth is measured to each side of the tip, so the whole base is twice as wide.
        path.lineTo (arrowTip.x - arrowBaseWidth, bodyArea.getY());
        path.lineTo (arrowTip.x, arrowTip.y);
        path.lineTo (arrowTip.x + arrowBaseWidth, bodyArea.getY());
    }

    path.lineTo (bodyArea.getRight() - cornerW, bodyArea.getY());
    addSampledArc (path, bodyArea.getRight() - cornerW, bodyArea.getY() + cornerH, cornerW, cornerH, 0.0f, halfPi);

    if (juce::Rectangle<float> (bodyArea.getRight(), targetLimit.getY(), maximumArea.getRight() - bodyArea.getRight(),
                                targetLimit.getHeight()).contains (arrowTip))
    {
        path.lineTo (bodyArea.getRight(), arrowTip.y - arrowBaseWidth);
        path.lineTo (arrowTip.x, arrowTip.y);
        path.lineTo (bodyArea.getRight(), arrowTip.y + arrowBaseWidth);
    }

    path.lineTo (bodyArea.getRight(), bodyArea.getBottom());

    if (juce::Rectangle<float> (targetLimit.getX(), bodyArea.getBottom(), targetLimit.getWidth(),
                                maximumArea.getBottom() - bodyArea.getBottom()).contains (arrowTip))
    {
        // The bottom edge runs from right to left, so the right end of the base comes first.
        path.lineTo (arrowTip.x + arrowBaseWidth, bodyArea.getBottom());
        path.lineTo (arrowTip.x, arrowTip.y);
        path.lineTo (arrowTip.x - arrowBaseWidth, bodyArea.getBottom());
    }

    path.lineTo (bodyArea.getX(), bodyArea.getBottom());

    if (juce::Rectangle<float> (maximumArea.getX(), targetLimit.getY(), bodyArea.getX() - maximumArea.getX(),
                                targetLimit.getHeight()).contains (arrowTip))
    {
        path.lineTo (bodyArea.getX(), arrowTip.y + arrowBaseWidth);
        path.lineTo (arrowTip.x, arrowTip.y);
        path.lineTo (bodyArea.getX(), arrowTip.y - arrowBaseWidth);
    }

    path.lineTo (bodyArea.getX(), bodyArea.getY() + cornerH);
    // Runs from 9 o'clock to 0.05 radians before 12 o'clock; closeSubPath draws the last piece to
    // the starting point.
    addSampledArc (path, bodyArea.getX() + cornerW, bodyArea.getY() + cornerH, cornerW, cornerH,
                   3.0f * halfPi, twoPi - 0.05f);
    path.closeSubPath();
}
