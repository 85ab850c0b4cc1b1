/*
 * Draws a round dab from size, hardness and opacity, and keeps one resampled copy of it.
 * getScaledDab builds the dab on first use, returns either it or the copy, and notes which in
 * lastScaled; sampleDab reads from that one. Because lastScaled is a plain pointer into the two
 * owned images, rebuilding has to clear it.
 */
#include "imaging/brushes/SxBrush.h"

#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>
#include <cmath>

int SxBrush::dabSide() const noexcept
{
    // A whole size keeps its value and most fractions round up: 10 gives 10, 10.5 gives 11.
    return std::max (truncToInt ((double) (size + 0.99f)), 1);
}

void SxBrush::buildRoundDab (float (*ring) (float s))
{
    dab = {};
    scaledDab = {};
    // The images it could point to have just been let go; until the next getScaledDab, sampleDab
    // answers 0.
    lastScaled = nullptr;

    const int w = dabSide();
    auto built = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (w, w));
    const float centre = (float) w * 0.5f;
    const float outer = 0.5f * size;
    // For size 10 and hardness 0.5, outer is 5 and inner 2.5, so a pixel at distance 3.75 gets s =
    // 0.5. With hardness 0 both radii are equal, the fading branch is never entered, and its
    // division by zero cannot happen.
    const float inner = outer - hardness * outer;
    for (int y = 0; y < w; ++y)
    {
        uint8_t* row = built->getRow (y);
        const float dy = (float) y - centre;
        for (int x = 0; x < w; ++x)
        {
            const float dx = (float) x - centre;
            const float d = std::sqrt (dx * dx + dy * dy);
            float value = 0.0f;
            if (d < inner)
                value = opacity;
            else if (d < outer)
                value = opacity * ring ((outer - d) / (outer - inner));
            row[x] = (uint8_t) std::clamp (truncToInt (value * 255.0f), 0, 255);
        }
    }
    dab = std::move (built);
}

void SxBrush::buildDab()
{
    // A smoothstep: flat at both ends, so the fade joins the core and the rim without a visible
    // edge.
    buildRoundDab ([] (float s) { return (3.0f - 2.0f * s) * s * s; });
}

SxImageAlphaByte* SxBrush::getScaledDab (float scale)
{
    // The call is virtual, so a derived brush gets its own fall-off here.
    if (! dab)
        buildDab();

    const int w = dab->getWidth(), h = dab->getHeight();
    const int scaledW = std::max (truncToInt ((double) w * scale), 1);
    const int scaledH = std::max (truncToInt ((double) h * scale), 1);
    if (scaledW == w && scaledH == h)
    {
        lastScaled = dab.get();
        return dab.get();
    }
    // The copy is matched by pixel size, not by scale: for a 10 pixel dab, 0.5 and 0.51 both give
    // 5 and share it.
    if (! scaledDab || scaledDab->getWidth() != scaledW || scaledDab->getHeight() != scaledH)
    {
        scaledDab = {};
        auto scaled = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (scaledW, scaledH));
        // Corners are pixel indices, so the last column is w - 1 and the edge pixels of both
        // images line up.
        resampleAlphaRect (*scaled, *dab, SxBox (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)),
                           SxBox (0.0f, 0.0f, (float) (scaledW - 1), (float) (scaledH - 1)), alphaBilinear);
        scaledDab = std::move (scaled);
    }
    lastScaled = scaledDab.get();
    return scaledDab.get();
}

uint8_t SxBrush::sampleDab (float x, float y) const
{
    if (lastScaled == nullptr)
        return 0;
    const int ix = truncToInt (x), iy = truncToInt (y);
    if (ix < 0 || iy < 0 || ix >= lastScaled->getWidth() || iy >= lastScaled->getHeight())
        return 0;
    return lastScaled->at (ix, iy);
}
