#pragma once

// GIMP's 16-bit samples (0..65535) and the plug-in record's deep samples (0..32768), both ways, rounded to
// the nearest value. A plug-in sample survives the round trip through GIMP unchanged.

#include <cstddef>
#include <cstdint>

namespace GimpSampleScale
{
    constexpr uint32_t gimpMaximum = 65535, pluginMaximum = 32768;

    // Shifts and adds only, so the loops vectorise without a 32-bit multiply.

    /** (value x 32768 + 32767) / 65535 without a division (exact for every value). */
    constexpr uint16_t toPlugin (uint16_t value)
    {
        const uint32_t scaled = ((uint32_t) value << 15) + gimpMaximum / 2;
        return (uint16_t) ((scaled + (scaled >> 16) + 1) >> 16);
    }

    /** Values above 32768 read as 32768. */
    constexpr uint16_t toGimp (uint16_t value)
    {
        const uint32_t v = value < pluginMaximum ? value : pluginMaximum;
        return (uint16_t) (((v << 16) - v + pluginMaximum / 2) >> 15);
    }

    inline void rowToPlugin (const uint16_t* from, uint16_t* to, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            to[i] = toPlugin (from[i]);
    }

    inline void rowToGimp (const uint16_t* from, uint16_t* to, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            to[i] = toGimp (from[i]);
    }
}
