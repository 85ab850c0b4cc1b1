/*
 * Gives every region its output colour by recolouring the grouping's palette rather than touching
 * pixels. assignRegionColors takes the grouping's palette, or the custom one in mode 2, recolours
 * it with pushSaturation or paintColours where the mode asks for it, and then picks one palette
 * entry per group. Regions finally look up their group's colour, so regions of one group always
 * match. Nothing is kept between calls: the same settings and grouping give the same colours.
 */
#include "effects/layers/stylized/StylizedRenderer.h"

#include "imaging/pixels/PixelMath.h"
#include "imaging/random/IntegerHash.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <numeric>

namespace
{
    using Rgb = StylizedRenderer::Rgb;

    // Moves the two smaller channels away from the largest: c -> (c - max) * k + max with
    // k = min (3, max / (max - min)); greys stay.
    Rgb pushSaturation (Rgb c) noexcept
    {
        // The bound max / (max - min) is the factor at which the smallest channel lands exactly on
        // 0, so hue survives without clipping. For 200, 150, 100, k is min (3, 2) = 2 and the
        // result is 200, 100, 0. Greys return early because they would divide by zero.
        const float high = (float) std::max ({ c[0], c[1], c[2] }), low = (float) std::min ({ c[0], c[1], c[2] });
        if (high == low)
            return c;
        const float k = std::min (3.0f, high / (high - low));
        for (auto& channel : c)
            channel = clampRoundToByte (((float) channel - high) * k + high);
        return c;
    }

    // Expects t in 0..1, which is why callers wrap the argument in clamp01.
    float smooth (float t) noexcept { return t * t * (3.0f - 2.0f * t); }
    float clamp01 (float t) noexcept { return std::isfinite (t) ? std::clamp (t, 0.0f, 1.0f) : 0.0f; }

    // The painterly curve: remapped hue, richer saturation, an S-shaped value, then cool shadows and
    // warm lights that matter most on greyish colours; strong doubles the whole change.
    void paintColours (std::vector<Rgb>& colours, bool strong)
    {
        const int n = (int) colours.size();
        cv::Mat rgb (1, n, CV_32FC3), hsv;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k)
                rgb.ptr<float> (0)[i * 3 + k] = (float) colours[(size_t) i][(size_t) k] * (1.0f / 255.0f);
        cv::cvtColor (rgb, hsv, cv::COLOR_RGB2HSV);
        // The unpainted HSV values are kept because the tint weights below depend on the original
        // saturation and value.
        cv::Mat changed = hsv.clone();
        for (int i = 0; i < n; ++i)
        {
            float* p = changed.ptr<float> (0) + i * 3;
            const float s = p[1], v = p[2];
            p[0] = StylizedRenderer::remapHue (p[0]);
            if (strong)
            {
                p[1] = std::min (3.0f * s, 1.0f);
                p[2] = std::pow (v, 0.62f);
            }
            else
            {
                p[1] = 1.0f - std::pow (1.0f - s, 4.0f);
                // The S-curve leaves 0.5 in place and moves 0.25 to about 0.194 and 0.75 to about
                // 0.806; the power then lifts the result slightly. The max keeps a negative base
                // out of pow.
                p[2] = std::pow (std::max (0.0f, v + 0.6f * v * (1.0f - v) * (2.0f * v - 1.0f)), 0.9f);
            }
        }
        cv::Mat out;
        cv::cvtColor (changed, out, cv::COLOR_HSV2RGB);
        for (int i = 0; i < n; ++i)
        {
            const float* before = hsv.ptr<float> (0) + i * 3;
            const float s = before[1], v = before[2];
            const float v2 = changed.ptr<float> (0)[i * 3 + 2];
            const float* original = rgb.ptr<float> (0) + i * 3;
            float* c = out.ptr<float> (0) + i * 3;
            // Falls from 1 at saturation 0.04 or less to 0 at 0.30 or more, so tints are strongest
            // on near-greys.
            const float grey = 1.0f - smooth (clamp01 ((s - 0.04f) / 0.26f));
            const float k1 = strong ? 0.48f * grey + 0.18f : 0.28f * grey + 0.10f;
            const float k2 = strong ? 0.33f * grey + 0.07f : 0.16f * grey + 0.035f;
            // Peaks between values 0.06 and 0.07 and is gone at 0.45; the last factor is 0 at
            // value 0, so pure black gets no blue tint.
            const float shadow = k1 * (1.0f - smooth (clamp01 ((v - 0.07f) / 0.38f))) * smooth (clamp01 (v / 0.06f));
            // Starts above value 0.35, is full from 0.85 to 0.94 and returns to 0 at 1, so pure
            // white stays untinted.
            const float light = k2 * (1.0f - smooth (clamp01 ((v - 0.94f) / 0.06f))) * smooth (clamp01 ((v - 0.35f) * 2.0f));
            // Both tints have v2 as their largest channel, so blending toward them does not raise
            // a colour above its painted value.
            const float cool[3] = { 0.25f * v2, 0.30f * v2, v2 };
            const float warm[3] = { v2, 0.84f * v2, 0.52f * v2 };
            for (int k = 0; k < 3; ++k)
                c[k] += shadow * (cool[k] - c[k]);
            for (int k = 0; k < 3; ++k)
                c[k] += light * (warm[k] - c[k]);
            // Extrapolates past the painted colour: 0.4 painted to 0.6 becomes 0.8. Results can
            // leave 0..1, so the conversion to bytes must follow.
            if (strong)
                for (int k = 0; k < 3; ++k)
                    c[k] = original[k] + 2.0f * (c[k] - original[k]);
            for (int k = 0; k < 3; ++k)
                colours[(size_t) i][(size_t) k] = clampRoundToByte (c[k] * 255.0f);
        }
    }
}

