/*
 * Turns a blocked press into one later call on the modal component. The global mouse listener
 * records the press and starts the timer, and each tick polls the mouse source until its button is
 * up. The recorded state is then checked again before the call, since components may have changed
 * meanwhile.
 */
#include "framework-adaptations/ModalReleaseHook.h"

#include "framework-adaptations/ModalReleaseTarget.h"

namespace
{
    ModalReleaseHook* installedHook = nullptr;
    constexpr int pollIntervalMs = 10;
}

void ModalReleaseHook::install()
{
    // No owner is needed: DeletedAtShutdown deletes the object when the framework shuts down.
    if (installedHook == nullptr)
        installedHook = new ModalReleaseHook();
}

ModalReleaseHook* ModalReleaseHook::getInstance() noexcept
{
    return installedHook;
}

ModalReleaseHook::ModalReleaseHook()
{
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

ModalReleaseHook::~ModalReleaseHook()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    if (installedHook == this)
        installedHook = nullptr;
}

void ModalReleaseHook::mouseDown (const juce::MouseEvent& e)
{
    // Desktop listeners hear every press; only a blocked one arms the hook.
    auto* target = e.originalComponent;
    if (target == nullptr || ! target->isCurrentlyBlockedByAnotherModalComponent())
        return;
    armed = true;
    sourceIndex = e.source.getIndex();
    // Both components are held as SafePointers, which turn null if the component is deleted before
    // the release.
    pressed = target;
    modal = juce::Component::getCurrentlyModalComponent (0);
    startTimer (pollIntervalMs);
}

void ModalReleaseHook::timerCallback()
{
    pollRelease();
}

void ModalReleaseHook::pollRelease()
{
    if (! armed)
    {
        stopTimer();
        return;
    }
    auto* source = juce::Desktop::getInstance().getMouseSource (sourceIndex);
    if (source != nullptr && source->isDragging())
        return;

    // Disarmed before the handler is called, so a poll that runs during the handler cannot deliver
    // the same release twice.
    armed = false;
    stopTimer();
    auto* panel = modal.getComponent();
    if (panel == nullptr || juce::Component::getCurrentlyModalComponent (0) != panel)
        return;
    // The pressed component may have gone with the press; one that still exists must still be blocked.
    if (auto* c = pressed.getComponent(); c != nullptr && ! c->isCurrentlyBlockedByAnotherModalComponent())
        return;
    if (auto* target = dynamic_cast<ModalReleaseTarget*> (panel))
        target->mouseUpOutsideWhenModal();
}
