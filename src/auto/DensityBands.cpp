/*
 * Cuts a density plane into five nested outline sets and shrinks masks to small two-level
 * previews. Each band is thresholded into one reused plane, traced at the plane's own size and
 * then scaled to the photo, while a coverage plane counts the bands over each pixel. The returned
 * mean is read from that count.
 */
#include "auto/DensityBands.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/filters/MaskTracing.h"
#include "imaging/pixels/AlphaRectOps.h"

#include <algorithm>

float traceDensityBands (const std::vector<float>& density, int w, int h, int photoWidth, int photoHeight,
                         MaskList& bands, SxImageAlphaByte* coverage)
{
    bands.clear();
    if (w <= 0 || h <= 0 || density.size() != (size_t) w * (size_t) h)
        return 0;
    // A coverage image of the wrong size is left untouched and the count goes to scratch, which is
    // otherwise just 1 x 1.
    const bool ownCoverage = coverage == nullptr || coverage->getWidth() != w || coverage->getHeight() != h;
    SxImageAlphaByte scratch (ownCoverage ? w : 1, ownCoverage ? h : 1);
    SxImageAlphaByte& cover = ownCoverage ? scratch : *coverage;
    std::fill (cover.getData(), cover.getData() + density.size(), (uint8_t) 0);
    SxImageAlphaByte band (w, h);
    for (int i = 1; i <= 5; ++i)
    {
        const float t = 0.2f * (float) i;
        for (size_t p = 0; p < density.size(); ++p)
        {
            // The small tolerance keeps a density that sits on a threshold from being lost to
            // float rounding.
            const bool inside = density[p] + 0.00001f >= t;
            band.getData()[p] = inside ? 255 : 0;
            // Five bands of 51 make exactly 255, so the byte cannot overflow. A density of 0.5
            // passes 0.2 and 0.4, giving 102, or 0.4 in the mean.
            if (inside)
                cover.getData()[p] = (uint8_t) (cover.getData()[p] + 51);
        }
        SelectMaskData record;
        traceAlphaMaskToCurves (record.curves, band, 0, 0, 25, 256, 0.4f);
        record.transform (SxVertex ((float) photoWidth, (float) photoHeight), SxVertex ((float) w, (float) h));
        // A band without pixels is pushed as well, so band i stays at index i - 1.
        bands.push_back (std::move (record));
    }
    double sum = 0;
    for (size_t p = 0; p < density.size(); ++p)
        sum += cover.getData()[p] / 255.0;
    return (float) (sum / (double) density.size());
}

SxImageAlphaByte* makeMaskThumbnail (const SxImageAlphaByte* mask)
{
    if (mask == nullptr || mask->getData() == nullptr || mask->getWidth() <= 0 || mask->getHeight() <= 0)
        return nullptr;
    const float scale = std::min (96.0f / (float) std::max (mask->getWidth(), mask->getHeight()), 1.0f);
    // 1920 x 1080 gives 96 x 54. The lower limit of 1 matters for strips: 2000 x 10 would
    // otherwise get a height of 0.
    const int tw = std::max (1, (int) ((float) mask->getWidth() * scale));
    const int th = std::max (1, (int) ((float) mask->getHeight() * scale));
    auto* thumbnail = new SxImageAlphaByte (tw, th);
    resampleAlphaRect (*thumbnail, *mask, SxBox (0.0f, 0.0f, (float) (mask->getWidth() - 1), (float) (mask->getHeight() - 1)),
                       SxBox (0.0f, 0.0f, (float) (tw - 1), (float) (th - 1)), alphaBilinear);
    for (size_t p = 0; p < (size_t) tw * (size_t) th; ++p)
        thumbnail->getData()[p] = thumbnail->getData()[p] > 128 ? 255 : 0;
    return thumbnail;
}
