#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/core/SxComponent.h"

class SxPanelComponent;
class SxSlideInComponentCallback;

/** A modal titled panel that slides in over the side panel (or its page area) from the right to host a
    wizard: the caller's content and one button at the bottom. The button slides it out and reports
    slideInClosed, a click released outside slides it out and reports slideInDismissed; either way the
    owner hears 550 ms after the slide-out began, then the panel leaves the modal state and deletes
    itself and its content. Only the first close request counts. */
class SxSlideInComponent : public SxComponent,
                           public juce::Button::Listener,
                           public juce::MultiTimer
{
public:
    SxSlideInComponent (const juce::String& name, SxSlideInComponentCallback* callback);
    ~SxSlideInComponent() override;

    /** 50: slide in; 51: pin to the parent's right edge; 200: dismissed; 201: closed. */
    void timerCallback (int timerId) override;
    /** The "closeButton" slides the panel out. */
    void buttonClicked (juce::Button* button) override;
    /** Builds and shows the panel in the page area (inTabArea) or the side panel, modal. content may be
        nullptr; the panel owns it from then on. */
    virtual void build (const juce::String& title, juce::Component* content, const juce::String& buttonText,
                        bool inTabArea);
    /** Slides out and reports slideInClosed. */
    virtual void slideOut();
    /** Slides out and reports slideInDismissed. */
    void mouseUpOutsideWhenModal() override;

    bool isClosing() const noexcept { return closing; }
    SxComponent* getContentHolder() const noexcept { return contentHolder; }

    EaseComponentAnimator animator;

private:
    void startClosing (int reportTimer);

    SxSlideInComponentCallback* callback;
    SxPanelComponent* panel = nullptr;
    SxComponent* contentHolder = nullptr;
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE (SxSlideInComponent)
};
