/*
 * Turns a photo into lists of textured dabs laid on a jittered grid. Both passes follow the same
 * path: check the inputs, seed the shared generator, size the grid from the smallest fitted tip,
 * build a dab per cell with its angle from the orientation field and its colours from the colour
 * source, then shuffle what was added. The main pass is limited by the fill mask, the detail pass
 * by a mask drawn from ellipses. The same seed repeats a result only while the number and order of
 * random draws stay the same.
 */
#include "effects/stroke/StrokeGrid.h"

#include "effects/stroke/VelimoraEffect.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/random/ImageRandom.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
    constexpr float halfPi = 1.57079632679489661923f;
    // Grids larger than this are not reserved up front (damaged sizes); they still run in order.
    constexpr size_t largestReservedGrid = (size_t) 1 << 24;

    float fieldAngle (const StrokeGrid::Inputs& in, float x, float y)
    {
        return in.orientation != nullptr ? lookupFieldAt (*in.orientation, x, y, in.width, in.height) : 0.0f;
    }

    // Jittered centres can fall outside the image; they read the nearest edge pixel.
    uint8_t maskAt (const SxImageAlphaByte& mask, int x, int y)
    {
        x = std::clamp (x, 0, mask.getWidth() - 1);
        y = std::clamp (y, 0, mask.getHeight() - 1);
        return mask.at (x, y);
    }

    int roundedSeed (float seed)
    {
        // The limits keep the result inside an int with room for the 100 that the detail pass
        // adds.
        return std::isfinite (seed) ? (int) std::lround (std::clamp (seed, -2.0e9f, 2.0e9f)) : 0;
    }

    // Colours 1 and 2 from the points at offset above and below the centre along the dab, turned with it
    // (the arithmetic of rotatePointAbout, with one sine and cosine for both points).
    void setEndColours (Sprite& dab, const StrokeGrid::Inputs& in, const SxVertex& centre, float offset,
                        PackedColor& c1, PackedColor& c2)
    {
        // Reads the dab's rotation, so that must be set first. For a quarter turn and an offset of
        // 10, colour 1 is taken 10 pixels to the right of the centre and colour 2 10 pixels to the
        // left.
        const float c = std::cos (dab.rotation), s = std::sin (dab.rotation);
        auto turned = [&] (float y)
        {
            const float dx = centre.x - centre.x, dy = y - centre.y;
            return SxVertex (centre.x + (dx * c - dy * s), centre.y + (dx * s + dy * c));
        };
        const SxVertex top = turned (centre.y - offset), bottom = turned (centre.y + offset);
        c1 = StrokeGrid::colourAt (in, top.x, top.y);
        c2 = StrokeGrid::colourAt (in, bottom.x, bottom.y);
    }

    struct GridSize
    {
        int columns = 0, rows = 0;
        float cellWidth = 0.0f, cellHeight = 0.0f;
        bool isEmpty() const noexcept { return columns < 1 || rows < 1; }
    };

    // trunc(k x W / t) + 2 columns and rows likewise (the trailing 2 is part of the look).
    GridSize gridFor (const StrokeGrid::Inputs& in, float k, float t)
    {
        GridSize g;
        // A factor of 1.5, width 1000 and tip 50 give 30 + 2 = 32 columns, each 31.25 wide. The
        // counts stay in double until checked, so NaN or a count above a million yields an empty
        // grid instead of a bad int conversion.
        const double columns = std::trunc ((double) (k * (float) in.width / t)) + 2.0;
        const double rows = std::trunc ((double) (k * (float) in.height / t)) + 2.0;
        if (! (columns >= 1.0 && rows >= 1.0) || columns > 1.0e6 || rows > 1.0e6)
            return g;
        g.columns = (int) columns;
        g.rows = (int) rows;
        g.cellWidth = (float) in.width / (float) g.columns;
        g.cellHeight = (float) in.height / (float) g.rows;
        return g;
    }

    bool canPaint (const StrokeGrid::Inputs& in)
    {
        return in.sheet != nullptr && in.sheet->getNumTips() > 0 && in.colourSource != nullptr
            && ! in.colourSource->isEmpty() && in.width > 0 && in.height > 0;
    }

    // Takes one draw: with 5 tips, 0.62 gives tip 3. The minimum guards the top end of the range,
    // and the list must not be empty.
    int drawTip (int tipCount)
    {
        return std::min (tipCount - 1, (int) (nextImageRandom() * (float) tipCount));
    }
}

PackedColor StrokeGrid::colourAt (const Inputs& in, float x, float y) noexcept
{
    const auto& source = *in.colourSource;
    // Maps document pixels to the colour source with the width ratio on both axes, so the two
    // images should share their proportions. With a source half as wide, x = 1000 reads column
    // 500. Both passes check through canPaint that the source exists and has pixels.
    const float colourScale = (float) source.getWidth() / (float) in.width;
    const float sx = std::min (std::max (x * colourScale, 0.0f), (float) (source.getWidth() - 1));
    const float sy = std::min (std::max (y * colourScale, 0.0f), (float) (source.getHeight() - 1));
    // The comparisons also send NaN to pixel 0, as it passes through the limits above unchanged.
    return source.getPixel (sx > 0.0f ? (int) sx : 0, sy > 0.0f ? (int) sy : 0);
}

