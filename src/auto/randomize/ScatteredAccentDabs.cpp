/*
 * Scatters loose dabs over a photo, with their number and sizes steered by how busy the picture
 * is. localDetailAt measures activity from small luminance averages; planAccentDabs turns it into
 * a dab count, a minimum spacing and a size factor for each dab. Positions are normalised to 0..1,
 * while the base size and the face boxes come in pixels. The order of the random draws is part of
 * the result: one draw more or less shifts all later dabs.
 */
#include "auto/randomize/ScatteredAccentDabs.h"

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/random/RandomFloatSource.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Bounds the throwing when faces or spacing reject many throws, so fewer dabs than the target
    // may come back.
    constexpr int maxAttempts = 8000;
    constexpr int detailCells = 32;
    constexpr float faceMargin = 0.06f;

    float meanDetailOf (const SxImageRgbaBytes& image)
    {
        static const float at[] = { 0.1f, 0.3f, 0.5f, 0.7f, 0.9f };
        float sum = 0.0f;
        for (float y : at)
            for (float x : at)
                sum += localDetailAt (image, x, y);
        return sum / 25.0f;
    }

    // How much a calm patch grows a dab's size, given the photo's mean detail.
    float calmValue (float d, float meanDetail) { return std::max (0.65f * d + 0.35f * meanDetail, d); }
    // Below 0.5 the factor rises as the patch gets calmer, and it is capped at 1.25 from about
    // 0.42 down. With d = 0.1 and a mean of 0.3, calmValue gives 0.065 + 0.105 = 0.17, and 0.713 /
    // 0.35 = 2.04 is cut to 1.25.
    float calmness (float d, float meanDetail)
    {
        const float v = calmValue (d, meanDetail);
        return v < 0.5f ? std::min ((0.9f - 1.1f * v) / 0.35f, 1.25f) : 1.0f;
    }

    // Buckets accepted points by cell, so that the distance test looks only at cells within reach
    // and not at each earlier dab.
    struct Placement
    {
        int cells;
        std::vector<std::vector<std::pair<float, float>>> grid;
        explicit Placement (int g) : cells (g), grid ((size_t) g * (size_t) g) {}
        int cellOf (float v) const { return std::clamp ((int) (v * (float) cells), 0, cells - 1); }
        bool clear (float x, float y, float minDistance) const
        {
            const int reach = (int) std::ceil (minDistance * (float) cells);
            const int cx = cellOf (x), cy = cellOf (y);
            for (int j = std::max (0, cy - reach); j <= std::min (cells - 1, cy + reach); ++j)
                for (int i = std::max (0, cx - reach); i <= std::min (cells - 1, cx + reach); ++i)
                    for (const auto& [px, py] : grid[(size_t) j * (size_t) cells + (size_t) i])
                        if ((px - x) * (px - x) + (py - y) * (py - y) < minDistance * minDistance)
                            return false;
            return true;
        }
        void add (float x, float y) { grid[(size_t) cellOf (y) * (size_t) cells + (size_t) cellOf (x)].emplace_back (x, y); }
    };
}

float sampleLuminance3x3 (const SxImageRgbaBytes& image, float x, float y, float step)
{
    const int W = image.getWidth(), H = image.getHeight();
    if (W <= 0 || H <= 0)
        return 0.0f;
    float sum = 0.0f;
    for (int m = -1; m <= 1; ++m)
        for (int k = -1; k <= 1; ++k)
        {
            const int col = std::clamp ((int) ((float) W * (x + (float) k * step)), 0, W - 1);
            const int row = std::clamp ((int) ((float) H * (y + (float) m * step)), 0, H - 1);
            // Four bytes per pixel without row padding; bytes 1 to 3 take the red, green and blue
            // weights, and byte 0 is not read.
            const uint8_t* p = image.getData() + ((size_t) row * (size_t) W + (size_t) col) * 4;
            sum += (0.299f * p[1] + 0.587f * p[2] + 0.114f * p[3]) / 255.0f;
        }
    return sum / 9.0f;
}

float localDetailAt (const SxImageRgbaBytes& image, float x, float y)
{
    float activity[2] = {};
    const float spacings[2] = { 0.0075f, 0.015f };
    for (int s = 0; s < 2; ++s)
    {
        const float d = spacings[s];
        float sum = 0.0f;
        for (int i = -4; i <= 3; ++i)
            for (int j = -4; j <= 3; ++j)
            {
                const float px = x + (float) j * d, py = y + (float) i * d;
                const float l = sampleLuminance3x3 (image, px, py, d / 2.0f);
                sum += std::abs (l - sampleLuminance3x3 (image, px + d, py, d / 2.0f))
                     + std::abs (l - sampleLuminance3x3 (image, px, py + d, d / 2.0f));
            }
        // The sum holds 64 x 2 = 128 differences and 15.36 is 128 x 0.12, so a mean difference of
        // 0.12 gives an activity of 1.
        activity[s] = sum / 15.36f;
    }
    return std::clamp (0.25f * activity[0] + 0.75f * activity[1], 0.0f, 1.0f);
}

float accentDabBaseSize (const SxImageRgbaBytes& image, VelimoraEffect* primary)
{
    const float area = (float) image.getWidth() * (float) image.getHeight();
    // A 4000 x 3000 image gives 0.04 x 3464 = 139 pixels, so a primary stroke takes over from a
    // size of about 97.
    const float fromPrimary = primary != nullptr ? primary->getStrokeSize() * 0.575f * 2.5f : 0.0f;
    return std::max (0.04f * std::sqrt (area), fromPrimary);
}

