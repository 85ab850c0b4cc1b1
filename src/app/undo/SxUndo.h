#pragma once

#include "imaging/storage/SxPropertySet.h"

#include <vector>

/**
    The document's undo history: five snapshot slots (slot 0 the oldest), the position of the snapshot
    that matches the document and the top, the newest snapshot redo may reach (both -1 while empty).
    A push after undos cuts redo off: newer snapshots stay in their slots above the top, unreachable.
    Snapshots are copied in and out by value. Message thread only; never written to disk.
*/
class SxUndo
{
public:
    static constexpr int slotCount = 5;

    /** Five empty slots, position and top -1. */
    SxUndo();
    virtual ~SxUndo();

    /** Empties every slot, position and top -1 (a photo or project was opened). */
    void restart();

    /** Stores a copy as the newest snapshot; a full history drops its oldest. */
    void push (const SxPropertySet& snapshot);

    /** One step back: the snapshot to apply, or nullptr at the oldest (the position then becomes 0,
        also from an empty history). */
    const SxPropertySet* stepBack();
    /** One step forward: the snapshot to apply, or nullptr at the top (the position becomes the top). */
    const SxPropertySet* stepForward();

    int getPosition() const noexcept { return position; }
    int getTop() const noexcept { return top; }
    const SxPropertySet& getSlot (int index) const { return slots[(size_t) index]; }

private:
    std::vector<SxPropertySet> slots;
    int position = -1;
    int top = -1;
};
