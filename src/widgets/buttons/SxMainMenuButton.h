#pragma once

#include "widgets/buttons/SxImageButton.h"

class SxImageComponent;

/** A top-bar button (51 x 30): a black plate under the mouse, a dark rounded plate while pressed, and an
    icon centred on it. In press-and-hold mode the main component's buttonClicked hears the press, the
    release, and the first mouse exit after a release. */
class SxMainMenuButton : public SxImageButton
{
public:
    SxMainMenuButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip);
    ~SxMainMenuButton() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Set by the owner after construction. */
    bool pressAndHold = false;

    /** A press-and-hold press is in progress. */
    bool pressed = false;

private:
    bool enabledWithParents() const;
    void tellMainComponent();

    SxImageComponent* iconComponent = nullptr;
};
