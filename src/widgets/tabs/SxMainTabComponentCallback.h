#pragma once

class SxMainTabComponent;

// Told when one of the owner's panel pages becomes the shown page.
class SxMainTabComponentCallback
{
public:
    virtual ~SxMainTabComponentCallback() = default;

    virtual void tabPageSelected (SxMainTabComponent* page) { (void) page; }
};