const char* StylizedRenderer::colorModeLabel (int mode) noexcept
{
    static const char* const labels[colorModeCount] = { "Original", "Source Variation", "Artistic Palette", "Saturated Original",
                                                        "Expressive Original", "Color Wash", "Enhanced Source Variation" };
    return mode >= 0 && mode < colorModeCount ? labels[mode] : "";
}

const std::vector<Rgb>& StylizedRenderer::builtInPalette()
{
    static const std::vector<Rgb> colours { { 255, 24, 32 }, { 255, 232, 0 }, { 0, 144, 255 }, { 255, 255, 255 }, { 17, 20, 124 } };
    return colours;
}

float StylizedRenderer::remapHue (float degrees) noexcept
{
    // Both tables rise strictly and share the ends 0 and 360, so hues keep their order around the
    // circle. 30 degrees lies halfway between 20 and 40 and gives 14 + 0.5 * 21 = 24.5.
    static constexpr float from[] = { 0, 20, 40, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360 };
    static constexpr float to[] = { 0, 14, 35, 54, 105, 142, 168, 188, 220, 250, 282, 308, 336, 360 };
    for (size_t k = 1; k < std::size (from); ++k)
        if (from[k] >= degrees)
            return to[k - 1] + (degrees - from[k - 1]) / (from[k] - from[k - 1]) * (to[k] - to[k - 1]);
    return degrees;
}

StylizedRenderer::RegionColorAssignment StylizedRenderer::assignRegionColors (const Settings& settings, int regionCount,
                                                                              const RegionColorGrouping::Result& grouping)
{
    RegionColorAssignment result;
    result.strength = std::isfinite (settings.strength) ? std::clamp (settings.strength, 0.0f, 1.0f) : 1.0f;
    const int mode = settings.colorMode >= 0 && settings.colorMode <= 6 ? settings.colorMode : 0;
    // Seed 1 in the other modes switches off every seeded step below.
    const uint32_t seed = mode == 1 || mode == 2 || mode == 6 ? (uint32_t) settings.variationSeed : 1U;

    std::vector<Rgb> palette = mode == 2 ? settings.palette : grouping.palette;
    // Guarantees at least one entry, which paintColours, the modulo by size and the palette[0]
    // fallback rely on.
    if (palette.empty())
        palette = builtInPalette();
    if (mode == 2 && palette.size() > (size_t) customPaletteLimit)
        palette.resize ((size_t) customPaletteLimit);
    if (mode == 3)
        for (auto& c : palette)
            c = pushSaturation (c);
    if (mode == 4 || mode == 5 || mode == 6)
        paintColours (palette, mode == 5);

    const uint32_t size = (uint32_t) palette.size();
    std::vector<uint32_t> permutation (size);
    std::iota (permutation.begin(), permutation.end(), 0U);
    // A Fisher-Yates shuffle driven by a hash of seed and k: it depends only on the seed and
    // palette size, and no two groups share a slot.
    if (seed != 1U)
        for (uint32_t k = size; k >= 2; --k)
            std::swap (permutation[k - 1], permutation[keyedLowbias32 (seed, k) % k]);

    const size_t groups = grouping.palette.size();
    std::vector<Rgb> groupColours (groups);
    const auto customLab = mode == 2 ? StylizedLab::ofColours (palette) : std::vector<StylizedLab::Lab>();
    const auto groupLab = mode == 2 ? StylizedLab::ofColours (grouping.palette) : std::vector<StylizedLab::Lab>();
    for (size_t m = 0; m < groups; ++m)
    {
        uint32_t w = (uint32_t) m;
        if (mode == 2)
        {
            w = (uint32_t) StylizedLab::nearest (groupLab[m], customLab);
            // The offset is hashed per group, so groups with the same nearest colour can part.
            // With 5 colours, w = 3 and a hash of 4, the result is 7 % 5 = 2.
            if (seed != 1U)
                w = (w + keyedLowbias32 (seed, (uint32_t) m + 0x9E3779B9U)) % size;
        }
        else if ((mode == 1 || mode == 6) && seed != 1U)
            w = permutation[m];
        groupColours[m] = palette[w];
    }

    result.colors.resize ((size_t) std::max (0, regionCount));
    for (size_t i = 0; i < result.colors.size(); ++i)
    {
        // Regions beyond the grouping's list, or with an out-of-range group, get palette[0],
        // already recoloured by the mode but not shuffled.
        const int group = i < grouping.regionColor.size() ? grouping.regionColor[i] : -1;
        result.colors[i] = group >= 0 && (size_t) group < groups ? groupColours[(size_t) group] : palette[0];
    }
    return result;
}
