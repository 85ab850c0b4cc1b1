#pragma once

class SxComponent;

/** Told when a mouse release landed outside the modal kit component that holds it. */
class SxModelInputCallback
{
public:
    virtual ~SxModelInputCallback() = default;
    virtual void modalInputAttempted (SxComponent*) {}
};
