#pragma once

#include <memory>

class SpriteSheet;

// The fade-texture sheet of the two-colour dab renderer: a 1000 x 1000 image of 16 cells of 250 x 250
// (cell c at column c mod 4, row c div 4), each an unnamed tip. A cell's red and alpha come from a
// colour image of colourGroup, its green from a grey image of greenGroup and its blue from one of
// blueGroup, picked with three draws of the shared image generator per cell (colour, green, blue:
// item trunc(next x count)). Without a blue group the blue draw and channel are left out. The image is
// left in red, green, blue, alpha order for upload.
namespace FadeSheet
{
    constexpr int cellSize = 250;
    constexpr int cellsPerSide = 4;
    constexpr int sheetSize = cellSize * cellsPerSide;

    /** nullptr when any of the groups has no image that loads; blueGroup may be nullptr. */
    std::unique_ptr<SpriteSheet> compose (const char* colourGroup, const char* greenGroup, const char* blueGroup);
}
