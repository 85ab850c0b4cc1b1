#pragma once

#include "widgets/buttons/SxMainMenuButton.h"

/** A main-menu button with a red badge in its lower right corner showing a count from 1 to 9. */
class SxNotifyButton : public SxMainMenuButton
{
public:
    SxNotifyButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip);
    ~SxNotifyButton() override;

    /** Clamped to 0..9; the badge shows for 1..9 and hides at 0. */
    virtual void setCount (int newCount);

    int getCount() const noexcept { return count; }
    juce::ImageComponent* getBadge() const noexcept { return badge; }
    juce::Label* getNumberLabel() const noexcept { return numberLabel; }

private:
    int count = 0;
    juce::ImageComponent* badge = nullptr;
    juce::Label* numberLabel = nullptr;
};
