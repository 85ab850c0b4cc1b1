#pragma once

#include <cstdint>
#include <vector>

// Paints one brush tip as a real brush would lay it: the stroke runs left to right, the brush touches
// down loaded on the left and runs dry towards the right; bristles leave streaks and grooves, clumps
// of bristles wander together, the edges are ragged. The result is two planes: coverage (the tip's
// alpha) and height (the grey the renderers read as relief).
// dab: a short loaded dab, rounded where it lands and where it lifts off.
enum class TipShape { round, flat, filbert, fan, knife, dab };

struct TipRecipe
{
    TipShape shape = TipShape::flat;
    int width = 256;
    int height = 96;
    uint32_t seed = 1;
    float load = 0.9f;       // paint on the brush: 0 dry, 1 fully loaded
    float dryness = 0.5f;    // how far from the end the bristles start to run dry and break up
    float bend = 0.0f;       // curvature of the stroke, in half heights at its middle
};

struct TipPlanes
{
    int width = 0;
    int height = 0;
    std::vector<float> coverage;   // 0..1
    std::vector<float> relief;     // 0..1
};

TipPlanes paintTip (const TipRecipe& recipe);
