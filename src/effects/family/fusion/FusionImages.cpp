/*
 * Turns the photo's fields and an orientation image into two byte images for the oil renderer. The
 * gating image packs coherence and edge values into two channels and is dropped when either is
 * nearly saturated. The stripe image starts as value noise at half the orientation's size, which
 * smearAlongFlow then averages along the unit directions read from that image, so the noise
 * stretches into streaks. Parallel rows write only their own pixels and read only finished data,
 * which keeps the result independent of the thread count.
 */
#include "effects/family/fusion/FusionImages.h"

#include "imaging/fields/PhotoFields.h"
#include "imaging/pixels/ParallelRows.h"

#include <algorithm>
#include <cmath>

float FusionNoise::hash (uint32_t n) noexcept
{
    const uint32_t m = (n ^ (n >> 13)) * 1274126177u;
    // The XOR of a 16-bit and a 24-bit number stays below 2^24, which a float holds exactly, so
    // the result lies in 0..1 with 1 itself excluded.
    return (float) ((m >> 16) ^ (m & 0xFFFFFFu)) * (1.0f / 16777216.0f);
}

float FusionNoise::value (float x, float y, int32_t seed) noexcept
{
    // floor rather than truncation keeps the fractions in 0..1 for negative coordinates too. The
    // lattice indices then go through int32_t, so negative ones wrap to well-defined unsigned
    // values.
    const float fi = std::floor (x), fj = std::floor (y);
    const float fx = x - fi, fy = y - fj;
    // The smoothstep weights have zero slope at the lattice points, which hides the cell borders:
    // a fraction of 0.25 weighs 0.15625.
    const float wx = fx * fx * (3.0f - 2.0f * fx), wy = fy * fy * (3.0f - 2.0f * fy);
    const auto i = (uint32_t) (int32_t) fi, j = (uint32_t) (int32_t) fj, k = (uint32_t) seed;
    auto g = [k] (uint32_t a, uint32_t b) { return hash (a * 374761393u + b * 668265263u + k); };
    const float top = g (i, j) + (g (i + 1u, j) - g (i, j)) * wx;
    const float bottom = g (i, j + 1u) + (g (i + 1u, j + 1u) - g (i, j + 1u)) * wx;
    return top + (bottom - top) * wy;
}

uint8_t fusionByte (float t) noexcept
{
    // A NaN fails the comparison and becomes 0 instead of reaching the integer cast. 0.5 gives
    // 128.
    return t >= 0.0f ? (uint8_t) (std::min (t, 1.0f) * 255.0f + 0.5f) : 0;
}

//==============================================================================================
// Gating.

SxRef<SxImageRgbaBytes> buildFusionGatingImage (const FloatGrid* coherence, const FloatGrid* edge)
{
    if (coherence == nullptr || edge == nullptr || coherence->isEmpty() || edge->isEmpty()
        || coherence->values.size() < (size_t) coherence->width * (size_t) coherence->height
        || edge->values.size() < (size_t) edge->width * (size_t) edge->height)
        return {};
    const int w = (int) coherence->width, h = coherence->height;
    const int ws = (int) edge->width, hs = edge->height;
    // Edge pixels per coherence pixel: with an edge field 50 wide and coherence 100 wide, sx is
    // 0.5 and x = 99 reads column 49.
    const float sx = (float) ws / (float) w, sy = (float) hs / (float) h;
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
    std::vector<float> red ((size_t) w * (size_t) h), green (red.size());
    parallelForRows (h, rowsForPixels (w), [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
        {
            const int row = std::max (0, (int) std::min ((float) y * sy, (float) (hs - 1)));
            uint8_t* p = image->getData() + 4 * (size_t) y * (size_t) w;
            for (int x = 0; x < w; ++x, p += 4)
            {
                const int col = std::max (0, (int) std::min ((float) x * sx, (float) (ws - 1)));
                p[0] = 255;
                p[1] = fusionByte (coherence->at (x, y));
                p[2] = fusionByte (edge->at (col, row));
                p[3] = 0;
                const size_t i = (size_t) y * (size_t) w + (size_t) x;
                // The medians are taken from the rounded bytes, not the raw fields, so the 0.99
                // limit is first met at byte 253 (252 / 255 is about 0.988).
                red[i] = (float) p[1] / 255.0f;
                green[i] = (float) p[2] / 255.0f;
            }
        }
    });
    auto median = [] (std::vector<float>& v)
    {
        // For an even count this is the upper of the two middle values. nth_element reorders the
        // vector, which is harmless because the image bytes are already written.
        auto middle = v.begin() + (std::ptrdiff_t) (v.size() / 2);
        std::nth_element (v.begin(), middle, v.end());
        return *middle;
    };
    if (median (red) >= 0.99f || median (green) >= 0.99f)
        return {};
    return image;
}