std::vector<VelimoraEffect::RecipeStroke> planAccentDabs (const SxImageRgbaBytes& image, const std::vector<SxBox>& faces,
                                                          float baseSize, RandomFloatSource& random)
{
    std::vector<VelimoraEffect::RecipeStroke> dabs;
    const int W = image.getWidth(), H = image.getHeight();
    if (W <= 0 || H <= 0)
        return dabs;
    const float meanDetail = meanDetailOf (image);

    // Gives 300 to 1000; the min keeps a draw of exactly 1 from giving 1001.
    const int n = 300 + std::min ((int) (701.0f * random.nextFloat()), 700);
    static const float at[] = { 0.1f, 0.3f, 0.5f, 0.7f, 0.9f };
    float squares = 0.0f;
    for (float y : at)
        for (float x : at)
        {
            const float c = calmness (localDetailAt (image, x, y), meanDetail);
            squares += c * c;
        }
    const float rms = std::sqrt (squares / 25.0f);
    const float side = std::sqrt ((float) W * (float) H);
    // q is the typical dab size as a share of the image side, floored because the next line
    // divides by it. The count falls with its cube: n = 650 and q = 0.04 give 650 x 0.125 = 81
    // dabs.
    const float q = std::max (rms * baseSize / side, 0.0001f);
    const float wanted = (float) n * std::pow (0.02f / q, 3.0f);
    const int target = wanted < 40.0f ? 40 : (int) std::lround (std::min (wanted, 4000.0f));

    // For 81 dabs this is 0.336 / 9 = 0.037; the cap of 0.045 applies up to 55 dabs.
    const float spacing = std::min (0.336f / std::sqrt ((float) target), 0.045f);
    Placement placement (std::clamp ((int) std::ceil (1.0f / spacing), 1, 512));
    const float clusterRadius = 0.35f * baseSize;

    // -1 marks a cell not yet measured. Each measurement reads 3456 pixels, so it is made once per
    // cell, at the cell's centre.
    std::vector<float> detailCache ((size_t) detailCells * detailCells, -1.0f);
    std::vector<SxBox> normalisedFaces;
    for (const auto& f : faces)
        normalisedFaces.emplace_back (f.minX / (float) W - faceMargin, f.minY / (float) H - faceMargin,
                                      f.maxX / (float) W + faceMargin, f.maxY / (float) H + faceMargin);

    int clusterLeft = 0;
    float centreX = 0.0f, centreY = 0.0f;
    for (int attempt = 0; attempt < maxAttempts && (int) dabs.size() < target; ++attempt)
    {
        const bool cluster = clusterLeft > 0;
        float x, y;
        const float u1 = random.nextFloat(), u2 = random.nextFloat();
        if (cluster)
        {
            // The square root spreads the points evenly over the disc; without it they would crowd
            // at the centre. The radius is in pixels, so dividing by W and H keeps the cluster
            // round.
            const float a = 2.0f * juce::MathConstants<float>::pi * u1, r = std::sqrt (u2) * clusterRadius;
            x = centreX + std::cos (a) * r / (float) W;
            y = centreY + std::sin (a) * r / (float) H;
            // Counted down before the tests, so a cluster dab that falls off the image or on a
            // face is used up, not thrown again.
            --clusterLeft;
            if (x < 0.0f || x >= 1.0f || y < 0.0f || y >= 1.0f)
                continue;
        }
        else
        {
            x = 0.02f + 0.96f * u1;
            y = 0.02f + 0.96f * u2;
        }
        const bool onFace = std::any_of (normalisedFaces.begin(), normalisedFaces.end(), [&] (const SxBox& f)
                                         { return x >= f.minX && x <= f.maxX && y >= f.minY && y <= f.maxY; });
        if (onFace)
            continue;
        // Cluster dabs skip the distance test, which would reject most of them beside their
        // centre, and they are not added to the grid either.
        if (! cluster && ! placement.clear (x, y, (0.3f + 0.7f * random.nextFloat()) * spacing))
            continue;

        const int ix = std::clamp ((int) (x * detailCells), 0, detailCells - 1);
        const int iy = std::clamp ((int) (y * detailCells), 0, detailCells - 1);
        float& detail = detailCache[(size_t) iy * detailCells + (size_t) ix];
        if (detail < 0.0f)
            detail = localDetailAt (image, ((float) ix + 0.5f) / detailCells, ((float) iy + 0.5f) / detailCells);
        const float v = calmValue (detail, meanDetail);
        const float w = v < 0.5f ? 0.9f - 1.1f * v : 0.35f;
        const float jitter = 1.0f + 0.1f * (2.0f * random.nextFloat() - 1.0f);
        VelimoraEffect::RecipeStroke dab;
        dab.x = x;
        dab.y = y;
        // The factor stays within 1 and 1.25: w = 0.405 with a jitter of 0.9 gives 0.3645 / 0.35 =
        // 1.04.
        dab.size = std::min (std::clamp (jitter * w, 0.35f, 0.9f) / 0.35f, 1.25f);
        dabs.push_back (dab);

        if (! cluster)
        {
            placement.add (x, y);
            // About one in five free dabs starts a cluster of 1 to 3 more; cluster dabs start
            // none.
            if (random.nextFloat() < 0.2f)
            {
                clusterLeft = std::min ((int) (3.0f * random.nextFloat()), 2) + 1;
                centreX = x;
                centreY = y;
            }
        }
    }
    return dabs;
}
