/*
 * Scatters a cluster of colour-sampled dabs around one brush position. paintAround draws a count
 * that countFor derives from brush area against dab area, then builds the dabs one by one, turning
 * them by the orientation field and colouring them from the source image. The randomness comes
 * from the shared image generator, so the order of the draws is part of the result. Kept dabs are
 * allocated here and handed over as raw pointers in the list.
 */
#include "effects/stroke/impressionism/ImpressionismHandDabs.h"

#include "effects/stroke/StrokeGrid.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/stroke/painting/HandDabs.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/fields/FloatGrid.h"
#include "imaging/random/ImageRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float pi = 3.14159265358979f;

    // The upper clamp matters for a draw of exactly 1, which would otherwise give count itself; a
    // count of 0 yields 0.
    int cellOf (float r, int count) noexcept { return std::clamp ((int) (r * (float) count), 0, std::max (count - 1, 0)); }
}

int ImpressionismHandDabs::countFor (float brushSize, float dabBase, float r) noexcept
{
    const float d = std::isfinite (brushSize) ? std::trunc (std::clamp (brushSize, 0.0f, 1.0e5f)) : 0.0f;
    const float third = dabBase * dabBase / 3.0f;
    const float ratio = third > 0.0f ? pi * (d / 2.0f) * (d / 2.0f) / third : 1.0f;
    // With brush 40 and base 10 the ratio is 1256.6 / 33.3 = 37.7, so r = 0 gives 19 dabs and r =
    // 1 gives 38. The 2e9 cap keeps the cast within int.
    return (int) std::min ((0.5f + 0.5f * r) * std::max (ratio, 1.0f) + 1.0f, 2.0e9f);
}

float ImpressionismHandDabs::fieldAngleAt (const FloatGrid* field, int x, int y, int width, int height) noexcept
{
    if (field == nullptr || field->isEmpty() || width <= 0 || height <= 0)
        return 0.0f;
    const int px = std::clamp (x, 0, width - 1), py = std::clamp (y, 0, height - 1);
    const int fw = (int) field->width, fh = field->height;
    const int cx = std::clamp ((int) ((float) px * (float) fw / (float) width), 0, fw - 1);
    const int cy = std::clamp ((int) ((float) py * (float) fh / (float) height), 0, fh - 1);
    return field->at (cx, cy);
}

void ImpressionismHandDabs::paintAround (std::vector<Sprite*>& out, const Inputs& in, const SxVertex& centre, float brushSize)
{
    if (in.sheet == nullptr || in.sheet->getNumTips() == 0 || in.colourSource == nullptr || in.colourSource->isEmpty()
        || in.width <= 0 || in.height <= 0)
        return;
    StrokeGrid::Inputs lookup;
    lookup.colourSource = in.colourSource;
    lookup.width = in.width;
    lookup.height = in.height;

    const float d = std::isfinite (brushSize) ? std::trunc (std::clamp (brushSize, 0.0f, 1.0e5f)) : 0.0f;
    // Scatter is 0.4875 of the diameter, so dab centres stay just inside the brush circle: 19.5
    // for a brush of 40.
    const float scatter = d * 0.75f * 0.65f;
    const float texture = 0.05f + 0.95f * in.bristleStrength;
    const float v = in.variation;
    // The count's draw is used up even when maxCount cuts the result.
    const int count = std::min (countFor (brushSize, in.dabBase, nextImageRandom()), in.maxCount);
    for (int i = 0; i < count; ++i)
    {
        const float distance = nextImageRandom() * scatter;
        const float turn = 2.0f * pi * nextImageRandom();
        const float x = centre.x + distance * std::cos (turn), y = centre.y + distance * std::sin (turn);
        // Variation 0 gives exactly 1 but still takes its draw; variation 1 spreads k from 0.25 to
        // 1.5.
        const float k = (0.25f + 1.25f * nextImageRandom()) * v + (1.0f - v);

        auto* dab = new Sprite3Color();
        dab->setFadeTip1 (cellOf (nextImageRandom(), 16));
        dab->setFadeTip2 (cellOf (nextImageRandom(), 16));
        dab->setCanvasStrength (texture);
        const int tip = cellOf (nextImageRandom(), in.sheet->getNumTips());
        dab->setTip (*in.sheet, tip);
        const SxVertex fitted = in.sheet->fitTipSize (tip, SxVertex (in.dabBase, in.dabBase));
        dab->setSize (fitted.x * in.k0 * k, fitted.y * in.k1 * k);
        const float ix = std::trunc (x), iy = std::trunc (y);
        // Position is the top-left corner, so the size must be set before this line.
        dab->setPosition (ix - dab->size.x / 2.0f, iy - dab->size.y / 2.0f);
        dab->setOpacity (1.0f);

        const float angle = fieldAngleAt (in.orientation, (int) ix, (int) iy, in.width, in.height);
        const float rotation = (in.angleHook != nullptr ? in.angleHook->adjustStrokeAngle (angle) : angle) + pi / 2.0f;
        dab->setRotation (rotation);
        const float luminance = StrokeGrid::luminanceOf (StrokeGrid::colourAt (lookup, ix, iy));
        dab->setOptions (luminance, 0.2f + 0.8f * nextImageRandom(), 0.0f);
        // The two colours a quarter of the dab's height either side of its centre, across the turn.
        const SxVertex at (ix, iy);
        const SxVertex top = HandDabs::turnedOffset (at, -0.25f * dab->size.y, rotation);
        const SxVertex bottom = HandDabs::turnedOffset (at, 0.25f * dab->size.y, rotation);
        dab->color1 = StrokeGrid::colourAt (lookup, top.x, top.y);
        dab->color2 = StrokeGrid::colourAt (lookup, bottom.x, bottom.y);

        // Undersized dabs are dropped only after their seven draws, so later dabs do not shift.
        if (dab->size.x >= 1.0f && dab->size.y >= 1.0f)
            out.push_back (dab);
        else
            delete dab;
    }
}
