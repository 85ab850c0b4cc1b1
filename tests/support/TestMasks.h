#pragma once

#include "imaging/buffers/SxImageAlphaByte.h"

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

    // Sets every byte of the mask to the value.
    inline void fill (SxImageAlphaByte& mask, uint8_t value)
    {
        for (int y = 0; y < mask.getHeight(); ++y)
            std::fill (mask.getRow (y), mask.getRow (y) + mask.getWidth(), value);
    }
}
