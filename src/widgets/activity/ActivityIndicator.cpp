/*
 * Timer ticks turn the whole component through its transform, so painting merely stretches one of
 * two pictures over the bounds. Finishing and stopping are independent: setFinished leaves the
 * timer running, and start does not clear the finished state.
 */
#include "widgets/activity/ActivityIndicator.h"

#include "widgets/core/KitArtwork.h"

namespace
{
    constexpr int stepIntervalMs = 50;
    constexpr int stepCount = 16;
}

ActivityIndicator::ActivityIndicator()
    : spinnerImage (KitArtwork::load ("activity_spinner_png")),
      finishedImage (KitArtwork::load ("activity_finished_png"))
{
}

void ActivityIndicator::start()
{
    step = 0;
    startTimer (stepIntervalMs);
}

void ActivityIndicator::stop()
{
    stopTimer();
}

void ActivityIndicator::setFinished (bool isFinished)
{
    finished = isFinished;
    repaint();
}

void ActivityIndicator::timerCallback()
{
    if (finished)
        return;
    // About the centre in the parent's coordinates.
    const auto b = getBounds().toFloat();
    const float cx = b.getX() + b.getWidth() * 0.5f;
    const float cy = b.getY() + b.getHeight() * 0.5f;
    const float angle = (float) step * juce::MathConstants<float>::pi / 8.0f;
    // Each transform replaces the last, so the angle is absolute: step 4 is a quarter turn.
    // getBounds ignores the transform, which keeps the centre fixed.
    setTransform (juce::AffineTransform::translation (-cx, -cy).rotated (angle).translated (cx, cy));
    step = step >= stepCount - 1 ? 0 : step + 1;
}

void ActivityIndicator::paint (juce::Graphics& g)
{
    g.drawImage (finished ? finishedImage : spinnerImage, getLocalBounds().toFloat(),
                 juce::RectanglePlacement::stretchToFit, false);
}
