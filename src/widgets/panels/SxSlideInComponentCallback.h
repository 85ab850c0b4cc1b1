#pragma once

class SxSlideInComponent;

// The owner of a slide-in panel: told how it closed, just before it leaves the modal state.
class SxSlideInComponentCallback
{
public:
    virtual ~SxSlideInComponentCallback() = default;

    /** The panel's button was pressed. */
    virtual void slideInClosed (SxSlideInComponent* panel) = 0;
    /** The panel was closed by a click released outside it. */
    virtual void slideInDismissed (SxSlideInComponent* panel) { (void) panel; }
};
