/*
 * Checks the simple painted components: their shapes, measured widths, colours and rotation.
 * Components are sized first, since the shapes are built from the size, and are then either
 * inspected through their fields or rendered into an image for pixel probes. The activity
 * indicator is stepped by calling its timer callback by hand, so the results do not depend on real
 * time.
 */
#include "widgets/activity/SxActivityContainer.h"
#include "widgets/simple/SxColorComponent.h"
#include "widgets/simple/SxLabel.h"
#include "widgets/simple/SxRoundedComponent.h"

#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"

namespace
{
    // Uses a software image so the pixels can be read directly on every platform. It starts
    // transparent, so areas the component leaves unpainted keep alpha 0. The component must
    // already have a size.
    juce::Image render (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
        return image;
    }

    // Gives the angle between -pi and pi, so turns beyond half a circle come back negative.
    float rotationOf (const juce::AffineTransform& t)
    {
        return std::atan2 (t.mat10, t.mat00);
    }
}

TEST (SxRoundedComponent, ShadowedFiftySquareHasAnEmptyBodyAndKeepsItsFirstShadow)
{
    SxRoundedComponent rounded ("r", false, false, true, false, 4.5f);
    rounded.setSize (50, 50);
    // The shadow takes 30 pixels on each side, and 50 - 60 leaves nothing for the body. At 200 x
    // 120 the same inset leaves 140 x 60.
    EXPECT_TRUE (rounded.bodyShape.getBounds().isEmpty());
    ASSERT_TRUE (rounded.shadowImage.isValid());
    EXPECT_EQ (rounded.shadowImage.getBounds(), juce::Rectangle<int> (0, 0, 50, 50));
    // This copy keeps the first pixel data alive, so the equality below can only hold if the
    // component still uses that same image after growing.
    const auto first = rounded.shadowImage;

    rounded.setSize (200, 120);
    EXPECT_EQ (rounded.bodyShape.getBounds(), juce::Rectangle<float> (30, 30, 140, 60));
    EXPECT_TRUE (rounded.shadowImage == first);
}

TEST (SxRoundedComponent, ShapesFollowTheFlags)
{
    SxRoundedComponent plain ("p", true, true, false, true, 4.5f);
    plain.setSize (300, 200);
    EXPECT_EQ (plain.bodyShape.getBounds(), juce::Rectangle<float> (2, 2, 296, 196));
    EXPECT_EQ (plain.titleBarShape.getBounds(), juce::Rectangle<float> (2, 2, 296, 25));
    // The band is inset 25 on both sides and ends 30 above the bottom: 200 - 30 - 30 = 140.
    EXPECT_EQ (plain.bandShape.getBounds(), juce::Rectangle<float> (25, 140, 250, 30));
    // Top corners only: the bottom corners are square.
    EXPECT_TRUE (plain.bodyShape.contains (2.5f, 197.5f));
    EXPECT_FALSE (plain.bodyShape.contains (2.5f, 2.5f));
}

TEST (SxRoundedComponent, PanelWithTitleBarAndBandLooksRight)
{
    SxRoundedComponent panel ("panel", true, false, false, true, 4.5f);
    panel.setSize (300, 200);
    const auto image = render (panel);
    EXPECT_TRUE (writeReviewPng (image, "kit-rounded-panel.png"));
    // The probes hit the body between the two bars, the band (rows 140 to 169), the title bar
    // (rows 2 to 26) and the uncovered margin.
    EXPECT_EQ (image.getPixelAt (150, 100).getARGB(), juce::Colour (54, 54, 54).getARGB());
    EXPECT_EQ (image.getPixelAt (150, 155).getARGB(), juce::Colour (61, 61, 61).getARGB());
    EXPECT_EQ (image.getPixelAt (150, 15).getARGB(), juce::Colour (77, 77, 77).getARGB());
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}

TEST (SxLabel, EmptyTextWidthIsTheBorder)
{
    SxLabel label ("l", {});
    EXPECT_EQ (label.getTextWidth(), 5);
    label.setText ("Brush Size", juce::dontSendNotification);
    EXPECT_GT (label.getTextWidth(), 30);
}

