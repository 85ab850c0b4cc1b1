#pragma once

#include "imaging/buffers/SxSmartPtr.h"

#include <array>
#include <cstdint>
#include <vector>

class Sprite;
class SpriteSheet;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class VelimoraEffect;
struct FloatGrid;
namespace StrokeChains { struct Inputs; struct Span; }

// The jittered dab grid of the Impressionism passes. The grid is laid on a layout of L.w x L.h (the
// painted image, or the working photo in full-resolution renders) and every kept dab is scaled by Q
// into the painted buffer (W x H). Each cell draws from the shared image generator in a fixed order;
// the caller seeds it and shuffles and jitters afterwards.
namespace ImpressionismGrid
{
    enum class Pass
    {
        main,            // opacity from the table, x extent x 0.99, angle through the hook
        underpainting,   // fill byte >= 200, no 0.99
        extraDetail,     // round(fill x detail / 255) >= 200, x extent x 0.99
        depth            // random opacity, fitted size as is, no angle hook, second option 1
    };

    struct Inputs
    {
        Pass pass = Pass::main;
        const SxImageRgbaBytes* colourSource = nullptr;   // packed A, R, G, B
        const SpriteSheet* sheet = nullptr;
        const FloatGrid* orientation = nullptr;           // radians; none reads angle 0
        const SxImageAlphaByte* fillMask = nullptr;       // not read by the depth pass
        const SxImageAlphaByte* detailMask = nullptr;     // the extra-detail pass only
        int bufferWidth = 0, bufferHeight = 0;            // W x H
        float layoutWidth = 0.0f, layoutHeight = 0.0f;    // L
        float qx = 1.0f, qy = 1.0f;                       // layout to buffer
        float ux = 1.0f, uy = 1.0f;                       // layout to colour source
        float baseSize = 0.0f;                            // D
        float density = 1.0f;
        float strength = 1.0f;                            // canvas-texture strength of every dab
        float variation = 0.0f;                           // mVariation
        float k0 = 1.0f, k1 = 1.0f;                       // size factors (not the depth pass)
        std::array<float, 256> opacityOfByte {};          // the main pass's opacity per mask byte
        VelimoraEffect* angleHook = nullptr;              // adjustStrokeAngle (not the depth pass)
        const StrokeChains::Inputs* chain = nullptr;      // main pass: chains instead of single dabs
        std::vector<StrokeChains::Span>* chains = nullptr;  // where chain mode records its chains
    };

    /** Cells per axis: max(1, trunc(L / minTip x density)); 0 x 0 for a minTip that is not positive
        or a count beyond any image. */
    struct Counts { int nx = 0, ny = 0; };
    Counts countsFor (const Inputs& in, float minTip) noexcept;

    /** Lays the (nx + 2) x (ny + 2) cells, rows outer, and appends the kept dabs. Nothing (and no draw)
        without tips, colour source, layout or a positive smallest tip. The list's capacity is raised
        to the cell count first. Outside chain mode every cell takes the same number of draws, so rows
        are laid in parallel: dabs, order and the generator after are those of one cell after another. */
    void appendCells (std::vector<Sprite*>& dabs, const Inputs& in);

    /** The orientation field's value at a layout point: (min(p, L - 1) x F) truncated, clamped into
        the field, negatives to 0; 0 without a field. */
    float fieldAngleAt (const Inputs& in, float x, float y) noexcept;

    /** The cell of a grid with the orientation field's size under a layout point (p x F truncated,
        clamped, negatives to 0). */
    void fieldCellAt (const Inputs& in, const FloatGrid& grid, float x, float y, int& cx, int& cy) noexcept;

    /** The fill-mask byte under a layout point (Q x p truncated, clamped into the buffer and the mask). */
    uint8_t fillByteAt (const Inputs& in, float x, float y) noexcept;

    /** The colour-source pixel under a layout point: (x U.x, y U.y) truncated, clamped, negatives to 0. */
    PackedColor sampleColour (const Inputs& in, float x, float y) noexcept;

    /** What one grid dab is made of, in layout coordinates. */
    struct DabValues
    {
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;   // centre and size
        float rotation = 0.0f, opacity = 0.0f;
        float firstOption = 0.0f, secondOption = 0.0f, thirdOption = 0.0f;
        int tip = 0;
        uint8_t fade1 = 0, fade2 = 0;                      // fade tips, 0..15
        PackedColor top = 0, bottom = 0, middle = 0;
    };

    /** A new dab with these values on the input's sheet, with its canvas strength, scaled by Q into
        the buffer. */
    Sprite* newDab (const Inputs& in, const DabValues& values);

    /** round(fill x detail / 255) with t = fill x detail + 128, (t + (t >> 8)) >> 8. */
    inline int roundedProduct (int fill, int detail) noexcept
    {
        const int t = fill * detail + 128;
        return (t + (t >> 8)) >> 8;
    }
}
