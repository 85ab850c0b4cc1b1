/*
 * Finds Sobel edges in a mask, either directly at its own size or through a working copy whose
 * longer side is near a requested length. The scaled variants share one path: shrink or enlarge,
 * detect, amplify, soften, then resample into dst. They differ only in the softening. The caller's
 * src is read in the first resampling and dst is written in the last, so the two may differ in
 * size.
 */
#include "imaging/edges/SobelEdgeMasks.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/filters/AlphaMaskBlurs.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
    SxBox wholeBox (const SxImageAlphaByte& mask)
    {
        // Corners are inclusive: a 100 x 50 mask gives 0, 0, 99, 49.
        return { 0.0f, 0.0f, (float) mask.getWidth() - 1.0f, (float) mask.getHeight() - 1.0f };
    }

    SxRef<SxImageAlphaByte> copyOf (const SxImageAlphaByte& mask)
    {
        auto copy = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (mask.getWidth(), mask.getHeight()));
        copy->copyPixelsFrom (mask);
        return copy;
    }

    enum class Softening { blurAlpha, twoBoxPasses };

    void workingSobel (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float gain, float longSide, Softening softening)
    {
        if (src.isEmpty() || dst.isEmpty())
            return;
        int w = 0, h = 0;
        edgeWorkingSize (src.getWidth(), src.getHeight(), longSide, w, h);
        SxImageAlphaByte working (w, h), edges (w, h);
        resampleAlphaRect (working, src, wholeBox (src), wholeBox (working), alphaBoxOrBilinear);
        sobelEdgeMask (working, edges);
        amplifyEdges (edges, gain);
        working.copyPixelsFrom (edges);
        // The radius follows the size really used: with a longer working side equal to longSide it
        // is 1.5 / 0.93, about 1.61. blurAlpha blends radii 1 and 2 for that, while each box pass
        // rounds it to 2.
        const float radius = (float) std::max (w, h) / (longSide * 0.93f) * 1.5f;
        if (softening == Softening::blurAlpha)
        {
            blurAlpha (working, edges, radius);
        }
        else
        {
            boxBlurAlphaPass (working, edges, nullptr, radius);
            boxBlurAlphaPass (edges, edges, nullptr, radius);
        }
        resampleAlphaRect (dst, edges, wholeBox (edges), wholeBox (dst), alphaBilinear);
    }
}

void sobelEdgeMask (const SxImageAlphaByte& source, SxImageAlphaByte& dst)
{
    const int width = dst.getWidth(), height = dst.getHeight();
    if (dst.isEmpty() || source.getWidth() != width || source.getHeight() != height)
        return;
    SxRef<SxImageAlphaByte> copy;
    // In place, row y - 1 would already hold edges when row y is computed, so the gradients need
    // an untouched copy.
    if (&source == &dst)
        copy = copyOf (source);
    const SxImageAlphaByte& src = copy ? *copy : source;

    std::memset (dst.getRow (0), 0, (size_t) width);
    std::memset (dst.getRow (height - 1), 0, (size_t) width);
    parallelForRows (height - 2, rowsForPixels (width), [&] (int first, int end)
    {
        for (int y = first + 1; y < end + 1; ++y)
        {
            const uint8_t* up = src.getRow (y - 1);
            const uint8_t* mid = src.getRow (y);
            const uint8_t* down = src.getRow (y + 1);
            uint8_t* out = dst.getRow (y);
            out[0] = 0;
            for (int x = 1; x < width - 1; ++x)
            {
                const int gx = (2 * mid[x - 1] + up[x - 1] + down[x - 1]) - (2 * mid[x + 1] + up[x + 1] + down[x + 1]);
                const int gy = (2 * down[x] + down[x - 1] + down[x + 1]) - (2 * up[x] + up[x - 1] + up[x + 1]);
                // Each gradient can reach 4 * 255 = 1020, hence the clamp. A vertical step from 0
                // to 40 gives gx = -160 and gy = 0, so 160 is stored.
                out[x] = (uint8_t) std::min (std::abs (gx) + std::abs (gy), 255);
            }
            out[width - 1] = 0;
        }
    });
}

void edgeWorkingSize (int width, int height, float longSide, int& workingWidth, int& workingHeight)
{
    workingWidth = width;
    workingHeight = height;
    if (width <= 1 || height <= 1)
        return;
    const int64_t w1 = width - 1, h1 = height - 1, s1 = truncToInt (longSide - 1.0f);
    // x is the last column index of the working mask. For 4000 x 3000 and longSide 1000, 2999 *
    // 999 / 3999 = 749 fits within 999, so x = 999, k = 0.25 and the result is 1000 x 750. For
    // 3000 x 4000 the height would be 1332, so x = 749 and the result is 750 x 1000.
    const int64_t x = h1 * s1 / w1 <= s1 ? s1 : w1 * s1 / h1;
    const float k = (float) (x + 1) / (float) width;
    workingWidth = std::max (1, truncToInt ((float) width * k));
    workingHeight = std::max (1, truncToInt ((float) height * k));
}

void amplifyEdges (SxImageAlphaByte& mask, float gain)
{
    const float factor = 5.0f * gain;
    uint8_t* bytes = mask.getData();
    // With gain 1 the factor is 5: a byte of 20 becomes 100, and 51 or more saturates at 255.
    for (size_t i = 0; i < mask.getPixelCount(); ++i)
        if (bytes[i] != 0)
            bytes[i] = (uint8_t) std::clamp (truncToInt (bytes[i] * factor), 0, 255);
}

void scaledSobelEdgeMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float gain, float longSide)
{
    workingSobel (src, dst, gain, longSide, Softening::blurAlpha);
}

void gradientEdgeMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float gain, float longSide)
{
    workingSobel (src, dst, gain, longSide, Softening::twoBoxPasses);
}
