#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/core/SxComponent.h"

class SxImageComponent;
class SxLabel;

/** The short-lived bubble naming a tab above it after a click. Its picture lives in the main component
    (above everything); the bubble object itself is in no parent. It fades in, holds holdTime, fades
    out, and then deletes itself and its picture. */
class SxTabTextAnimationComponent : public SxComponent,
                                    public juce::MultiTimer
{
public:
    SxTabTextAnimationComponent();
    ~SxTabTextAnimationComponent() override;

    /** 101: hide after the hold; 103: delete this bubble. Each timer is stopped first. */
    void timerCallback (int timerId) override;
    virtual void setText (const juce::String& text);
    /** Fades the picture in from its present opacity; hides it fadeMs + holdTime later. */
    virtual void showBubble (int fadeMs);
    /** Fades the picture out; deletes the bubble fadeMs + 50 later. */
    virtual void hideBubble (int fadeMs);
    /** Sizes the picture to the text width + 30 and puts it yOffset + 4 above the tab, centred on it but
        kept inside the main component (right edge first, then a left edge of at least 0). */
    virtual void positionAbove (juce::Component* tab, int yOffset);

    SxImageComponent* getBubbleImage() const noexcept;
    SxLabel* getLabel() const noexcept { return label; }

    EaseComponentAnimator fader;
    int holdTime = 1000;
    juce::uint8 fadingOut = 0;

private:
    juce::Component::SafePointer<SxImageComponent> bubbleImage;
    SxLabel* label = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SxTabTextAnimationComponent)
};
