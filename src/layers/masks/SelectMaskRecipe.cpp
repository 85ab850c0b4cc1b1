/*
 * Compares, stores and restores the settings a mask was made with, and computes a number for
 * recognising the photo behind it. Comparison, saving and loading each list the fields by hand, so
 * a new field has to be added in all three. The stamp samples a fixed number of points, so its
 * cost does not grow with the photo.
 */
#include "layers/masks/SelectMaskRecipe.h"

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "core/storage/StoredCount.h"
#include "imaging/storage/SxPropertySet.h"

#include <cmath>

bool SelectMaskRecipe::operator== (const SelectMaskRecipe& o) const noexcept
{
    return Mode == o.Mode && UseCanny == o.UseCanny && Invert == o.Invert && BaseThreshold == o.BaseThreshold
        && BandCount == o.BandCount && BandSpread == o.BandSpread && Intersect == o.Intersect
        && SourceStamp == o.SourceStamp && RegionalRole == o.RegionalRole && RegionalBudget == o.RegionalBudget;
}

void saveSelectMaskRecipe (const SelectMaskRecipe& r, SxPropertySet& set, const juce::String& prefix)
{
    set.setInt (prefix + "Mode", r.Mode);
    set.setInt (prefix + "UseCanny", r.UseCanny ? 1 : 0);
    set.setInt (prefix + "Invert", r.Invert ? 1 : 0);
    set.setInt (prefix + "BaseThreshold", r.BaseThreshold);
    set.setInt (prefix + "BandCount", r.BandCount);
    set.setInt (prefix + "BandSpread", r.BandSpread);
    set.setInt (prefix + "Intersect", r.Intersect);
    set.setInt (prefix + "SourceStamp", r.SourceStamp);
    set.setInt (prefix + "RegionalRole", r.RegionalRole);
    set.setFloat (prefix + "RegionalBudget", r.RegionalBudget);
}

void loadSelectMaskRecipe (SelectMaskRecipe& r, const SxPropertySet& set, const juce::String& prefix)
{
    r.reset();
    // "Mode" marks a stored recipe: without it the other keys are ignored and the defaults from
    // reset stay.
    if (! set.containsKey (prefix + "Mode"))
        return;

    // The fallbacks repeat the struct's defaults, so an absent key gives the same value as reset.
    r.Mode = readStoredInt (set, prefix + "Mode", 0);
    r.UseCanny = readStoredInt (set, prefix + "UseCanny", 1) != 0;
    r.Invert = readStoredInt (set, prefix + "Invert", 0) != 0;
    r.BaseThreshold = readStoredInt (set, prefix + "BaseThreshold", 130);
    r.BandCount = readStoredInt (set, prefix + "BandCount", 3);
    r.BandSpread = readStoredInt (set, prefix + "BandSpread", 25);
    r.Intersect = readStoredInt (set, prefix + "Intersect", 0);
    r.SourceStamp = readStoredInt (set, prefix + "SourceStamp", 0);
    r.RegionalRole = juce::jlimit (0, 7, readStoredInt (set, prefix + "RegionalRole", 0));
    const float budget = set.getFloatValue (prefix + "RegionalBudget", 1.0f);
    // NaN is tested first because comparisons with it are false and jlimit would hand it back
    // unchanged.
    r.RegionalBudget = std::isnan (budget) ? 1.0f : juce::jlimit (0.0f, 1.0f, budget);
}

int32_t computeSourceStamp (const SxImageRgbaBytes* image) noexcept
{
    if (image == nullptr || image->getData() == nullptr || image->getWidth() <= 0 || image->getHeight() <= 0)
        return 0;

    constexpr uint32_t prime = 16777619u;
    const int width = image->getWidth();
    const int height = image->getHeight();
    // Unsigned arithmetic wraps modulo 2^32 in the multiplications; in a signed type the overflow
    // would be undefined.
    uint32_t h = 2166136261u;
    h = (h ^ (uint32_t) width) * prime;
    h = (h ^ (uint32_t) height) * prime;

    for (int i = 0; i < 64; ++i)
    {
        // 0.015625 is 1/64, so each sample sits mid-cell: a height of 640 gives rows 5, 15, ...
        // 635. A height of 10 gives rows 0 to 9 with repeats.
        const int y = (int) (((float) i + 0.5f) * 0.015625f * (float) height);
        const uint8_t* row = image->getRow (y);
        for (int j = 0; j < 64; ++j)
        {
            const int x = (int) (((float) j + 0.5f) * 0.015625f * (float) width);
            const uint8_t* p = row + (size_t) x * 4;
            for (int c = 1; c <= 3; ++c)   // red, green, blue of A,R,G,B
                h = (h ^ p[c]) * prime;
        }
    }
    return (int32_t) (h & 0x7fffffffu);
}
