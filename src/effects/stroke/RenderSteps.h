#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/geometry/SxGeometry.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <utility>

// Small rules the brush-stroke renders share.
namespace RenderSteps
{
    /** round(seed), halves away from zero; 0 for a seed that is not finite. */
    inline int roundedSeed (float seed) noexcept
    {
        return std::isfinite (seed) ? (int) std::lround (std::clamp (seed, -2.0e9f, 2.0e9f)) : 0;
    }

    /** Both images exist and have one size. */
    inline bool sameSize (const SxSmartPtr* a, const SxSmartPtr* b) noexcept
    {
        return a != nullptr && b != nullptr && a->getWidth() == b->getWidth() && a->getHeight() == b->getHeight();
    }

    /** Every pixel of the image, as an inclusive box. */
    inline SxBox wholeOf (const SxSmartPtr& image)
    {
        return { 0.0f, 0.0f, (float) image.getWidth() - 1.0f, (float) image.getHeight() - 1.0f };
    }

    /** Seconds since the last lap (or the start), for a render's timings. */
    struct Laps
    {
        double last = juce::Time::getMillisecondCounterHiRes();
        double next()
        {
            const double now = juce::Time::getMillisecondCounterHiRes();
            return (now - std::exchange (last, now)) / 1000.0;
        }
    };
}
