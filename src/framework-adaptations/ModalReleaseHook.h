#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Delivers the release of a press that a modal component blocked to that modal component's
// ModalReleaseTarget::mouseUpOutsideWhenModal.
//
// The framework drops such a release entirely (the blocked component's internal mouse-up returns
// early and no listener hears it), but desktop-wide mouse listeners do hear the blocked press. The hook
// listens there: a blocked press arms it with the input source, the pressed component and the topmost
// modal component; a 10 ms timer then waits until that source has no button down and calls the hook
// once. Nothing is called when the modal component was deleted, is no longer the topmost modal
// component, or no longer blocks the pressed component.
class ModalReleaseHook : private juce::MouseListener,
                         private juce::Timer,
                         private juce::DeletedAtShutdown
{
public:
    /** Installs the process-wide hook (once; later calls do nothing). Message thread only. */
    static void install();

    /** The installed hook, or nullptr. */
    static ModalReleaseHook* getInstance() noexcept;

    /** Whether a blocked press is waiting for its release. */
    bool isArmed() const noexcept { return armed; }

    /** One poll of the waiting release: delivers it when the source's buttons are up. The timer calls it;
        tests call it after sending a release through a window's peer. */
    void pollRelease();

    ~ModalReleaseHook() override;

private:
    ModalReleaseHook();

    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback() override;

    bool armed = false;
    int sourceIndex = -1;
    juce::Component::SafePointer<juce::Component> pressed;
    juce::Component::SafePointer<juce::Component> modal;
};
