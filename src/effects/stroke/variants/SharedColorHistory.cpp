/*
 * Creates one process-wide colour history on first use and fills it before the first caller
 * receives it.
 */
#include "effects/stroke/variants/SharedColorHistory.h"

#include "widgets/colour/ColorHistory.h"

ColorHistory& getSharedColorHistory()
{
    static ColorHistory history;
    static const bool loaded = []
    {
        history.setName ("VelimoraStudio Color History");
        history.load();
        return true;
    }();
    (void) loaded;
    return history;
}
