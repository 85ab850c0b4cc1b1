/*
 * Walks two indices over a fixed vector of snapshots, shifting the slots down by one only when the
 * last is already in use.
 */
#include "app/undo/SxUndo.h"

SxUndo::SxUndo() : slots ((size_t) slotCount)
{
}

SxUndo::~SxUndo() = default;

void SxUndo::restart()
{
    slots.assign ((size_t) slotCount, SxPropertySet());
    position = -1;
    top = -1;
}

void SxUndo::push (const SxPropertySet& snapshot)
{
    const bool full = position == slotCount - 1;
    ++position;
    if (full)
    {
        position = slotCount - 1;
        // A push at position 4 copies slots 1 to 4 into 0 to 3 in ascending order, so each is read
        // before it is overwritten.
        for (int i = 0; i < slotCount - 1; ++i)
            slots[(size_t) i] = slots[(size_t) i + 1];
    }
    top = position;
    slots[(size_t) position] = snapshot;
}

const SxPropertySet* SxUndo::stepBack()
{
    if (position < 1)
    {
        position = 0;
        return nullptr;
    }
    --position;
    return &slots[(size_t) position];
}

const SxPropertySet* SxUndo::stepForward()
{
    if (position < top)
    {
        ++position;
        return &slots[(size_t) position];
    }
    position = top;
    return nullptr;
}
