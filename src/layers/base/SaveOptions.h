#pragma once

// Flags passed to every layer's saveSettings and loadSettings. The base layer only passes them on.
struct SaveOptions
{
    /** The settings go into an undo snapshot (the stack record keeps them as nested sets). */
    bool forUndo = false;
    /** Reserved; no writer sets it. */
    bool reserved = false;
    /** Set by Layer::copyFrom. */
    bool forCopy = false;
    /** Set by the preset writer. */
    bool forPreset = false;
};
