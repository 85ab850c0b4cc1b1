#pragma once

// A modal kit panel that wants to hear of a mouse release over a component it blocks (the release the
// framework itself drops). The kit's base component and its call-out implement it.
class ModalReleaseTarget
{
public:
    virtual ~ModalReleaseTarget() = default;

    /** Called once on the topmost modal component when a press it blocked has been released. */
    virtual void mouseUpOutsideWhenModal() = 0;
};
