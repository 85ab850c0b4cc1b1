/*
 * Lays the dabs of the hand tools. For one tool position paintAround asks attemptsFor how often to
 * try, looks for a free place per attempt, then sizes, turns and colours a dab there and hands it
 * to the caller's list. The random numbers come from one shared generator, so adding, dropping or
 * moving a draw changes the dabs that follow. makeEraseDab draws no numbers and needs no sheet.
 */
#include "effects/stroke/painting/HandDabs.h"

#include "effects/stroke/StrokeGrid.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/colour/ColourUtilities.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/random/ImageRandom.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
    constexpr float pi = 3.14159265358979323846f;
    constexpr float halfPi = pi / 2.0f;
    constexpr int candidatesPerAttempt = 6;
    constexpr int mostAttempts = 35;
}

// The brush-off branch returns before the draw and so leaves the generator where it was. With a
// brush size of 100 and a dab size of 50 the base is max(50, 30) = 50, and draws from 0 to 1
// spread it from 42.5 to 57.5.
float HandDabs::spacing (bool brushOff, float manualBrushSize, float dabSize)
{
    if (brushOff)
        return manualBrushSize / 5.0f;
    return std::max (std::max (manualBrushSize * 0.5f, dabSize * 0.6f) * (0.85f + 0.3f * nextImageRandom()), 1.0f);
}

// The cap is applied while the value is still a float, so a huge ratio never reaches the int cast.
// For brushSize 200, dabSize 50 and r = 0.5 the ratio is 31416 / 2500 = 12.57, times 0.2875 is
// 3.61, which gives 3 + 1 = 4 attempts.
int HandDabs::attemptsFor (float brushSize, float dabSize, float r)
{
    const float radius = brushSize / 2.0f;
    const float ratio = std::max (radius * radius * pi / std::max (dabSize * dabSize, 1.0f), 1.0f);
    const float n = ratio * (0.225f + 0.125f * r);
    // Damaged sizes (not finite) make no extra attempts.
    const int count = std::isfinite (n) ? (int) std::min (std::trunc (n), (float) mostAttempts) : 0;
    return std::max (count, 0) + 1;
}

SxVertex HandDabs::turnedOffset (const SxVertex& centre, float offset, float angle) noexcept
{
    SxVertex p (centre.x, centre.y + offset);
    rotatePointAbout (p, centre, angle);
    return p;
}

PackedColor HandDabs::colourAtPerAxis (const SxImageRgbaBytes& source, float x, float y, int width, int height) noexcept
{
    if (source.isEmpty() || width <= 0 || height <= 0)
        return 0;
    const float sx = x * (float) source.getWidth() / (float) width;
    const float sy = y * (float) source.getHeight() / (float) height;
    const float cx = std::clamp (sx, 0.0f, (float) (source.getWidth() - 1));
    const float cy = std::clamp (sy, 0.0f, (float) (source.getHeight() - 1));
    // clamp passes NaN through; the comparison with 0 is false for it, so it reads pixel 0 instead
    // of reaching the cast. With a 500 wide source and a 1000 wide image, x = 999 scales to 499.5,
    // is clamped to 499 and reads the last column.
    return source.getPixel (cx > 0.0f ? (int) cx : 0, cy > 0.0f ? (int) cy : 0);
}

