/*
 * Builds a random palette around a seed hue. The seed is rotated, the size is drawn, the hue wheel
 * is walked in even steps with some jitter, and two accents are added last. Each random draw sits
 * in its own statement, which fixes their sequence; reordering them changes the palette for a
 * given generator state.
 */
#include "imaging/colour/HarmonicPalette.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int largestPalette = 27;

    uint8_t channel (PackedColor c, int offset) noexcept { return (uint8_t) (c >> (8 * offset)); }

    float wrapUnit (float h) noexcept { return h - std::floor (h); }

    PackedColor fromHsb (float hue, float saturation, float brightness)
    {
        const auto c = juce::Colour::fromHSV (wrapUnit (hue), saturation, brightness, 1.0f);
        return packColor (255, c.getRed(), c.getGreen(), c.getBlue());
    }
}

std::vector<PackedColor> generateHarmonicPalette (const std::vector<PackedColor>& chosen, juce::Random& random,
                                                  int requested)
{
    int usable = 0;
    const PackedColor* first = nullptr;
    for (const auto& c : chosen)
        if (channel (c, PixelOffset::alpha) != 0)
        {
            if (first == nullptr)
                first = &c;
            ++usable;
        }

    float hue = first != nullptr
                  ? juce::Colour (channel (*first, PixelOffset::red), channel (*first, PixelOffset::green),
                                  channel (*first, PixelOffset::blue)).getHue()
                  : random.nextFloat();
    hue += 0.18f;
    // The start lies 0.18 to 0.82 of a turn past the seed hue, so it stays clear of the seed on
    // both sides.
    const float start = hue + 0.64f * random.nextFloat();

    const int most = std::min (std::max (requested, 6), largestPalette);
    const int avoidChosen = (most >= usable && usable > 4) ? 1 : 0;
    // most is at least 6, so the argument is at least 1. With most 8 and 6 usable colours, k + 5
    // is 5, 6 or 7; sizes from 6 up then move one higher, giving 5, 7 or 8.
    const int k = random.nextInt (most - 4 - avoidChosen);
    const int count = k + 5 + ((avoidChosen == 1 && k + 5 >= usable) ? 1 : 0);

    std::vector<PackedColor> palette;
    palette.reserve ((size_t) count);
    const float steps = (float) (count - 2);
    for (int a = 0; a < count - 2; ++a)
    {
        // Jitter of at most 0.15 of a step each way keeps neighbouring hues at least 0.7 of a step
        // apart.
        const float jitter = a == 0 ? 0.0f : 0.3f * random.nextFloat() - 0.15f;
        const float saturation = 0.68f + 0.3f * random.nextFloat();
        const float brightness = 0.8f + 0.2f * random.nextFloat();
        palette.push_back (fromHsb (((float) a + jitter) / steps + start, saturation, brightness));
    }
    {
        const float saturation = 0.03f + 0.12f * random.nextFloat();
        const float brightness = 0.96f + 0.04f * random.nextFloat();
        palette.push_back (fromHsb (start + 0.12f, saturation, brightness));
    }
    {
        const float saturation = 0.6f + 0.3f * random.nextFloat();
        const float brightness = 0.16f + 0.14f * random.nextFloat();
        palette.push_back (fromHsb (start + 0.5f, saturation, brightness));
    }
    return palette;
}
