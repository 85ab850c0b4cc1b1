#pragma once

#include "imaging/buffers/SxImageAlphaByte.h"

class SpriteSheet;
struct FloatGrid;
struct VelimoraSettings;

// The bristle relief of a brush-stroke layer: a second, coarser grid of grey depth dabs from a relief
// atlas, drawn on their own, averaged to a height image and embossed by the render's fixed light into a
// shade map (127 = neutral) that the composite lays over the painting.
namespace BristleRelief
{
    // One row of the relief atlas table: the atlas image and index in "Brushes_02" and the grid's
    // density, size and shade factors.
    struct Atlas
    {
        const char* image;
        const char* index;
        float density, size, shade;
    };

    // The row for a brush style; nullptr for styles outside 0..10.
    const Atlas* atlasFor (int brushStyle) noexcept;

    struct Inputs
    {
        int width = 0, height = 0;          // the painted image
        float scale = 1.0f;                 // the render's scale
        bool preview = false;               // reduced atlas, 0.65 x the density
        const FloatGrid* orientation = nullptr;
    };

    // The relief shade map of width x height. The caller has seeded the shared image generator and
    // holds renderLock. A style without a relief atlas, or an atlas without tips, gives a flat map.
    SxRef<SxImageAlphaByte> build (const Inputs& in, const VelimoraSettings& settings);

    // The grid of one relief: dab size d in document pixels (the grid counts are
    // trunc(density x W / t x 1.65) + 2 with t the smallest tip fitted to d, times 0.65 in previews)
    // and the shading strength.
    struct Grid
    {
        float dabSize = 0.0f;
        float density = 1.0f;
        float strength = 1.0f;
    };

    // The relief shade map from a grid of grey dabs of the given sheet (used alone); flat without tips.
    // The caller has seeded the shared image generator and holds renderLock.
    SxRef<SxImageAlphaByte> buildWithSheet (const Inputs& in, const VelimoraSettings& settings, SpriteSheet& sheet,
                                            const Grid& grid);

    // A map of width x height holding 127 everywhere.
    SxRef<SxImageAlphaByte> flatMap (int width, int height);
}
