/*
 * Moves the colours of an image toward a given palette in place, leaving alpha and fully
 * transparent pixels alone. applyCustomPalette filters its input and picks one of two ways: up to
 * five usable colours are dealt out to five hue families, while six or more are matched pixel by
 * pixel to the nearest colour in Lab. Both ways end in blendToward, row by row through forRows. On
 * large images the rows also share one table of answers, reached through atomic accesses.
 */
#include "effects/layers/colour/StylizedColorEffect.h"

#include "effects/layers/stylized/StylizedLab.h"
#include "imaging/buffers/BoxSpan.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/ParallelRows.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    constexpr int pieceLength = 4096;
    constexpr int slotCount = 5;
    // The order must match StylizedColorEffect::defaultPalette(): red, yellow, blue, white and
    // dark blue are the references of slots 0 to 4.
    enum Slot { warmSlot = 0, yellowGreenSlot = 1, coolSlot = 2, lightSlot = 3, darkSlot = 4 };

    // PackedColor holds alpha in its low byte, then red, green and blue upwards; alpha is dropped
    // here.
    StylizedLab::Rgb rgbOf (PackedColor c) noexcept
    {
        return { (uint8_t) (c >> 8), (uint8_t) (c >> 16), (uint8_t) (c >> 24) };
    }

    // The hue family of a pixel among the five reference colours.
    int slotOf (const uint8_t* argb) noexcept
    {
        const float r = argb[PixelOffset::red] / 255.0f, g = argb[PixelOffset::green] / 255.0f,
                    b = argb[PixelOffset::blue] / 255.0f;
        const float v = std::max ({ r, g, b });
        const float c = v - std::min ({ r, g, b });
        const float s = v > 0.0f ? c / v : 0.0f;
        if (v < 0.16f)
            return darkSlot;
        if (v > 0.68f && s < 0.23f)
            return lightSlot;
        if (s < 0.16f)
            return v < 0.27f ? darkSlot : coolSlot;
        // s is at least 0.16 here, so c is above 0 and the divisions are defined. (200, 180, 60)
        // gives (180 - 60) * 60 / 140 = 51.4, a yellow-green; (200, 50, 100) gives -20, which
        // wraps to 340 and is warm.
        float h = v == r ? (g - b) * 60.0f / c : (v == g ? (b - r) * 60.0f / c + 120.0f : (r - g) * 60.0f / c + 240.0f);
        if (h < 0.0f)
            h += 360.0f;
        if (h < 38.0f || h >= 310.0f)
            return warmSlot;
        return h < 170.0f ? yellowGreenSlot : coolSlot;
    }

    // Relies on red, green and blue lying next to each other in that order from PixelOffset::red.
    // With strength in 0..1 the result stays between the two bytes, so the cast cannot overflow:
    // 100 toward 200 at 0.25 is 125.5, stored as 125.
    inline void blendToward (uint8_t* argb, const StylizedLab::Rgb& chosen, float strength) noexcept
    {
        for (int c = 0; c < 3; ++c)
        {
            const float p = argb[PixelOffset::red + c];
            argb[PixelOffset::red + c] = (uint8_t) (int) (((float) chosen[(size_t) c] - p) * strength + p + 0.5f);
        }
    }

    void mapByHueFamily (SxImageRgbaBytes& image, const std::vector<StylizedLab::Rgb>& usable, float strength)
    {
        std::vector<StylizedLab::Rgb> references;
        for (const auto c : StylizedColorEffect::defaultPalette())
            references.push_back (rgbOf (c));
        const auto usableLab = StylizedLab::ofColours (usable);
        const auto referenceLab = StylizedLab::ofColours (references);
        std::array<StylizedLab::Rgb, slotCount> slots {};
        // Each family takes the usable colour nearest to its reference, so one colour may serve
        // several families and another none.
        for (int k = 0; k < slotCount; ++k)
            slots[(size_t) k] = usable[(size_t) StylizedLab::nearest (referenceLab[(size_t) k], usableLab)];

        forRows (BoxSpan { 0, 0, image.getWidth() - 1, image.getHeight() - 1 }, [&] (int y)
        {
            uint8_t* p = image.getRow (y);
            for (int x = 0; x < image.getWidth(); ++x, p += 4)
                if (p[PixelOffset::alpha] != 0)
                    blendToward (p, slots[(size_t) slotOf (p)], strength);
        });
    }

    // Past this many pixels the nearest colour is kept per 24-bit colour as it is met: a 16 MB table that
    // a photo's repeated colours repay many times over.
    constexpr size_t colourTablePixels = (size_t) 1 << 20;
    // Marks an unanswered table entry, so palette indexes have to stay below 255.
    constexpr uint8_t unknownIndex = 0xff;

    // The nearest colours of a piece of pixels, through their Lab bytes.
    template <typename Answer>
    void nearestOfPiece (const uint8_t* rgb, int n, const StylizedLab::Palette& lookup, Answer&& answer)
    {
        // Room for one piece: n must not exceed pieceLength.
        std::array<uint8_t, pieceLength * 3> lab;
        StylizedLab::convertRow (rgb, n, 3, lab.data());
        // Neighbouring pixels often share their colour: the last answer is reused.
        const uint8_t* lastLab = nullptr;
        int lastIndex = 0;
        for (int i = 0; i < n; ++i)
        {
            const uint8_t* l8 = lab.data() + i * 3;
            if (lastLab == nullptr || l8[0] != lastLab[0] || l8[1] != lastLab[1] || l8[2] != lastLab[2])
            {
                lastIndex = lookup.nearest (StylizedLab::fromBytes (l8));
                lastLab = l8;
            }
            answer (i, lastIndex);
        }
    }

    uint32_t colourKey (const uint8_t* argb) noexcept
    {
        return (uint32_t) argb[PixelOffset::red] << 16 | (uint32_t) argb[PixelOffset::green] << 8 | argb[PixelOffset::blue];
    }

    void mapByNearestColour (SxImageRgbaBytes& image, const std::vector<StylizedLab::Rgb>& usable, float strength)
    {
        const StylizedLab::Palette lookup (StylizedLab::ofColours (usable));
        const int width = image.getWidth();
        const bool keepAnswers = image.getPixelCount() >= colourTablePixels;
        // One byte for each 24-bit colour, indexed by colourKey. Smaller images get an empty
        // table, and known is then not touched.
        std::vector<uint8_t> table (keepAnswers ? (size_t) 1 << 24 : 0, unknownIndex);
        uint8_t* const known = table.data();

        forRows (BoxSpan { 0, 0, width - 1, image.getHeight() - 1 }, [&] (int y)
        {
            std::array<uint8_t, pieceLength * 3> rgb;
            std::array<uint32_t, pieceLength> keys;
            uint8_t* row = image.getRow (y);
            for (int start = 0; start < width; start += pieceLength)
            {
                const int n = std::min (pieceLength, width - start);
                uint8_t* p = row + (size_t) start * 4;
                if (! keepAnswers)
                {
                    for (int i = 0; i < n; ++i)
                        std::copy_n (p + (size_t) i * 4 + PixelOffset::red, 3, rgb.data() + i * 3);
                    nearestOfPiece (rgb.data(), n, lookup, [&] (int i, int index)
                    {
                        uint8_t* q = p + (size_t) i * 4;
                        if (q[PixelOffset::alpha] != 0)
                            blendToward (q, usable[(size_t) index], strength);
                    });
                    continue;
                }

                // Colours not met before are answered together, then every pixel takes its kept answer.
                // Threads meeting one colour store the same index, so relaxed access is enough.
                int missing = 0;
                for (int i = 0; i < n; ++i)
                {
                    const uint8_t* q = p + (size_t) i * 4;
                    const uint32_t key = colourKey (q);
                    if (q[PixelOffset::alpha] != 0 && __atomic_load_n (known + key, __ATOMIC_RELAXED) == unknownIndex)
                    {
                        // A colour repeated within the piece may be queued more than once, as its
                        // answer is stored only afterwards; missing still cannot pass n, so rgb
                        // and keys have room.
                        std::copy_n (q + PixelOffset::red, 3, rgb.data() + missing * 3);
                        keys[(size_t) missing++] = key;
                    }
                }
                nearestOfPiece (rgb.data(), missing, lookup, [&] (int i, int index)
                {
                    __atomic_store_n (known + keys[(size_t) i], (uint8_t) index, __ATOMIC_RELAXED);
                });
                // The key is read before blendToward overwrites the pixel, so the lookup uses the
                // source colour seen by the first loop.
                for (int i = 0; i < n; ++i, p += 4)
                    if (p[PixelOffset::alpha] != 0)
                        blendToward (p, usable[__atomic_load_n (known + colourKey (p), __ATOMIC_RELAXED)], strength);
            }
        }, 8);
    }
}

void applyCustomPalette (SxImageRgbaBytes& image, const std::vector<PackedColor>& palette, float strength)
{
    // NaN and infinity are refused here and leave the image as it is, while a finite strength
    // above 1 is limited to 1 below.
    if (image.isEmpty() || palette.empty() || ! std::isfinite (strength) || ! (strength > 0.0f))
        return;
    strength = std::min (strength, 1.0f);

    std::vector<StylizedLab::Rgb> usable;
    for (const auto c : palette)
        if ((c & 0xffu) != 0 && usable.size() < (size_t) StylizedColorEffect::largestPalette)
            usable.push_back (rgbOf (c));
    if (usable.empty())
        return;
    // Fully transparent entries were left out of the count, so a palette of seven with two of them
    // has five usable colours and goes by hue family.
    if (usable.size() >= 6)
        mapByNearestColour (image, usable, strength);
    else
        mapByHueFamily (image, usable, strength);
}
