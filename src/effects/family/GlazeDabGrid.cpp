/*
 * Covers the render image with a jittered grid of dabs. gridSize derives the cell counts from the
 * settings and the sheet's smallest tip; lay seeds the shared generator, walks the cells row by
 * row, and gives each dab its size, tip, place, angle and colours before the final shuffle. The
 * order of the random draws is part of the result: adding, removing or moving one changes the dabs
 * that follow.
 */
#include "effects/family/GlazeDabGrid.h"

#include "effects/stroke/StrokeGrid.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/fields/FloatGrid.h"
#include "imaging/random/ImageRandom.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
    constexpr float halfPi = 1.57079632679489661923f;

    // The field angle of the field cell under image pixel (px, py), both clamped into the image first.
    float angleAt (const GlazeDabGrid::Inputs& in, int px, int py)
    {
        const auto* field = in.orientation;
        if (field == nullptr || field->isEmpty())
            return 0.0f;
        // Field cells per image pixel: a field 50 wide under an image 200 wide gives 0.25, so
        // pixel 199 maps to 49.75 and reads cell 49.
        const float ax = (float) field->width / (float) in.width, ay = (float) field->height / (float) in.height;
        const int cx = std::clamp (px, 0, in.width - 1), cy = std::clamp (py, 0, in.height - 1);
        const float fx = std::clamp ((float) cx * ax, 0.0f, (float) field->width - 1.0f);
        const float fy = std::clamp ((float) cy * ay, 0.0f, (float) field->height - 1.0f);
        return field->at ((int) fx, (int) fy);
    }

    // trunc, saturating far outside the int range (a huge cell would otherwise overflow).
    int truncated (double v) noexcept
    {
        return (int) std::clamp (std::trunc (v), -2.0e9, 2.0e9);
    }
}

float GlazeDabGrid::baseDabSize (const Inputs& in) noexcept
{
    // With brush size 0.25 and both factors 1 this is 51.25 + 25 = 76.25 pixels.
    return (in.brushSize * 205.0f + 25.0f) * in.renderScale * in.strokeSizeFactor;
}

GlazeDabGrid::Size GlazeDabGrid::gridSize (const Inputs& in)
{
    Size s;
    if (in.sheet == nullptr || in.width <= 0 || in.height <= 0)
        return s;
    const float size = baseDabSize (in);
    const float t = in.sheet->getSmallestTipSize (SxVertex (size, size));
    const float k = in.bristle * 0.25f + 1.0f;
    // The negated comparison also turns away NaN, for which t > 0 is false; the grid then stays 0
    // x 0.
    if (! (t > 0.0f) || ! std::isfinite (t))
        return s;
    // Amount 1, bristle 0, width 1000 and a smallest tip of 50 give 20 columns.
    const double nx = std::trunc ((double) (in.amount * k * (float) in.width / t));
    const double ny = std::trunc ((double) (in.amount * k * (float) in.height / t));
    // A grid beyond a dab per pixel is no glaze: bounded, so a damaged setting cannot exhaust memory.
    s.columns = (int) std::clamp (nx, -2.0, (double) in.width);
    // The lower bound leaves zero and negative counts below 1, which lay rejects.
    s.rows = (int) std::clamp (ny, -2.0, (double) in.height);
    return s;
}