SxRef<SxImageRgbaBytes> buildFusionGatingImage()
{
    // One snapshot of each field, held while it is read.
    const auto coherence = photoCoherenceField();
    const auto edge = photoEdgeField();
    return buildFusionGatingImage (coherence.get(), edge.get());
}

//==============================================================================================
// Smoothing along the flow.

namespace
{
    struct Flow
    {
        const std::vector<float>& field;
        const std::vector<float>& dirX;
        const std::vector<float>& dirY;
        int w, h, channels;

        void sample (float px, float py, float* out) const
        {
            // Pixel centres lie at half coordinates, so px = 3.5 reads pixel 3 unblended. Clamping
            // repeats the border pixels for points in the outer half pixel.
            const float sx = std::clamp (px - 0.5f, 0.0f, (float) (w - 1));
            const float sy = std::clamp (py - 0.5f, 0.0f, (float) (h - 1));
            const int x0 = (int) sx, y0 = (int) sy;
            const int x1 = std::min (x0 + 1, w - 1), y1 = std::min (y0 + 1, h - 1);
            const float fx = sx - (float) x0, fy = sy - (float) y0;
            for (int c = 0; c < channels; ++c)
            {
                auto v = [&] (int x, int y) { return field[((size_t) y * (size_t) w + (size_t) x) * (size_t) channels + (size_t) c]; };
                const float top = v (x0, y0) + (v (x1, y0) - v (x0, y0)) * fx;
                const float bottom = v (x0, y1) + (v (x1, y1) - v (x0, y1)) * fx;
                out[c] = top + (bottom - top) * fy;
            }
        }

        // Adds up to steps samples of one direction's trace to sum; returns how many.
        int trace (int x, int y, float stepX, float stepY, int steps, float* sum) const
        {
            // Starts at the pixel's centre, which isn't sampled here because the caller has
            // already counted it. Stepping comes before sampling, so the first sample lies one
            // step away, and leaving the image ends the trace early with a smaller count.
            float px = (float) x + 0.5f, py = (float) y + 0.5f;
            int n = 0;
            float s[2];
            for (int k = 0; k < steps; ++k)
            {
                px += stepX;
                if (px >= (float) w || px < 0.0f)
                    break;
                py += stepY;
                if (py < 0.0f || py >= (float) h)
                    break;
                sample (px, py, s);
                for (int c = 0; c < channels; ++c)
                    sum[c] += s[c];
                ++n;
                const int cx = std::clamp ((int) px, 0, w - 1), cy = std::clamp ((int) py, 0, h - 1);
                const size_t i = (size_t) cy * (size_t) w + (size_t) cx;
                const float ux = dirX[i], uy = dirY[i];
                // A direction and its opposite describe the same flow line, and neighbouring
                // pixels may store either. Taking the sign that agrees with the last step stops
                // the trace from doubling back on itself.
                if (stepX * ux + stepY * uy < 0.0f)
                {
                    stepX = -ux;
                    stepY = -uy;
                }
                else
                {
                    stepX = ux;
                    stepY = uy;
                }
            }
            return n;
        }
    };
}

void smearAlongFlow (std::vector<float>& field, int width, int height, int channels, const std::vector<float>& dirX,
                     const std::vector<float>& dirY, int steps, int passes)
{
    const size_t pixels = (size_t) std::max (0, width) * (size_t) std::max (0, height);
    // The limit of two channels matches the fixed two-element sums here and in Flow::trace;
    // raising it means enlarging those arrays as well.
    if (pixels == 0 || channels < 1 || channels > 2 || field.size() < pixels * (size_t) channels
        || dirX.size() < pixels || dirY.size() < pixels)
        return;
    for (int pass = 0; pass < passes; ++pass)
    {
        // Traces read far outside their own row, so results go to a second buffer and are swapped
        // in only once the whole pass is done.
        std::vector<float> next (field.size());
        const Flow flow { field, dirX, dirY, width, height, channels };
        parallelForRows (height, rowsForPixels (width, 1 << 12), [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const size_t i = (size_t) y * (size_t) width + (size_t) x;
                    float sum[2] = { 0.0f, 0.0f };
                    for (int c = 0; c < channels; ++c)
                        sum[c] = field[i * (size_t) channels + (size_t) c];
                    const float tx = dirX[i], ty = dirY[i];
                    // Dividing by the samples really taken keeps borders from darkening. With 8
                    // steps and horizontal flow, an inner pixel averages 17 values, while one in
                    // the left column averages 9.
                    int n = 1 + flow.trace (x, y, -tx, -ty, steps, sum);
                    n += flow.trace (x, y, tx, ty, steps, sum);
                    for (int c = 0; c < channels; ++c)
                        next[i * (size_t) channels + (size_t) c] = sum[c] / (float) n;
                }
        });
        field.swap (next);
    }
}

