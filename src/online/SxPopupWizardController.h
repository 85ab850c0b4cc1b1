#pragma once

#include "widgets/core/SxComponent.h"
#include "widgets/core/SxControlChangedCallback.h"

#include <memory>
#include <vector>

class SxPopupWizardControllerLookAndFeel;
class SxWizardCallOutBox;

/** A chain of tips, one bubble at a time, each pointing at a control of the main component. A bubble
    closes on a click outside it or Escape; 300 ms later the next one opens; after the last the
    controller deletes itself. A chain shows by itself once (the setting "SxPopupWizardController" +
    its name remembers it); force shows it again. Closed bubbles are freed before the next one opens. */
class SxPopupWizardController : public SxComponent,
                                public SxControlChangedCallback,
                                private juce::Timer
{
public:
    struct Tip
    {
        juce::String text;
        juce::Component* target = nullptr;   // not owned
        bool placeBelowOrAbove = true;       // false: right or left of the target
    };

    /** Starts the chain: the running controller, or nullptr when it was seen and not forced (or has no
        tips). Either way the chain's setting becomes false. */
    static SxPopupWizardController* start (const juce::String& chainName, std::vector<Tip> tips, bool force);
    ~SxPopupWizardController() override;

    /** The current bubble reports that it closed: the next tip follows 300 ms later. */
    void controlChanged (juce::Component* component) override;

    SxWizardCallOutBox* getCurrentBubble() const noexcept { return bubble.get(); }
    int getCurrentIndex() const noexcept { return index; }

    static juce::String settingsKey (const juce::String& chainName) { return "SxPopupWizardController" + chainName; }
    /** The tip text's size in bold 15-pixel type wrapped at 250 pixels. */
    static juce::Point<int> measureTip (const juce::String& text);

    static constexpr int pauseBetweenTipsMs = 300;

private:
    explicit SxPopupWizardController (std::vector<Tip> tips);
    void timerCallback() override;
    /** False when the chain has ended (the caller then deletes the controller). */
    bool showNextTip();

    std::vector<Tip> tips;
    int index = -1;
    std::unique_ptr<SxPopupWizardControllerLookAndFeel> lookAndFeel;
    std::unique_ptr<juce::Component> content;
    std::unique_ptr<SxWizardCallOutBox> bubble;

    JUCE_DECLARE_NON_COPYABLE (SxPopupWizardController)
};
