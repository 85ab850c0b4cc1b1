/*
 * Lays one pass of dabs on a jittered grid and appends the sprites to the caller's list. After the
 * inputs are checked and the cells counted, each cell turns a fixed number of random draws into a
 * place, size, tip, opacity, angle and colours, and newDab makes a sprite of the cells that are
 * kept. When chain inputs are given, each cell is handed to StrokeChains instead, in order. Places
 * and sizes are in layout units; the ratios qx and qy take them to buffer pixels for mask reads
 * and finished sprites. The caller seeds the shared generator first, and it ends where a
 * cell-by-cell run would leave it.
 */
#include "effects/stroke/impressionism/ImpressionismGrid.h"

#include "effects/stroke/impressionism/StrokeChains.h"

#include "effects/stroke/StrokeGrid.h"
#include "effects/stroke/VelimoraEffect.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/fields/FloatGrid.h"
#include "imaging/geometry/SxGeometry.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/random/ImageRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
    using ImpressionismGrid::Inputs;
    using ImpressionismGrid::Pass;

    constexpr double halfPi = 1.57079632679489661923;
    // Per-axis counts beyond this come from damaged sizes; such grids make nothing.
    constexpr float largestCount = 1.0e6f;
    // Larger grids are not reserved up front; they still run in order.
    constexpr size_t largestReservedGrid = (size_t) 1 << 25;

    int clampIndex (float v, int size) noexcept
    {
        // Catches NaN as well as zero and negative values. The size has to be at least 1, since 0
        // would give an index of -1 further down.
        if (! (v > 0.0f))
            return 0;
        // Capped before the cast, because converting a float beyond the int range is undefined.
        return std::min ((int) std::min (v, 2.0e9f), size - 1);
    }

    uint8_t maskByte (const SxImageAlphaByte& mask, int x, int y) noexcept
    {
        // A mask smaller than the buffer repeats its last column and row. There is no lower clamp,
        // so the indices must not be negative; clampIndex sees to that.
        return mask.at (std::min (x, mask.getWidth() - 1), std::min (y, mask.getHeight() - 1));
    }

    // The field value at a layout point: (min(p, L - 1) x F) truncated, clamped into the field.
    struct FieldReader
    {
        const FloatGrid* field = nullptr;
        float fx = 0.0f, fy = 0.0f, lastX = 0.0f, lastY = 0.0f;

        FieldReader (const Inputs& in) : field (in.orientation != nullptr && ! in.orientation->isEmpty() ? in.orientation : nullptr)
        {
            if (field == nullptr)
                return;
            // Divides by the layout size, so the layout has to be positive before a reader is made
            // from a field.
            fx = (float) field->width / in.layoutWidth;
            fy = (float) field->height / in.layoutHeight;
            lastX = in.layoutWidth - 1.0f;
            lastY = in.layoutHeight - 1.0f;
        }

        float at (float x, float y) const noexcept
        {
            if (field == nullptr)
                return 0.0f;
            // With a 1000-wide layout and a 100-wide field, x = 455 reads column 45, and x = 1200
            // is first held to 999 and reads column 99.
            const int cx = clampIndex (std::min (x, lastX) * fx, (int) field->width);
            const int cy = clampIndex (std::min (y, lastY) * fy, field->height);
            return field->at (cx, cy);
        }
    };

    bool canPaint (const Inputs& in)
    {
        // The laying code uses the sheet, source and fill mask and divides by the layout without
        // testing again, so this check has to come first. The depth pass alone may go without a
        // fill mask.
        return in.sheet != nullptr && in.sheet->getNumTips() > 0 && in.colourSource != nullptr
            && ! in.colourSource->isEmpty() && in.bufferWidth > 0 && in.bufferHeight > 0
            && in.layoutWidth > 0.0f && in.layoutHeight > 0.0f
            && (in.pass == Pass::depth || (in.fillMask != nullptr && ! in.fillMask->isEmpty()))
            && std::isfinite (in.baseSize) && in.baseSize > 0.0f;
    }

    int cellCount (float layout, float minTip, float density)
    {
        // A 1024-wide layout with a smallest tip of 20 and density 1.5 gives 76.8, so 76 cells.
        // NaN or less than one cell counts as 1, while 0 is kept to mean that the grid is refused.
        const float f = layout / minTip * density;
        if (std::isnan (f) || f < 1.0f)
            return 1;
        return f > largestCount ? 0 : (int) f;
    }
}

