#pragma once

#include "widgets/activity/ActivityIndicator.h"
#include "widgets/core/SxComponent.h"

/** The box shown while a long job runs: a dark translucent rounded background (236 x 169), a spinning
    indicator in its upper left and a status text near its bottom. */
class SxActivityContainer : public SxComponent
{
public:
    SxActivityContainer();
    ~SxActivityContainer() override;

    void startSpinner();
    void stopSpinner();
    void setFinished (bool isFinished);

    /** Sets the status text, with a change notification. */
    void setTitle (const juce::String& text);

    juce::Label* titleLabel = nullptr;
    ActivityIndicator* indicator = nullptr;
};