void GlazeDabGrid::lay (std::vector<Sprite*>& dabs, const Inputs& in)
{
    const size_t first = dabs.size();
    const float size = baseDabSize (in);
    const Size grid = gridSize (in);
    // A variation of 0.125 seeds with 125. Seeding precedes the checks, so the generator is
    // reseeded even when no dab is laid.
    seedImageRandom ((int32_t) truncated (std::round ((double) in.variation * 1000.0)));
    if (grid.columns < 1 || grid.rows < 1 || in.source == nullptr || in.source->isEmpty()
        || in.sheet == nullptr || in.sheet->getNumTips() == 0 || ! (size > 0.0f))
        return;

    // The + 2 matches the loops, which run from 0 to n + 1 in both directions.
    dabs.reserve (first + (size_t) (grid.columns + 2) * (size_t) (grid.rows + 2));
    // With 20 columns over 1000 pixels a cell is 50 wide, so the last column, 21, starts at 1050,
    // beyond the right edge; jitter can bring its dabs back over the border.
    const float cw = (float) in.width / (float) grid.columns, ch = (float) in.height / (float) grid.rows;
    const int tips = in.sheet->getNumTips();
    StrokeGrid::Inputs colours;
    colours.colourSource = in.source;
    colours.width = in.width;
    colours.height = in.height;
    auto colourAt = [&colours] (const SxVertex& p) { return StrokeGrid::colourAt (colours, p.x, p.y); };

    for (int j = 0; j <= grid.rows + 1; ++j)
    {
        const int y0 = truncated ((double) j * ch);
        for (int i = 0; i <= grid.columns + 1; ++i)
        {
            const int x0 = truncated ((double) i * cw);
            // Declarators are evaluated left to right, which fixes the draw each name gets; as
            // arguments of one call their order would be unspecified.
            const float r1 = nextImageRandom(), r2 = nextImageRandom(), r3 = nextImageRandom();
            // At variation 0.125, r1 = 0 gives 0.90625 of the base size and r1 = 1 would give
            // 1.0625; at variation 0 each dab has the base size.
            const float s = (1.0f - in.variation + (r1 * 1.25f + 0.25f) * in.variation) * size;

            auto dab = std::make_unique<Sprite3Color>();
            dab->setFadeTip1 ((int) (16.0f * nextImageRandom()));
            dab->setFadeTip2 ((int) (16.0f * nextImageRandom()));
            dab->setCanvasStrength (1.0f);

            // The min keeps the index valid should the product round up to the tip count.
            const int tip = std::min (tips - 1, (int) ((float) tips * nextImageRandom()));
            SxVertex fitted = in.sheet->fitTipSize (tip, SxVertex (s, s));
            // Calling an empty std::function throws, so the width rule is optional.
            if (in.adjustSize)
                fitted = in.adjustSize (fitted);
            dab->setTip (*in.sheet, tip);
            dab->setSize (fitted.x, fitted.y);
            const float w = dab->size.x, h = dab->size.y;

            // The jitter spans half the dab size to either side: s = 80 and r2 = 0.25 move the
            // centre 20 pixels left.
            const int px = truncated ((double) ((float) x0 + r2 * s - s / 2.0f));
            const int py = truncated ((double) ((float) y0 + r3 * s - s / 2.0f));
            // px and py are the centre; the sprite is placed by its corner, half its size away.
            dab->setPosition ((float) px - w / 2.0f, (float) py - h / 2.0f);
            const float theta = angleAt (in, px, py) + halfPi;
            dab->setRotation (theta);

            dab->setOpacity (1.0f);
            const float o = nextImageRandom() * 0.9f + 0.1f;
            const SxVertex centre ((float) px, (float) py);
            const PackedColor middle = colourAt (centre);
            dab->setOptions (StrokeGrid::luminanceOf (middle), o, 0.0f);

            // Two colour samples lie a quarter of the height from the centre, 10 pixels for h =
            // 40, and turn with the dab so they stay on its own axis.
            SxVertex top ((float) px, (float) py - h / 4.0f), bottom ((float) px, (float) py + h / 4.0f);
            rotatePointAbout (top, centre, theta);
            rotatePointAbout (bottom, centre, theta);
            dab->setColors (colourAt (top), colourAt (bottom), middle);

            // The size test follows the draws, so a dropped dab does not shift the random
            // sequence. It is freed by its unique_ptr; release hands a kept one to the caller.
            if (w >= 1.0f && h >= 1.0f)
                dabs.push_back (dab.release());
        }
    }
    StrokeGrid::shuffle (dabs, first);
}