float StrokeGrid::luminanceOf (PackedColor p) noexcept
{
    // Red sits in the second-lowest byte, then green and blue. The weights add up to 1, so white
    // gives 1 and pure red about 0.49.
    const double r = (double) ((p >> 8) & 0xff), g = (double) ((p >> 16) & 0xff), b = (double) ((p >> 24) & 0xff);
    const double l = std::sqrt (0.241 * r * r + 0.691 * g * g + 0.068 * b * b) / 255.0;
    return (float) std::clamp (l, 0.0, 1.0);
}

// Swaps each new dab with one drawn from the whole new range, using one draw per dab; dabs before
// first keep their places. Drawing from the remaining range instead would change the picture for a
// given seed.
void StrokeGrid::shuffle (std::vector<Sprite*>& dabs, size_t first)
{
    const size_t n = dabs.size() - first;
    for (size_t i = 0; i < n; ++i)
    {
        const size_t j = std::min (n - 1, (size_t) (nextImageRandom() * (float) n));
        std::swap (dabs[first + i], dabs[first + j]);
    }
}

void StrokeGrid::appendMainPass (std::vector<Sprite*>& dabs, const Inputs& in, const SxImageAlphaByte& fillMask,
                                 const VelimoraSettings& settings, float u, VelimoraEffect& effect)
{
    if (! canPaint (in) || fillMask.isEmpty() || ! (u > 0.0f) || ! std::isfinite (u))
        return;
    const auto& sheet = *in.sheet;
    const int tipCount = sheet.getNumTips();
    // A tip fitted to almost nothing would make the grid explode.
    const float t = std::max (1.0f, sheet.getSmallestTipSize ({ u, u }));

    // Restarts the sequence for this pass, so earlier users of the generator do not affect it. It
    // has to come before the first draw.
    seedImageRandom (roundedSeed (settings.seed));
    const float k = 0.25f * in.bristleFactor + 1.2f;
    const auto grid = gridFor (in, k * in.densityFactor, t);
    if (grid.isEmpty())
        return;

    const size_t first = dabs.size();
    const size_t cells = (size_t) grid.columns * (size_t) grid.rows;
    if (cells <= largestReservedGrid)
        dabs.reserve (first + cells);

    for (int i = 0; i < grid.rows; ++i)
    {
        for (int j = 0; j < grid.columns; ++j)
        {
            // Each cell takes its seven draws in this fixed order, whatever the mask holds.
            // Moving, adding or skipping one would change all later dabs.
            const float r1 = nextImageRandom();
            const float r2 = nextImageRandom();
            auto dab = std::make_unique<Sprite3Color>();
            dab->fadeTip1 = (int) (16.0f * nextImageRandom());
            dab->fadeTip2 = (int) (16.0f * nextImageRandom());
            dab->setCanvasStrength ((0.75f * nextImageRandom() + 0.15f) * in.bristleFactor);
            const int tip = drawTip (tipCount);
            const SxVertex fitted = sheet.fitTipSize (tip, { u, u });
            // Dabs only grow for positive variation: at 1 the factor runs from 1 to 1.2, the same
            // on both axes.
            const float s = 1.0f + nextImageRandom() * 0.2f * settings.mVariation;
            dab->setTip (sheet, tip);
            dab->setSize (fitted.x * s, fitted.y * s);

            // Jitter reaches half a dab size either way from the cell's corner. Column 3 with
            // cells 31.25 wide, u = 40 and r1 = 0.75 gives 93 + 10 = 103.
            const float px = std::trunc (std::trunc ((float) j * grid.cellWidth) + (r1 - 0.5f) * u);
            const float py = std::trunc (std::trunc ((float) i * grid.cellHeight) + (r2 - 0.5f) * u);
            const SxVertex centre (px, py);
            dab->setPosition (px - dab->size.x * 0.5f, py - dab->size.y * 0.5f);
            // A hard threshold: the mask decides whether the dab exists, not how strong it is.
            dab->setOpacity (maskAt (fillMask, (int) px, (int) py) >= 200 ? 1.0f : 0.0f);
            dab->setRotation (effect.adjustStrokeAngle (fieldAngle (in, px, py)) + halfPi);

            const PackedColor middle = colourAt (in, px, py);
            dab->setOptions (luminanceOf (middle), 0.0f, 0.0f);
            PackedColor c1, c2;
            // A quarter of the height puts the two sample points halfway between the centre and
            // the ends. Size and rotation must already be set.
            setEndColours (*dab, in, centre, 0.25f * dab->size.y, c1, c2);
            dab->setColors (c1, c2, middle);

            // Ownership passes to the list as a raw pointer; rejected dabs are deleted here. The
            // test comes after all the draws, so a hidden dab does not shift the sequence for the
            // cells that follow.
            if (dab->opacity > 0.01f && dab->size.x >= 1.0f && dab->size.y >= 1.0f)
                dabs.push_back (dab.release());
        }
    }
    // Breaks up the row-by-row order so that overlaps do not follow the grid.
    shuffle (dabs, first);
}

