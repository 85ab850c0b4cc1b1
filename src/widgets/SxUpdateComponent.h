#pragma once

// A control or container that shows settings fields it is bound to.
class SxUpdateComponent
{
public:
    virtual ~SxUpdateComponent() = default;

    /** Re-reads the bound fields and refreshes what is shown, without notifying anybody. */
    virtual void update() = 0;
};
