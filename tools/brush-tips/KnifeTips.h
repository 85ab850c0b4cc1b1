#pragma once

#include "TipNoise.h"

#include <vector>

// The marks of the knife styles, laid left to right. Planes as the touch atlases hold them: coverage
// 0..1, height in pixels, colour mix 0..1 (1 = the dab's first colour).
struct MarkPlanes
{
    int width = 0, height = 0;
    std::vector<float> coverage, relief, mix;
    MarkPlanes (int w, int h) : width (w), height (h), coverage ((size_t) w * (size_t) h), relief (coverage.size()), mix (coverage.size()) {}
    size_t at (int x, int y) const { return (size_t) y * (size_t) width + (size_t) x; }
};

// A palette-knife mark: a flat-pressed plane of one paint with crisp cut edges, a ridge piled up at the
// trailing edge where the blade stopped (turning up some of the second paint), and skips where the blade
// lifted off the canvas. The plane is level and even, so the light catches the ridge, not the middle.
MarkPlanes paintKnifeMark (int size, TipRandom& random);

// A flat-brush stroke: broad and rectangular with straight sides, bristle ridges running along it, the
// end breaking up into dry streaks.
MarkPlanes paintFlatStroke (int size, TipRandom& random);