//==============================================================================================
// Stripes.

FusionStripeLayout fusionStripeLayout (int orientationWidth, int orientationHeight) noexcept
{
    FusionStripeLayout layout;
    if (orientationWidth < 8 || orientationHeight < 8)
        return layout;
    layout.width = orientationWidth / 2;
    layout.height = orientationHeight / 2;
    // A 4096 x 2048 orientation gives s = 2, cells of 16 and 40 and 40 steps; 800 x 600 falls to
    // the floor of 0.5, with cells of 4 and 10 and 10 steps. Pattern and streaks thus grow
    // together with the image.
    layout.s = std::max ((float) std::max (layout.width, layout.height) / 1024.0f, 0.5f);
    layout.cellA = 8.0f * layout.s;
    layout.cellB = 20.0f * layout.s;
    layout.cellC = 2.0f;
    layout.steps = std::max (8, (int) (20.0f * layout.s + 0.5f));
    layout.valid = true;
    return layout;
}

void fusionFlowDirection (const uint8_t* b, float& x, float& y) noexcept
{
    const float dx = (float) (b[0] - b[2]) / 255.0f, dy = (float) (b[1] - b[3]) / 255.0f;
    const float length = std::sqrt (dx * dx + dy * dy);
    // A difference of one byte step in a single component is 1 / 255, about 0.0039, and counts as
    // no direction; one step in both is about 0.0055 and passes. The test also prevents a division
    // by zero.
    if (length < 0.004f)
    {
        x = 0.0f;
        y = 1.0f;
        return;
    }
    x = dx / length;
    y = dy / length;
}

SxRef<SxImageRgbaBytes> buildFusionStripeImage (const SxImageRgbaBytes* orientation)
{
    if (orientation == nullptr)
        return {};
    const int wo = orientation->getWidth(), ho = orientation->getHeight();
    const auto layout = fusionStripeLayout (wo, ho);
    if (! layout.valid)
        return {};
    const int w = layout.width, h = layout.height;
    const size_t pixels = (size_t) w * (size_t) h;
    std::vector<float> dirX (pixels), dirY (pixels), ab (2 * pixels), c (pixels);
    parallelForRows (h, rowsForPixels (w, 1 << 13), [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Takes one orientation pixel out of each 2 x 2 block without averaging, so
                // directions that disagree aren't blended.
                const uint8_t* b = orientation->getData() + 4 * ((size_t) std::min (2 * y, ho - 1) * (size_t) wo + (size_t) std::min (2 * x, wo - 1));
                const size_t i = (size_t) y * (size_t) w + (size_t) x;
                fusionFlowDirection (b, dirX[i], dirY[i]);
                const float fx = (float) x, fy = (float) y;
                // The two coarse fields are interleaved so that a single smear call traces each
                // path once for both. The distinct seeds keep the patterns unrelated.
                ab[2 * i] = FusionNoise::value (fx / layout.cellA, fy / layout.cellA, FusionNoise::seedA);
                ab[2 * i + 1] = FusionNoise::value (fx / layout.cellB, fy / layout.cellB, FusionNoise::seedB);
                c[i] = FusionNoise::value (fx / layout.cellC, fy / layout.cellC, FusionNoise::seedC);
            }
    });
    // Directions must be complete for the whole image before this call, since traces cross rows.
    // The fine field gets one short pass, at most 7 samples per pixel, and so keeps more of its
    // grain.
    smearAlongFlow (ab, w, h, 2, dirX, dirY, layout.steps, 3);
    smearAlongFlow (c, w, h, 1, dirX, dirY, 3, 1);

    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
    uint8_t* p = image->getData();
    for (size_t i = 0; i < pixels; ++i, p += 4)
    {
        p[0] = 255;
        p[1] = fusionByte (ab[2 * i]);
        p[2] = fusionByte (c[i]);
        p[3] = fusionByte (ab[2 * i + 1]);
    }
    return image;
}