void HandDabs::paintAround (std::vector<Sprite*>& out, const Inputs& in, const SxVertex& centre)
{
    if (in.sheet == nullptr || in.sheet->getNumTips() == 0 || in.colourSource == nullptr || in.colourSource->isEmpty()
        || in.width <= 0 || in.height <= 0)
        return;
    const auto& sheet = *in.sheet;
    const int tipCount = sheet.getNumTips();

    StrokeGrid::Inputs grid;
    grid.colourSource = in.colourSource;
    grid.width = in.width;
    grid.height = in.height;

    const int attempts = attemptsFor (in.brushSize, in.dabSize, nextImageRandom());
    const float bristle = in.bristleStrength * 0.95f + 0.05f;
    // The farthest a candidate lies from the centre for a draw of 1: 48.75 for a brush size of
    // 100, just inside its radius.
    const float jitter = 0.4875f * in.brushSize;
    const float minimum = 0.45f * in.dabSize;
    std::vector<SxVertex> accepted;

    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        bool found = false;
        SxVertex candidate;
        for (int c = 0; c < candidatesPerAttempt && ! found; ++c)
        {
            candidate = SxVertex (centre.x + nextImageRandom() * jitter, centre.y);
            rotatePointAbout (candidate, centre, nextImageRandom() * 2.0f * pi);
            found = std::none_of (accepted.begin(), accepted.end(), [&] (const SxVertex& a)
            {
                return pointDistance (a, candidate) < minimum;
            });
        }
        // An attempt that found no place ends here, before the draws for size, fades and tip.
        if (! found)
            continue;
        const float px = std::trunc (candidate.x), py = std::trunc (candidate.y);
        // The whole-pixel point is what later candidates are measured against. It stays in the
        // list even if the dab is dropped as too small at the end.
        accepted.emplace_back (px, py);

        const float sv = (1.25f * nextImageRandom() + 0.25f) * in.variation;
        auto dab = std::make_unique<Sprite3Color>();
        dab->fadeTip1 = (int) (16.0f * nextImageRandom());
        dab->fadeTip2 = (int) (16.0f * nextImageRandom());
        dab->setCanvasStrength (0.95f * nextImageRandom() * bristle);
        // The min keeps the index on the last tip should the draw reach 1.
        const int tip = std::min (tipCount - 1, (int) (nextImageRandom() * (float) tipCount));
        const SxVertex fitted = sheet.fitTipSize (tip, { in.dabSize, in.dabSize });
        // For draws from 0 to 1 the scale runs from 1 - 0.75 x variation to 1 + 0.5 x variation. A
        // variation of 0.4 gives 0.7 to 1.2, and 0 gives exactly 1.
        const float s = sv + 1.0f - in.variation;
        dab->setTip (sheet, tip);
        dab->setSize (fitted.x * s, fitted.y * s);
        // The position is the top left corner, so the size must be set first.
        dab->setPosition (px - dab->size.x * 0.5f, py - dab->size.y * 0.5f);
        dab->setOpacity (1.0f);

        const float angle = in.orientation != nullptr ? lookupFieldAt (*in.orientation, px, py, in.width, in.height) : 0.0f;
        dab->setRotation (angle + halfPi);

        const SxVertex at (px, py);
        const PackedColor middle = StrokeGrid::colourAt (grid, px, py);
        dab->setOptions (StrokeGrid::luminanceOf (middle), 0.0f, 0.0f);
        // The two end colours are read a quarter of the dab's height either side of its centre,
        // along the turned dab. The rotation therefore has to be set before this point.
        const SxVertex top = turnedOffset (at, -0.25f * dab->size.y, dab->rotation);
        const SxVertex bottom = turnedOffset (at, 0.25f * dab->size.y, dab->rotation);
        PackedColor c1 = StrokeGrid::colourAt (grid, top.x, top.y);
        // Only the first colour is shifted, by at most half of colorShift either way; the other
        // two stay as sampled.
        if (in.colorShift != 0.0f)
            shiftHue (c1, (nextImageRandom() - 0.5f) * in.colorShift);
        dab->setColors (c1, StrokeGrid::colourAt (grid, bottom.x, bottom.y), middle);

        // Here ownership passes to the caller's list as a raw pointer. A dab under one pixel, or
        // with a NaN size, fails the test and is freed with the unique_ptr, though its draws are
        // spent.
        if (dab->opacity > 0.01f && dab->size.x >= 1.0f && dab->size.y >= 1.0f)
            out.push_back (dab.release());
    }
}

// The caller owns the returned dab. The point is truncated before half the size is taken off: x =
// 100.7 with size 25 gives a left edge at 87.5.
Sprite* HandDabs::makeEraseDab (const SxVertex& centre, float manualBrushSize)
{
    auto* dab = new Sprite();
    dab->setCanvasStrength (0.0f);
    dab->tipIndex = 0;
    dab->setSize (manualBrushSize, manualBrushSize);
    dab->setPosition (std::trunc (centre.x) - manualBrushSize / 2.0f, std::trunc (centre.y) - manualBrushSize / 2.0f);
    dab->setOpacity (1.0f);
    const PackedColor white = 0xFFFFFFFF;
    dab->setColors (white, white, dab->color3);
    dab->setOptions (0.0f, 0.0f, 0.0f);
    dab->setRotation (halfPi);
    return dab;
}
