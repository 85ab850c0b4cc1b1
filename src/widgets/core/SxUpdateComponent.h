#pragma once

/** A kit control bound to settings fields: update re-reads them and refreshes what it shows, without
    notifying anybody. Containers forward update to the kit children they hold. */
class SxUpdateComponent
{
public:
    virtual ~SxUpdateComponent() = default;
    virtual void update() = 0;
};
