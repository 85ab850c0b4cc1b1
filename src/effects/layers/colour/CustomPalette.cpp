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
    enum Slot { warmSlot = 0, yellowGreenSlot = 1, coolSlot = 2, lightSlot = 3, darkSlot = 4 };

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
        float h = v == r ? (g - b) * 60.0f / c : (v == g ? (b - r) * 60.0f / c + 120.0f : (r - g) * 60.0f / c + 240.0f);
        if (h < 0.0f)
            h += 360.0f;
        if (h < 38.0f || h >= 310.0f)
            return warmSlot;
        return h < 170.0f ? yellowGreenSlot : coolSlot;
    }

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

    void mapByNearestColour (SxImageRgbaBytes& image, const std::vector<StylizedLab::Rgb>& usable, float strength)
    {
        const StylizedLab::Palette lookup (StylizedLab::ofColours (usable));
        const int width = image.getWidth();
        forRows (BoxSpan { 0, 0, width - 1, image.getHeight() - 1 }, [&] (int y)
        {
            std::array<uint8_t, pieceLength * 3> rgb;
            std::array<uint8_t, pieceLength * 3> lab;
            uint8_t* row = image.getRow (y);
            for (int start = 0; start < width; start += pieceLength)
            {
                const int n = std::min (pieceLength, width - start);
                uint8_t* p = row + (size_t) start * 4;
                for (int i = 0; i < n; ++i)
                    std::copy_n (p + (size_t) i * 4 + PixelOffset::red, 3, rgb.data() + i * 3);
                StylizedLab::convertRow (rgb.data(), n, 3, lab.data());

                // Neighbouring pixels often share their colour: the last answer is reused.
                const uint8_t* lastLab = nullptr;
                int lastIndex = 0;
                for (int i = 0; i < n; ++i, p += 4)
                {
                    if (p[PixelOffset::alpha] == 0)
                        continue;
                    const uint8_t* l8 = lab.data() + i * 3;
                    if (lastLab == nullptr || l8[0] != lastLab[0] || l8[1] != lastLab[1] || l8[2] != lastLab[2])
                    {
                        lastIndex = lookup.nearest (StylizedLab::fromBytes (l8));
                        lastLab = l8;
                    }
                    blendToward (p, usable[(size_t) lastIndex], strength);
                }
            }
        }, 8);
    }
}

void applyCustomPalette (SxImageRgbaBytes& image, const std::vector<PackedColor>& palette, float strength)
{
    if (image.isEmpty() || palette.empty() || ! std::isfinite (strength) || ! (strength > 0.0f))
        return;
    strength = std::min (strength, 1.0f);

    std::vector<StylizedLab::Rgb> usable;
    for (const auto c : palette)
        if ((c & 0xffu) != 0 && usable.size() < (size_t) StylizedColorEffect::largestPalette)
            usable.push_back (rgbOf (c));
    if (usable.empty())
        return;
    if (usable.size() >= 6)
        mapByNearestColour (image, usable, strength);
    else
        mapByHueFamily (image, usable, strength);
}
