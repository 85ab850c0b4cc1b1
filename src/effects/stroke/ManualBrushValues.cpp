/*
 * Holds the values in one function-local static; resetting assigns over it, so references stay
 * valid.
 */
#include "effects/stroke/ManualBrushValues.h"

ManualBrushValues& ManualBrushValues::shared() noexcept
{
    static ManualBrushValues values;
    return values;
}

void ManualBrushValues::resetShared() noexcept
{
    shared() = ManualBrushValues();
}
