#include "widgets/controls/SxOffsetControl.h"
#include "widgets/core/SxControlChangedCallback.h"

#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"

#include <cmath>

// The round direction pad: its geometry, its bindings under the pointer, the degrees its bubble shows
// and the one report on release.
namespace
{
    constexpr float pi = 3.14159265f;

    struct Owner : SxControlChangedCallback
    {
        int reports = 0;
        juce::String bubbleTextAtReport;
        SxOffsetControl* pad = nullptr;
        void controlChanged (juce::Component* source) override
        {
            EXPECT_EQ (source, pad);
            ++reports;
        }
    };

    // A 54 x 54 pad at (20, 20) of the window, bound to the owner's angle and distance.
    struct PadFixture
    {
        GuiTestSupport::TestWindow window;
        Owner owner;
        SxOffsetControl pad;
        float angle = 0.0f, distance = 0.0f;

        explicit PadFixture (bool angleOnly)
        {
            owner.pad = &pad;
            pad.setComponentID ("directionSlider");
            pad.angleOnly = angleOnly;
            pad.changeCallback = &owner;
            pad.setAnglePointer (&angle);
            pad.setDistancePointer (&distance);
            pad.setBounds (20, 20, 54, 54);
            pad.showsValueBubble = true;
            pad.bubbleParent = &window;
            window.addAndMakeVisible (pad);
            pad.update();
        }
        ~PadFixture() { juce::ModifierKeys::currentModifiers = {}; }

        juce::Point<int> at (float dx, float dy) const { return { 20 + 27 + (int) dx, 20 + 27 + (int) dy }; }
    };
}

TEST (SxOffsetControl, RingAndPuckGeometry)
{
    SxOffsetControl fresh;
    EXPECT_EQ (fresh.getPuckPosition(), juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (fresh.getValueBubble(), nullptr);

    PadFixture f (true);
    struct Case { float angle; juce::Point<float> topLeft; };
    for (const auto& c : { Case { 0.0f, { 35.0f, 17.5f } }, Case { pi / 2.0f, { 17.5f, 35.0f } },
                           Case { pi, { 0.0f, 17.5f } }, Case { -pi / 2.0f, { 17.5f, 0.0f } } })
    {
        SCOPED_TRACE (c.angle);
        f.angle = c.angle;
        f.pad.update();
        EXPECT_NEAR (f.pad.getPuckPosition().x, c.topLeft.x, 1e-4f);
        EXPECT_NEAR (f.pad.getPuckPosition().y, c.topLeft.y, 1e-4f);
        EXPECT_NEAR (std::remainder (f.pad.getPuckAngle() - c.angle, 2.0f * pi), 0.0f, 1e-5f);
    }
    // Outside angle mode an unbound distance puts the puck at the centre.
    f.pad.angleOnly = false;
    f.pad.setDistancePointer (nullptr);
    f.angle = pi / 2.0f;
    f.pad.update();
    EXPECT_NEAR (f.pad.getPuckPosition().x, 17.5f, 1e-4f);
    EXPECT_NEAR (f.pad.getPuckPosition().y, 17.5f, 1e-4f);
}

TEST (SxOffsetControl, BubbleDegreesTurnClockwiseFromUp)
{
    struct Case { float angle; int degrees; };
    for (const auto& c : { Case { -pi / 2.0f, 0 }, Case { 0.0f, 90 }, Case { pi / 2.0f, 180 }, Case { pi, 270 },
                           Case { -pi / 2.0f - 0.1f, 355 }, Case { NAN, 0 } })
        EXPECT_EQ (SxOffsetControl::bubbleDegrees (c.angle), c.degrees) << c.angle;
}

// A drag around the ring writes the angle at every step with distance 1, shows the degrees in the
// bubble while held, reports once on release and takes the bubble away.
TEST (SxOffsetControl, DragWritesTheAngleAndReportsOnRelease)
{
    PadFixture f (true);
    f.window.press (f.at (2.0f, -10.0f));
    ASSERT_NE (f.pad.getValueBubble(), nullptr);
    EXPECT_TRUE (f.pad.getValueBubble()->getText().isEmpty());
    EXPECT_EQ (f.owner.reports, 0);
    EXPECT_FLOAT_EQ (f.distance, 1.0f);

    struct Step { juce::Point<float> offset; int degrees; };
    for (const auto& s : { Step { { 0.0f, -20.0f }, 0 }, Step { { 20.0f, 0.0f }, 90 }, Step { { 0.0f, 20.0f }, 180 },
                           Step { { -20.0f, 0.0f }, 270 } })
    {
        f.window.drag (f.at (s.offset.x, s.offset.y));
        EXPECT_NEAR (std::remainder (f.angle - std::atan2 (s.offset.y, s.offset.x), 2.0f * pi), 0.0f, 0.06f);
        ASSERT_NE (f.pad.getValueBubble(), nullptr);
        EXPECT_EQ (f.pad.getValueBubble()->getText(), juce::String (s.degrees));
    }
    EXPECT_EQ (f.owner.reports, 0);
    f.window.release (f.at (-20.0f, 0.0f));
    EXPECT_EQ (f.owner.reports, 1);
    EXPECT_EQ (f.pad.getValueBubble(), nullptr);
    EXPECT_NEAR (std::abs (f.angle), pi, 0.06f);
    writeReviewPng (f.window.createComponentSnapshot (f.pad.getBounds()), "offset-control-left.png");
}

// Outside angle mode the puck follows the pointer inside the ring; a press at the centre gives
// distance 0 and angle 0. In angle mode the same press stays on the ring with a finite angle.
TEST (SxOffsetControl, PressAtTheCentre)
{
    for (bool angleOnly : { false, true })
    {
        SCOPED_TRACE (angleOnly);
        PadFixture f (angleOnly);
        f.angle = 2.0f;
        f.window.click (f.at (0.0f, 0.0f));
        EXPECT_EQ (f.owner.reports, 1);
        EXPECT_TRUE (std::isfinite (f.angle));
        EXPECT_FLOAT_EQ (f.distance, angleOnly ? 1.0f : 0.0f);
        if (! angleOnly)
        {
            EXPECT_EQ (f.angle, 0.0f);
            f.window.click (f.at (8.0f, 0.0f));
            EXPECT_NEAR (f.distance, 8.0f / 17.5f, 0.06f);
            f.window.click (f.at (26.0f, 0.0f));
            EXPECT_FLOAT_EQ (f.distance, 1.0f);
        }
    }
}