// One ellipse is drawn straight into the mask; several are drawn singly and merged. An empty list
// leaves the mask as it was.
void StrokeGrid::renderDetailMask (SxImageAlphaByte& mask, std::vector<SxEllipse> ellipses)
{
    if (ellipses.size() == 1)
    {
        ellipses[0].renderMask (mask, true, false);
        return;
    }
    SxImageAlphaByte scratch (mask.getWidth(), mask.getHeight());
    const size_t n = mask.getPixelCount();
    for (auto& e : ellipses)
    {
        // The scratch image is reused, so the previous ellipse must be wiped before the next is
        // drawn.
        std::fill (scratch.getData(), scratch.getData() + n, (uint8_t) 0);
        e.renderMask (scratch, true, false);
        uint8_t* out = mask.getData();
        const uint8_t* in = scratch.getData();
        // Overlaps build up without passing 255: two values of 128 give 128 + 128 x 127 / 255 =
        // 191.
        for (size_t i = 0; i < n; ++i)
            out[i] = (uint8_t) (out[i] + (in[i] * (255 - out[i])) / 255);
    }
}

void StrokeGrid::appendDetailPass (std::vector<Sprite*>& dabs, const Inputs& in, const std::vector<SxEllipse>& ellipses,
                                   const VelimoraSettings& settings)
{
    if (ellipses.empty() || ! canPaint (in))
        return;
    const auto& sheet = *in.sheet;
    const int tipCount = sheet.getNumTips();

    // The shift by 100 gives this pass a different sequence from the main one under the same seed.
    seedImageRandom (roundedSeed (settings.seed) + 100);
    SxImageAlphaByte mask (in.width, in.height);
    renderDetailMask (mask, ellipses);

    // At scale 1 a detail size of 1 gives 23 pixels. The style's size factor applies from style 3
    // upward.
    float f = in.scale * (settings.detailBrushSize * 15.0f + 8.0f);
    if (settings.brushStyle >= 3)
        f *= in.sizeFactor;
    if (! (f > 0.0f) || ! std::isfinite (f))
        return;
    const float t = std::max (1.0f, sheet.getSmallestTipSize ({ f, f }));
    const auto grid = gridFor (in, in.densityFactor, t);
    if (grid.isEmpty())
        return;

    const size_t first = dabs.size();
    for (int i = 0; i < grid.rows; ++i)
    {
        for (int j = 0; j < grid.columns; ++j)
        {
            const float x = std::trunc ((float) j * grid.cellWidth);
            const float y = std::trunc ((float) i * grid.cellHeight);
            // The mask value is the chance of a dab: 0 never places one, 128 does so about half
            // the time. A refused cell uses one draw and an accepted one six, so changing an
            // ellipse also changes dabs in later cells.
            if (! (nextImageRandom() < (float) maskAt (mask, (int) x, (int) y) / 255.0f))
                continue;

            const float a = nextImageRandom();
            const float b = nextImageRandom();
            auto dab = std::make_unique<Sprite>();
            dab->setCanvasStrength ((0.65f * nextImageRandom() + 0.35f) * in.bristleFactor);
            const int tip = drawTip (tipCount);
            const SxVertex fitted = sheet.fitTipSize (tip, { f, f });
            const float s = 1.0f + nextImageRandom() * 0.2f * settings.mVariation;
            dab->setTip (sheet, tip);
            dab->setSize (fitted.x * s, fitted.y * s);

            const float px = std::trunc (a * f - 0.5f * f + x);
            const float py = std::trunc (b * f - 0.5f * f + y);
            const SxVertex centre (px, py);
            dab->setPosition (px - dab->size.x * 0.5f, py - dab->size.y * 0.5f);
            dab->setOpacity (1.0f);
            // Uses the field angle directly, without the effect's stroke adjustment that the main
            // pass applies.
            dab->setRotation (fieldAngle (in, px, py) + halfPi);
            dab->setOptions (luminanceOf (colourAt (in, px, py)), 0.0f, 0.0f);
            PackedColor c1, c2;
            // Half the height samples at the very ends of the dab. The third colour is passed back
            // as it stands.
            setEndColours (*dab, in, centre, 0.5f * dab->size.y, c1, c2);
            dab->setColors (c1, c2, dab->color3);

            if (dab->size.x >= 1.0f && dab->size.y >= 1.0f)
                dabs.push_back (dab.release());
        }
    }
    shuffle (dabs, first);
}
