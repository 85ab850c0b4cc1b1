#pragma once

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/geometry/SxBezierCurve.h"

#include <algorithm>
#include <memory>
#include <random>

namespace TestMasks
{
    // A w x h mask of seeded noise: every byte uniform in 0..255, or with blocky only 0 and 255 (one
    // pixel in four set).
    inline std::unique_ptr<SxImageAlphaByte> randomMask (int w, int h, unsigned seed, bool blocky = false)
    {
        auto m = std::make_unique<SxImageAlphaByte> (w, h);
        std::mt19937 rng (seed);
        for (size_t i = 0; i < m->getPixelCount(); ++i)
            m->getData()[i] = (uint8_t) (blocky ? ((rng() % 4 == 0) ? 255 : 0) : rng() & 255);
        return m;
    }

    // A closed rectangle from (x0, y0) to (x1, y1) with sharp corners: an area to keep (positive) or a hole.
    inline SxBezierCurve rectangleCurve (float x0, float y0, float x1, float y1, bool positive = true)
    {
        SxBezierCurve curve;
        curve.closed = true;
        curve.positivePath = positive;
        for (const SxVertex v : { SxVertex (x0, y0), SxVertex (x1, y0), SxVertex (x1, y1), SxVertex (x0, y1) })
            curve.segments.push_back ({ v, v, v });
        return curve;
    }

    // Sets every byte of the mask to the value.
    inline void fill (SxImageAlphaByte& mask, uint8_t value)
    {
        for (int y = 0; y < mask.getHeight(); ++y)
            std::fill (mask.getRow (y), mask.getRow (y) + mask.getWidth(), value);
    }
}
