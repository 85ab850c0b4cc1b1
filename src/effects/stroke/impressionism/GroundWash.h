#pragma once

class SxImageAlphaByte;
class SxImageRgbaBytes;

// The thin lay-in a painter scrubs over the canvas before the strokes: a soft wash of the photo's local
// colour laid under the painting, so that the small gaps the strokes leave read as toned ground rather
// than as bare white canvas glinting through. The wash is the colour source averaged over cells of
// about 1/200 of its longer side and blended between cells.
namespace GroundWash
{
    constexpr int cellsAlongLongerSide = 200;

    /** Lays the wash under the premultiplied painting where the mask allows it (mask 255: full wash;
        nullptr: everywhere). The mask has the painting's size; the colour source any size. cells is the
        number of wash cells along the source's longer side (coarser washes below 200; at least 1). Rows
        run in parallel; the result does not depend on the thread count. */
    void layUnder (SxImageRgbaBytes& painted, const SxImageRgbaBytes& colourSource, const SxImageAlphaByte* mask,
                   int cells = cellsAlongLongerSide);
}
