#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/core/SxComponent.h"
#include "widgets/core/SxControlChangedCallback.h"

/** A short confirmation over a component (the main component when none is given): it fades in over
    fadeMilliseconds, stays 1.5 s, fades out and deletes itself; a click deletes it at once. It reports
    nothing. Timers: 1 (1 ms) fades in, 2 fades out, 3 deletes. */
class SxAlertFadeMessage : public SxComponent,
                           public juce::MultiTimer,
                           public SxControlChangedCallback
{
public:
    SxAlertFadeMessage (const juce::String& name, const juce::String& text, int fadeMilliseconds,
                        juce::Component* parent);
    ~SxAlertFadeMessage() override;

    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback (int timerID) override;

    EaseComponentAnimator animator;
    int fadeMilliseconds;
};
