#include "framework-adaptations/TopRoundedBubble.h"

#include <gtest/gtest.h>

namespace
{
    juce::Path bubble (juce::Rectangle<float> body, float corner, juce::Point<float> tip, juce::Rectangle<float> maximum,
                       float arrowBase = 0.0f)
    {
        juce::Path p;
        addTopRoundedBubble (p, body, maximum, tip, corner, arrowBase);
        return p;
    }
}

TEST (TopRoundedBubble, BottomCornersSquareTopCornersRounded)
{
    const juce::Rectangle<float> body (10, 20, 100, 60);
    const auto p = bubble (body, 10.0f, body.getCentre(), body);
    EXPECT_EQ (p.getBounds(), body);
    // Square bottom: the very corners are inside.
    EXPECT_TRUE (p.contains (10.5f, 79.5f));
    EXPECT_TRUE (p.contains (109.5f, 79.5f));
    // Rounded top: the very corners are cut away, the middle of the top edge is not.
    EXPECT_FALSE (p.contains (10.5f, 20.5f));
    EXPECT_FALSE (p.contains (109.5f, 20.5f));
    EXPECT_TRUE (p.contains (60.0f, 20.5f));
}

TEST (TopRoundedBubble, BottomEdgeIsOneStraightLine)
{
    const juce::Rectangle<float> body (0, 0, 80, 40);
    const auto p = bubble (body, 12.0f, body.getCentre(), body);
    // Every point on the outline at the bottom's height lies on the bottom edge between the corners.
    int onBottom = 0;
    for (juce::Path::Iterator it (p); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo && std::abs (it.y1 - 40.0f) < 1.0e-4f)
        {
            EXPECT_TRUE (std::abs (it.x1) < 1.0e-4f || std::abs (it.x1 - 80.0f) < 1.0e-4f) << it.x1;
            ++onBottom;
        }
    EXPECT_EQ (onBottom, 2);
}

TEST (TopRoundedBubble, CornerLimitedToHalfTheBody)
{
    // A corner of 100 on a 100 x 40 body: radius 50 across, 20 down, so the top edge has no straight run
    // and the sides reach the top only at the middle height.
    const juce::Rectangle<float> body (0, 0, 100, 40);
    const auto p = bubble (body, 100.0f, body.getCentre(), body);
    EXPECT_TRUE (p.contains (50.0f, 0.5f));
    EXPECT_FALSE (p.contains (5.0f, 2.0f));
    EXPECT_TRUE (p.contains (0.5f, 21.0f));
    EXPECT_TRUE (p.contains (0.5f, 39.5f));
}

TEST (TopRoundedBubble, ArrowBelowTheBodyAsTheFrameworkBubble)
{
    const juce::Rectangle<float> body (0, 0, 100, 40);
    const juce::Rectangle<float> maximum (0, 0, 100, 60);
    const auto p = bubble (body, 10.0f, { 50.0f, 58.0f }, maximum, 8.0f);
    EXPECT_NEAR (p.getBounds().getBottom(), 58.0f, 1.0e-4f);
    EXPECT_TRUE (p.contains (50.0f, 50.0f));
    EXPECT_FALSE (p.contains (30.0f, 50.0f));
}
