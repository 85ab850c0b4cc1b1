#pragma once

#include "imaging/buffers/SxSmartPtr.h"

#include <vector>

// The one listener of a colour history (the colour-history picker).
class ColorHistoryChangedCallback
{
public:
    virtual ~ColorHistoryChangedCallback() = default;

    /** The list after a change: edit is true after add, remove and reset, false after a record was read. */
    virtual void colorHistoryChanged (std::vector<PackedColor> colors, bool edit) = 0;
};