TEST (SxColorComponent, PackedBytesReadAsAlphaRedGreenBlue)
{
    SxColorComponent field;
    field.setSize (4, 4);
    field.setColor (0x80402010u); // alpha 0x10, red 0x20, green 0x40, blue 0x80
    const auto pixel = render (field).getPixelAt (1, 1);
    EXPECT_EQ (pixel.getAlpha(), 0x10);
    // At alpha 16 the stored, premultiplied channels are tiny: 0x20 becomes 2. One stored step is
    // worth about 255 / 16 = 16 on reading back, so half a step is allowed.
    EXPECT_NEAR (pixel.getRed(), 0x20, 8);
    EXPECT_NEAR (pixel.getGreen(), 0x40, 8);
    EXPECT_NEAR (pixel.getBlue(), 0x80, 8);
}

TEST (ActivityIndicator, SixteenStepsAboutTheCentre)
{
    juce::Component parent;
    ActivityIndicator indicator;
    parent.addAndMakeVisible (indicator);
    indicator.setBounds (65, 15, 100, 100);
    indicator.start();
    EXPECT_TRUE (indicator.isTimerRunning());

    indicator.timerCallback(); // tick 1: unrotated
    EXPECT_TRUE (indicator.getTransform().isIdentity());
    for (int tick = 2; tick <= 16; ++tick)
        indicator.timerCallback();
    // Tick 16 has turned 15 steps of pi / 8, or 337.5 degrees, which rotationOf reports as -22.5.
    EXPECT_NEAR (rotationOf (indicator.getTransform()), 15.0f * juce::MathConstants<float>::pi / 8.0f - juce::MathConstants<float>::twoPi,
                 1.0e-5f);
    // The centre (115, 65) in the parent stays put.
    const auto centre = juce::Point<float> (115.0f, 65.0f).transformedBy (indicator.getTransform());
    EXPECT_NEAR (centre.x, 115.0f, 1.0e-3f);
    EXPECT_NEAR (centre.y, 65.0f, 1.0e-3f);
    indicator.timerCallback(); // tick 17: back at 0
    EXPECT_NEAR (rotationOf (indicator.getTransform()), 0.0f, 1.0e-5f);

    // Finished: the rotation no longer changes, even with the timer running.
    indicator.timerCallback();
    // Tick 18 has left the indicator one step round, so a reset to no rotation would also be
    // noticed.
    const auto frozen = indicator.getTransform();
    indicator.setFinished (true);
    indicator.timerCallback();
    indicator.timerCallback();
    EXPECT_TRUE (indicator.getTransform() == frozen);

    // Start after stop restarts from step 0.
    indicator.setFinished (false);
    indicator.stop();
    EXPECT_FALSE (indicator.isTimerRunning());
    indicator.start();
    EXPECT_EQ (indicator.getStep(), 0);
    indicator.stopTimer();
}

TEST (SxActivityContainer, NewContainerIsStillAndEmptyAndLooksRight)
{
    SxActivityContainer box;
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, 236, 169));
    EXPECT_TRUE (box.titleLabel->getText().isEmpty());
    EXPECT_EQ (box.titleLabel->getName(), "SxActivityContainerTitleLabel");
    EXPECT_EQ (box.titleLabel->getBounds().getCentre(), juce::Point<int> (118, 135));
    EXPECT_EQ (box.indicator->getBounds(), juce::Rectangle<int> (65, 15, 100, 100));
    EXPECT_FALSE (box.indicator->isTimerRunning());

    box.startSpinner();
    // The first tick draws unrotated, so three ticks leave the wheel two steps round when it is
    // finished.
    box.indicator->timerCallback();
    box.indicator->timerCallback();
    box.indicator->timerCallback();
    box.setFinished (true);
    box.setTitle ("Rendering...");
    const auto image = render (box);
    box.stopSpinner();
    EXPECT_TRUE (writeReviewPng (image, "kit-activity-box.png"));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (115, 28).getBrightness(), 0.5f); // the top spoke of the finished wheel
    EXPECT_LT (image.getPixelAt (115, 65).getBrightness(), 0.4f); // the hole in the middle
}
