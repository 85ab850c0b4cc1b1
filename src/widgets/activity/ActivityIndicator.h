#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The spinning wheel shown while long work runs: the wheel image turned about its centre in sixteen
    steps of pi/8, one every 50 ms; once finished it stands still and shows the finished wheel. */
class ActivityIndicator : public juce::Component,
                          public juce::Timer
{
public:
    ActivityIndicator();

    /** Back to step 0; steps every 50 ms. */
    void start();

    /** Stops stepping; the wheel keeps its rotation. */
    void stop();

    /** While finished the rotation no longer changes (even with the timer running). */
    void setFinished (bool isFinished);

    /** One step: turns the wheel by step * pi/8 about its centre, then advances the step. */
    void timerCallback() override;
    void paint (juce::Graphics&) override;

    int getStep() const noexcept { return step; }
    bool isFinished() const noexcept { return finished; }

private:
    juce::Image spinnerImage;
    juce::Image finishedImage;
    int step = 0;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE (ActivityIndicator)
};