float ImpressionismGrid::fieldAngleAt (const Inputs& in, float x, float y) noexcept
{
    return FieldReader (in).at (x, y);
}

void ImpressionismGrid::fieldCellAt (const Inputs& in, const FloatGrid& grid, float x, float y, int& cx, int& cy) noexcept
{
    // Does not hold the point to the last layout unit first as FieldReader does. On a 100-wide
    // layout with a 1000-wide grid, x = 99.6 reads cell 996 here, where the reader would give 990.
    cx = clampIndex (x * ((float) grid.width / in.layoutWidth), (int) grid.width);
    cy = clampIndex (y * ((float) grid.height / in.layoutHeight), grid.height);
}

uint8_t ImpressionismGrid::fillByteAt (const Inputs& in, float x, float y) noexcept
{
    // The fill mask is used without a null test, so the caller must have one.
    return maskByte (*in.fillMask, clampIndex (in.qx * x, in.bufferWidth), clampIndex (in.qy * y, in.bufferHeight));
}

Sprite* ImpressionismGrid::newDab (const Inputs& in, const DabValues& values)
{
    // The sprite is handed over as a raw pointer; whoever holds the list has to free it.
    auto* dab = new Sprite3Color();
    dab->fadeTip1 = values.fade1;
    dab->fadeTip2 = values.fade2;
    dab->setCanvasStrength (in.strength);
    dab->setTip (*in.sheet, values.tip);
    dab->setSize (values.w, values.h);
    // The sprite's position is its corner, while the values carry its centre.
    dab->setPosition (values.x - values.w / 2.0f, values.y - values.h / 2.0f);
    dab->setRotation (values.rotation);
    dab->setOpacity (values.opacity);
    dab->setOptions (values.firstOption, values.secondOption, values.thirdOption);
    dab->setColors (values.top, values.bottom, values.middle);
    if (in.qx != 1.0f || in.qy != 1.0f)
    {
        // Scaling corner and size alike keeps the centre in step: a 20-wide dab centred on 100 has
        // its corner at 90, and with qx = 2 gets corner 180 and width 40, centred on 200.
        dab->position.x *= in.qx;
        dab->position.y *= in.qy;
        dab->size.x *= in.qx;
        dab->size.y *= in.qy;
    }
    return dab;
}

PackedColor ImpressionismGrid::sampleColour (const Inputs& in, float x, float y) noexcept
{
    const auto& source = *in.colourSource;
    // Takes the nearest pixel without blending. Points outside the layout, common for border dabs,
    // read the edge pixel.
    return source.getPixel (clampIndex (x * in.ux, source.getWidth()), clampIndex (y * in.uy, source.getHeight()));
}

ImpressionismGrid::Counts ImpressionismGrid::countsFor (const Inputs& in, float minTip) noexcept
{
    // A smallest tip of 0 would divide by zero.
    if (! (minTip > 0.0f) || ! std::isfinite (minTip))
        return {};
    Counts c { cellCount (in.layoutWidth, minTip, in.density), cellCount (in.layoutHeight, minTip, in.density) };
    // One refused axis refuses the whole grid.
    if (c.nx == 0 || c.ny == 0)
        return {};
    return c;
}

