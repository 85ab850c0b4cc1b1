/*
 * Checks bounds given as text, in the order left, top, right, bottom, where right and bottom are
 * edges and not sizes. An expression that names the parent or a sibling installs a positioner that
 * places the component again when those change, while one made of numbers is applied once and
 * leaves none.
 */
#include "framework-adaptations/BoundsExpression.h"

#include "support/GuiTestSupport.h"

TEST (BoundsExpression, TextKeptAfterNumericBounds)
{
    juce::Component parent, child;
    parent.setSize (200, 100);
    parent.addChildComponent (child);
    const juce::String text ("0, 0, parent.width, parent.height");
    setBoundsExpression (child, text);
    child.setBounds (10, 10, 50, 50);
    EXPECT_EQ (getBoundsExpression (child), text);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (10, 10, 50, 50));
}

TEST (BoundsExpression, EmptyWhenNeverSet)
{
    juce::Component c;
    c.setBounds (1, 2, 3, 4);
    EXPECT_TRUE (getBoundsExpression (c).isEmpty());
}

TEST (BoundsExpression, NumbersOnlyLeaveNoPositionerAndRoundOutward)
{
    struct Case
    {
        const char* text;
        juce::Rectangle<int> expected;
    };
    // Left and top round down, right and bottom round up. In the second case the edges 10.5, 3.2,
    // 30.7 and 8.7 become 10, 3, 31 and 9, which gives a size of 21 x 6.
    const Case cases[] = {
        { "10, 20, left + 30, top + 40", { 10, 20, 30, 40 } },
        { "10.5, 3.2, left + 20.2, top + 5.5", { 10, 3, 21, 6 } },
        { "-1.5, 0, 4, 2.01", { -2, 0, 6, 3 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::Component parent, child;
        parent.setSize (300, 300);
        parent.addChildComponent (child);
        // Installs a positioner first, so the null check further down proves that the numeric text
        // removed it.
        setBoundsExpression (child, "0, 0, parent.width, 5");
        ASSERT_NE (child.getPositioner(), nullptr);
        setBoundsExpression (child, c.text);
        EXPECT_EQ (child.getPositioner(), nullptr);
        EXPECT_EQ (child.getBounds(), c.expected);
    }
}

TEST (BoundsExpression, FollowsParentAndNamedSibling)
{
    juce::Component parent, bar, below;
    parent.setSize (200, 100);
    parent.addChildComponent (bar);
    parent.addChildComponent (below);
    bar.setComponentID ("topBar");
    setBoundsExpression (bar, "0, 0, left + parent.width, top + 30");
    setBoundsExpression (below, "10, topBar.bottom + 4, parent.width - 10, parent.height");
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 200, 30));
    // Top is 30 + 4 = 34, right is 200 - 10 = 190 and bottom is 100, hence 180 x 66.
    EXPECT_EQ (below.getBounds(), juce::Rectangle<int> (10, 34, 180, 66));

    parent.setSize (300, 150);
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 300, 30));
    EXPECT_EQ (below.getBounds(), juce::Rectangle<int> (10, 34, 280, 116));

    // A sibling placed by numbers still drags the expression along.
    bar.setPositioner (nullptr);
    bar.setBounds (0, 0, 300, 50);
    // The new bottom of the bar, 50, plus 4.
    EXPECT_EQ (below.getY(), 54);
}
