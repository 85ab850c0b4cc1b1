/*
 * Reduces an image to a few dominant colours by sampling it on a coarse grid, sorting the samples
 * into colour bins and taking the fullest bins that differ enough. Each bin keeps sums, so a pick
 * is the mean of its samples and not the bin's centre. pickColors keeps its working state in local
 * variables, and choose turns an index into one of the colours it returned.
 */
#include "effects/surface/CanvasColorFromImage.h"

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <algorithm>
#include <array>

namespace CanvasColorFromImage
{
    namespace
    {
        constexpr int gridSide = 64;
        constexpr int maxPicks = 3;
        constexpr int minimumDistanceSquared = 48 * 48;

        struct Bin
        {
            int32_t count = 0, red = 0, green = 0, blue = 0;

            // The means divide by count, so a bin must hold at least one sample before they are
            // called.
            int meanRed() const noexcept { return red / count; }
            int meanGreen() const noexcept { return green / count; }
            int meanBlue() const noexcept { return blue / count; }

            bool isLight() const noexcept
            {
                if (count == 0)
                    return false;
                const float n = (float) count;
                const float brightness = (((float) red / n) * 0.299f + ((float) green / n) * 0.587f) + ((float) blue / n) * 0.114f;
                return brightness >= 48.0f;
            }
        };

        int channel (PackedColor c, int shift) noexcept { return (int) ((c >> shift) & 255u); }

        bool farFromPicks (const Bin& bin, const std::vector<PackedColor>& picks) noexcept
        {
            for (auto pick : picks)
            {
                const int dr = bin.meanRed() - channel (pick, 8);
                const int dg = bin.meanGreen() - channel (pick, 16);
                const int db = bin.meanBlue() - channel (pick, 24);
                // Squared distances avoid a root: differences of 30, 30 and 20 give 2200, below
                // 2304, so that bin is too close.
                if (dr * dr + dg * dg + db * db < minimumDistanceSquared)
                    return false;
            }
            return true;
        }
    }

    std::vector<PackedColor> pickColors (const SxImageRgbaBytes& image)
    {
        std::vector<PackedColor> picks;
        const int width = image.getWidth(), height = image.getHeight();
        if (image.isEmpty())
            return picks;

        std::array<Bin, 512> bins {};
        const int cols = std::min (width, gridSide), rows = std::min (height, gridSide);
        for (int i = 0; i < rows; ++i)
        {
            // Samples lie at cell centres: a height of 640 with 64 rows starts at row 5.
            const int y = (int) ((double) height * ((double) i + 0.5) / (double) rows);
            const uint8_t* row = image.getRow (y);
            for (int j = 0; j < cols; ++j)
            {
                const int x = (int) (((double) j + 0.5) * (double) width / (double) cols);
                const uint8_t* p = row + (size_t) x * 4;
                if (p[0] < 128)
                    continue;
                // Red 200, green 100, blue 50 fall into steps 6, 3 and 1, so bin 384 + 24 + 1 =
                // 409.
                auto& bin = bins[(size_t) ((p[1] >> 5) * 64 + (p[2] >> 5) * 8 + (p[3] >> 5))];
                ++bin.count;
                bin.red += p[1];
                bin.green += p[2];
                bin.blue += p[3];
            }
        }

        int64_t total = 0, light = 0;
        for (const auto& bin : bins)
        {
            total += bin.count;
            if (bin.isLight())
                light += bin.count;
        }
        // With 4096 samples, 205 light ones are enough.
        const bool lightOnly = light > 0 && 20 * light >= total;

        // Stays 0 for the first pass, so the first pick has no size limit. After a first pick of
        // 400 samples, later ones need 100.
        int32_t minimumCount = 0;
        for (int pass = 0; pass < maxPicks; ++pass)
        {
            const Bin* best = nullptr;
            for (const auto& bin : bins)
            {
                // The empty test must come first, because farFromPicks divides by the count.
                if (bin.count == 0 || (int64_t) 4 * bin.count < minimumCount || (lightOnly && ! bin.isLight())
                    || ! farFromPicks (bin, picks))
                    continue;
                // On equal counts the bin with the lower index wins, which keeps the result
                // repeatable.
                if (best == nullptr || bin.count > best->count)
                    best = &bin;
            }
            if (best == nullptr)
                break;
            picks.push_back (packColor (255, (uint8_t) best->meanRed(), (uint8_t) best->meanGreen(), (uint8_t) best->meanBlue()));
            if (pass == 0)
                minimumCount = best->count;
        }
        return picks;
    }

    PackedColor choose (const std::vector<PackedColor>& picks, int choice) noexcept
    {
        if (picks.empty())
            return packColor (255, 255, 255, 255);
        // Choice 2 with two picks gives the second one.
        return picks[(size_t) std::clamp (choice, 0, (int) picks.size() - 1)];
    }
}