void ImpressionismGrid::appendCells (std::vector<Sprite*>& dabs, const Inputs& in)
{
    if (! canPaint (in))
        return;
    const auto& sheet = *in.sheet;
    const int tipCount = sheet.getNumTips();
    const float d = in.baseSize;
    const auto counts = countsFor (in, sheet.getSmallestTipSize ({ d, d }));
    if (counts.nx == 0)
        return;

    // Centres start at 0, so column nx falls on the far edge and nx + 1 one cell beyond, which
    // lets jittered dabs cover the border. The casts come before the product, which could overflow
    // an int.
    const size_t cells = (size_t) (counts.nx + 2) * (size_t) (counts.ny + 2);
    if (cells <= largestReservedGrid && dabs.capacity() < cells)
        dabs.reserve (cells);

    const float cellW = in.layoutWidth / (float) counts.nx;
    const float cellH = in.layoutHeight / (float) counts.ny;
    const float v = in.variation;
    const bool depth = in.pass == Pass::depth;
    const float xShrink = in.pass == Pass::main || in.pass == Pass::extraDetail ? 0.99f : 1.0f;
    const float k0 = depth ? 1.0f : in.k0, k1 = depth ? 1.0f : in.k1;
    const FieldReader field (in);
    const int columns = counts.nx + 2, rows = counts.ny + 2;

    // The cell's extent and jittered centre from its first three draws.
    const auto place = [&] (int i, int j, float r1, float r2, float r3, float& extent)
    {
        // With variation 0 the extent is exactly d; with 1 it runs from 0.25 d to 1.5 d. At
        // variation 0.5 and r1 = 0.5 it is 0.9375 d.
        extent = ((1.25f * r1 + 0.25f) * v + (1.0f - v)) * d;
        const float cx = std::trunc ((float) i * cellW), cy = std::trunc ((float) j * cellH);
        // The centre moves by up to half the extent either way, even at variation 0. From cx = 134
        // with extent 20 and r2 = 0.75 it lands on 139.
        return SxVertex (std::trunc (cx + (extent * r2 - extent / 2.0f)), std::trunc (cy + (extent * r3 - extent / 2.0f)));
    };

    if (in.chain != nullptr && in.chains != nullptr)
    {
        // A chain takes as many draws as it has links: cells in order from the shared generator.
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i)
            {
                const float r1 = nextImageRandom(), r2 = nextImageRandom(), r3 = nextImageRandom();
                if (depth)
                    nextImageRandom();
                float extent = 0.0f;
                const SxVertex p = place (i, j, r1, r2, r3, extent);
                StrokeChains::CellDraws draws;
                // One statement per draw fixes the order, on which a repeatable painting depends.
                draws.fade1 = nextImageRandom();
                draws.fade2 = nextImageRandom();
                draws.tip = nextImageRandom();
                draws.option = 0.8f * nextImageRandom() + 0.2f;
                StrokeChains::appendChain (dabs, *in.chains, in, *in.chain, i, j, p, extent, draws);
            }
        return;
    }

    // One cell from its draws, in their order: whether it keeps a dab, and that dab.
    const auto layCell = [&] (int i, int j, juce::Random& random, DabValues& dab) -> bool
    {
        // Each cell must take the same number of draws whether or not it keeps a dab, so nothing
        // may return before r4 is drawn below. A new draw also has to be added to drawsPerCell.
        const float r1 = random.nextFloat(), r2 = random.nextFloat(), r3 = random.nextFloat();
        const float r4depth = depth ? random.nextFloat() : 0.0f;
        float extent = 0.0f;
        const SxVertex p = place (i, j, r1, r2, r3, extent);
        const int fade1 = (int) (16.0f * random.nextFloat());
        const int fade2 = (int) (16.0f * random.nextFloat());
        // The minimum guards against the product rounding up to tipCount.
        const int tip = std::min (tipCount - 1, (int) (random.nextFloat() * (float) tipCount));

        const int bx = clampIndex (in.qx * p.x, in.bufferWidth);
        const int by = clampIndex (in.qy * p.y, in.bufferHeight);
        float opacity = 0.0f;
        switch (in.pass)
        {
            case Pass::main:
                opacity = in.opacityOfByte[maskByte (*in.fillMask, bx, by)];
                break;
            case Pass::underpainting:
                opacity = maskByte (*in.fillMask, bx, by) >= 200 ? 1.0f : 0.0f;
                break;
            case Pass::extraDetail:
                // Both masks have to be high together, as their product is held to the threshold
                // of 200; without a detail mask no dab is kept.
                opacity = in.detailMask != nullptr && ! in.detailMask->isEmpty()
                               && roundedProduct (maskByte (*in.fillMask, bx, by), maskByte (*in.detailMask, bx, by)) >= 200
                            ? 1.0f : 0.0f;
                break;
            case Pass::depth:
                break;
        }
        const float r4 = random.nextFloat();
        // Runs from 0.3 x 0.25 = 0.075 to just under 0.6 x 0.5 = 0.3, so the opacity test below
        // never drops a depth dab.
        if (depth)
            opacity = (0.3f * r4 + 0.3f) * (0.25f * r4depth + 0.25f);
        // The negated form also drops a NaN that an opacity hook may have put in the table.
        if (! (opacity > 0.01f))
            return false;
        const SxVertex fitted = sheet.fitTipSize (tip, { extent, extent });
        const float w = fitted.x * k0 * xShrink, h = fitted.y * k1;
        if (! (w >= 1.0f && h >= 1.0f))
            return false;

        const float angle = field.at (p.x, p.y);
        // The hook is called from the worker threads, so an override must not change shared state.
        // The quarter turn is added in double and rounded once.
        const float rotation = (float) ((double) (in.angleHook != nullptr ? in.angleHook->adjustStrokeAngle (angle) : angle) + halfPi);
        // The outer colours are read a quarter of the height from the centre, 10 units each way
        // for h = 40, and turned with the dab so that they follow the stroke.
        SxVertex top (p.x, p.y - 0.25f * h), bottom (p.x, p.y + 0.25f * h);
        rotatePointAbout (top, p, rotation);
        rotatePointAbout (bottom, p, rotation);
        const PackedColor middle = sampleColour (in, p.x, p.y);
        dab = { p.x, p.y, w, h, rotation, opacity, StrokeGrid::luminanceOf (middle), depth ? 1.0f : 0.2f + 0.8f * r4, 0.0f,
                tip, (uint8_t) fade1, (uint8_t) fade2, sampleColour (in, top.x, top.y), sampleColour (in, bottom.x, bottom.y), middle };
        return true;
    };

    // Every cell takes the same number of draws, so each run of rows starts from its own place in the
    // shared sequence and the runs are joined in row order: the same dabs, in the same order, and the
    // same generator state after, as one cell after another. The runs' room is reserved here and the
    // sprites are made here, in order, so they come from this thread's heap as they always did; blocks
    // of rows bound that room.
    const int64_t drawsPerCell = depth ? 8 : 7;
    auto& shared = getImageRandom();
    const int64_t first = (int64_t) shared.getSeed();
    const int rowsPerJob = rowsForPixels (columns, 1 << 13);
    // Limits a block to about 262144 cells. Jobs of 100 rows by 80 columns give 32 jobs, or 3200
    // rows, per block; very wide rows still get one job.
    const int jobsPerBlock = std::max (1, (1 << 18) / std::max (1, rowsPerJob * columns));
    const int rowsPerBlock = jobsPerBlock * rowsPerJob;
    std::vector<std::vector<DabValues>> kept ((size_t) std::min (jobsPerBlock, (rows + rowsPerJob - 1) / rowsPerJob));
    for (auto& run : kept)
        run.reserve ((size_t) rowsPerJob * (size_t) columns);
    for (int blockStart = 0; blockStart < rows; blockStart += rowsPerBlock)
    {
        for (auto& run : kept)
            run.clear();
        parallelForRows (std::min (rowsPerBlock, rows - blockStart), rowsPerJob, [&] (int firstRow, int endRow)
        {
            const int startRow = blockStart + firstRow;
            // Each run jumps ahead to its first row's place in the sequence: row 10 of an
            // 80-column grid with 7 draws per cell starts 5600 draws in.
            juce::Random random (imageRandomSeedAfter (first, (int64_t) startRow * columns * drawsPerCell));
            DabValues dab;
            for (int j = startRow; j < blockStart + endRow; ++j)
            {
                // The run follows from the row number, so ranges cut at multiples of rowsPerJob
                // never write to the same vector.
                auto& out = kept[(size_t) ((j - blockStart) / rowsPerJob)];
                for (int i = 0; i < columns; ++i)
                    if (layCell (i, j, random, dab))
                        out.push_back (dab);
            }
        });
        for (const auto& run : kept)
            for (const auto& values : run)
                dabs.push_back (newDab (in, values));
    }
    // The workers used generators of their own, so the shared one is moved past all the cells'
    // draws here; otherwise later draws would repeat the ones used for the dabs.
    shared.setSeed ((juce::int64) imageRandomSeedAfter (first, (int64_t) rows * columns * drawsPerCell));
}
