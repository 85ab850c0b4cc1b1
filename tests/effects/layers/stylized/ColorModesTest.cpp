/*
 * Checks how region colours are chosen from a grouping for each colour mode, seed and custom
 * palette. A helper turns a fixed list of eight colours into a grouping with one region per colour
 * and a last region without one, and a second helper runs the assignment and returns the nine
 * resulting colours. Most checks compare two such runs, with the original colours or the unvaried
 * seed 1 as the reference, and others pin exact values worked out by hand. The hue remapping and
 * the mode labels are tested directly. No state is shared between runs, so the order of the tests
 * does not matter.
 */
#include "effects/layers/stylized/StylizedRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
    using SR = StylizedRenderer;
    using Rgb = SR::Rgb;

    // A grouping of the given colours, one region per colour, plus one region without a colour.
    RegionColorGrouping::Result groupingOf (std::vector<Rgb> colours)
    {
        // Region i gets palette entry i and entry i lists region i, so a result can be read by the
        // index of the input colour.
        RegionColorGrouping::Result g;
        g.palette = colours;
        for (int i = 0; i < (int) colours.size(); ++i)
        {
            g.regionColor.push_back (i);
            g.colorRegions.push_back ({ i });
        }
        // The extra region appears in no list of colorRegions; -1 marks it as having no palette
        // entry. The region count is therefore one more than the number of colours.
        g.regionColor.push_back (-1);
        return g;
    }

    // The tests pick these by index: 2, 6 and 7 are greys, 4 is a dark blue and 5 a saturated
    // purple. Reordering them would break the expected values below.
    const std::vector<Rgb> photoColours { { 200, 100, 50 }, { 30, 60, 20 }, { 90, 90, 90 }, { 240, 220, 180 },
                                          { 20, 20, 60 },   { 150, 40, 120 }, { 10, 10, 10 }, { 250, 250, 250 } };

    std::vector<Rgb> coloursFor (int mode, int seed, const std::vector<Rgb>& custom = {})
    {
        // Starts from default settings on every call, so two calls differ only in the mode, seed
        // and custom palette passed in.
        SR::Settings s;
        s.colorMode = mode;
        s.variationSeed = seed;
        s.palette = custom;
        const auto g = groupingOf (photoColours);
        return SR::assignRegionColors (s, (int) g.regionColor.size(), g).colors;
    }

    // The weights add up to 1000, so a grey keeps its own value: (90, 90, 90) gives 90. The
    // fraction is cut off.
    int luminance (const Rgb& c) { return (299 * c[0] + 587 * c[1] + 114 * c[2]) / 1000; }
}

TEST (ColorModes, SeedOneMeansNoVariation)
{
    // Mode 1 is mode 0 with variation and mode 6 is mode 4 with variation, so at seed 1 each pair
    // must agree.
    EXPECT_EQ (coloursFor (1, 1), coloursFor (0, 1));
    EXPECT_EQ (coloursFor (6, 1), coloursFor (4, 1));
    // Mode 2 with seed 1 takes each colour's plain nearest custom colour: the palette's own colours map
    // onto themselves.
    const std::vector<Rgb> custom { { 10, 10, 10 }, { 200, 100, 50 }, { 250, 250, 250 }, { 30, 60, 20 } };
    // The custom colours stand in another order than in photoColours, so a match by position
    // instead of by distance would fail.
    const auto nearest = coloursFor (2, 1, custom);
    EXPECT_EQ (nearest[0], (Rgb { 200, 100, 50 }));
    EXPECT_EQ (nearest[1], (Rgb { 30, 60, 20 }));
    EXPECT_EQ (nearest[6], (Rgb { 10, 10, 10 }));
    EXPECT_EQ (nearest[7], (Rgb { 250, 250, 250 }));
    // Modes without variation ignore the seed.
    for (int mode : { 0, 3, 4, 5 })
        EXPECT_EQ (coloursFor (mode, 99), coloursFor (mode, 1)) << mode;
}

TEST (ColorModes, VariationSeedsShuffleTheSameColours)
{
    // Seed 0 varies like the others; only 1 stands for no variation.
    for (int seed : { 0, 2, 7, 123456 })
    {
        SCOPED_TRACE (seed);
        auto shuffled = coloursFor (1, seed), plain = coloursFor (0, 1);
        EXPECT_NE (shuffled, plain);
        // Drops the entry of the region without a colour from both lists. Sorting what remains
        // compares the eight colours regardless of order, so one lost or doubled in the shuffle
        // would show.
        shuffled.pop_back();
        plain.pop_back();
        std::sort (shuffled.begin(), shuffled.end());
        std::sort (plain.begin(), plain.end());
        EXPECT_EQ (shuffled, plain);
        EXPECT_NE (coloursFor (6, seed), coloursFor (4, 1));
    }
    EXPECT_NE (coloursFor (1, 7), coloursFor (1, 8));
    EXPECT_EQ (coloursFor (1, 7), coloursFor (1, 7));
    // One colour cannot be shuffled.
    SR::Settings s;
    s.colorMode = 1;
    s.variationSeed = 5;
    const auto single = groupingOf ({ { 1, 2, 3 } });
    // Asks for one region although the grouping lists two, so only the coloured one is assigned.
    EXPECT_EQ (SR::assignRegionColors (s, 1, single).colors[0], (Rgb { 1, 2, 3 }));
}

TEST (ColorModes, ArtisticPaletteUsesAtMost27CustomColours)
{
    std::vector<Rgb> custom;
    // Greys in steps of 8, the last being 29 * 8 = 232, which still fits a byte. The red value
    // tells which entry a colour came from.
    for (int i = 0; i < 30; ++i)
        custom.push_back ({ (uint8_t) (i * 8), (uint8_t) (i * 8), (uint8_t) (i * 8) });
    std::set<Rgb> used;
    // Gathers the colours over 199 seeds, because a single seed may not reach the entries past the
    // limit.
    for (int seed = 1; seed < 200; ++seed)
        for (const auto& c : coloursFor (2, seed, custom))
            used.insert (c);
    // Entry 26 has the value 208 and entry 27 has 216, so the bound lets through just the first
    // 27.
    for (const auto& c : used)
        EXPECT_LT (c[0], 27 * 8);
    // An empty custom palette falls back to the five built-in colours.
    for (const auto& c : coloursFor (2, 3))
        EXPECT_NE (std::find (SR::builtInPalette().begin(), SR::builtInPalette().end(), c), SR::builtInPalette().end());
}

TEST (ColorModes, SaturationPushMovesTheSmallerChannelsAway)
{
    const auto pushed = coloursFor (3, 1);
    // The largest channel stays and the others move away from it by k = min (3, max / (max -
    // min)). Here k = 200 / 150 = 1.33, so 100 becomes 200 - 133 = 67 and 50 becomes 200 - 200 =
    // 0.
    EXPECT_EQ (pushed[0], (Rgb { 200, 67, 0 }));
    // In a grey all channels are equal, so max - min is zero and there is no distance to stretch;
    // it must come back as it was.
    EXPECT_EQ (pushed[2], (Rgb { 90, 90, 90 }));
    EXPECT_EQ (pushed[6], (Rgb { 10, 10, 10 }));
    // (20, 20, 60): k = min (3, 60 / 40) = 1.5, so 20 -> 0.
    EXPECT_EQ (pushed[4], (Rgb { 0, 0, 60 }));
    // (240, 220, 180): k is capped at 3: 220 -> 180, 180 -> 60.
    EXPECT_EQ (pushed[3], (Rgb { 240, 180, 60 }));
}

TEST (ColorModes, StrengthIsClampedAndNotANumberIsFull)
{
    struct Case { float in, out; } cases[] = { { 1.7f, 1.0f }, { -0.2f, 0.0f }, { std::nanf (""), 1.0f }, { 0.4f, 0.4f },
                                               { INFINITY, 1.0f } };
    for (const auto& c : cases)
    {
        SR::Settings s;
        s.strength = c.in;
        // The strength is worked out even for zero regions and an empty palette. The comparison is
        // exact, so a value already in range must pass through untouched.
        EXPECT_EQ (SR::assignRegionColors (s, 0, groupingOf ({})).strength, c.out) << c.in;
    }
}

TEST (ColorModes, UnknownModesActAsOriginal)
{
    // 7 is the first number past the last mode. The seed of 5 shows that an unknown mode does not
    // vary the colours either.
    for (int mode : { 7, -1, 1000 })
        EXPECT_EQ (coloursFor (mode, 5), coloursFor (0, 1)) << mode;
    EXPECT_EQ (coloursFor (0, 1)[0], photoColours[0]);
}

TEST (ColorModes, RegionsWithoutAColourTakeTheFirst)
{
    for (int mode = 0; mode < SR::colorModeCount; ++mode)
    {
        const auto colours = coloursFor (mode, 3);
        // The reference is taken at seed 1, so in the shuffling modes the region gets the first
        // colour from before the shuffle. In mode 2, with no custom palette, it is the first
        // built-in colour.
        EXPECT_EQ (colours.back(), mode == 2 ? SR::builtInPalette()[0] : coloursFor (mode, 1)[0]) << mode;
    }
    // An empty grouping gives every region the first built-in colour.
    SR::Settings s;
    // The grouping knows a single region but three are asked for, so regions beyond its list need
    // a colour too.
    const auto empty = SR::assignRegionColors (s, 3, groupingOf ({}));
    EXPECT_EQ (empty.colors, (std::vector<Rgb> (3, SR::builtInPalette()[0])));
}

TEST (ColorModes, PainterlyModesCoolShadowsAndWarmLights)
{
    // The three lists share the order of photoColours, so an index means the same region in each.
    // Only entries 1, 4 and 6 have a luminance under 70 (46, 24 and 10), so these are the ones the
    // last loop really compares.
    const auto original = coloursFor (0, 1), expressive = coloursFor (4, 1), wash = coloursFor (5, 1);
    // A dark grey turns bluish and lighter in the wash; a near white turns warm.
    const Rgb darkWash = wash[6];
    EXPECT_GT (darkWash[2], darkWash[0]);
    EXPECT_GT (luminance (darkWash), luminance (original[6]));
    const Rgb nearWhite = wash[7];
    EXPECT_GT (nearWhite[0], nearWhite[2]);
    // Saturated colours get more saturated, and the wash more so than the expressive mode.
    const auto chroma = [] (const Rgb& c) { return std::max ({ c[0], c[1], c[2] }) - std::min ({ c[0], c[1], c[2] }); };
    // Entry 5 is (150, 40, 120), with a spread of 110 between its largest and smallest channel.
    EXPECT_GT (chroma (expressive[5]), chroma (original[5]));
    EXPECT_GE (chroma (wash[5]), chroma (expressive[5]));
    // Every wash colour is at least as light as the expressive one in the shadows.
    for (size_t i = 0; i < photoColours.size(); ++i)
        EXPECT_TRUE (luminance (original[i]) >= 70 || luminance (wash[i]) >= luminance (expressive[i])) << i;
}

TEST (ColorModes, HueRemapIsPiecewiseLinear)
{
    // 10 is halfway to 20 and gives 7, half of 14, so the first stretch is straight with a slope
    // of 0.7. 360 and 400 come back unchanged: the hue is not wrapped round.
    struct Case { float in, out; } cases[] = { { 0, 0 }, { 20, 14 }, { 10, 7 }, { 45, 39.75f }, { 105, 123.5f },
                                               { 359, 359.2f }, { 360, 360 }, { 400, 400 } };
    for (const auto& c : cases)
        EXPECT_NEAR (SR::remapHue (c.in), c.out, 1e-4f) << c.in;
}

TEST (ColorModes, LabelsOfTheSevenModes)
{
    EXPECT_STREQ (SR::colorModeLabel (0), "Original");
    EXPECT_STREQ (SR::colorModeLabel (5), "Color Wash");
    EXPECT_STREQ (SR::colorModeLabel (6), "Enhanced Source Variation");
    // Numbers outside 0 to 6 must give an empty string and not a null pointer, which EXPECT_STREQ
    // would tell apart.
    EXPECT_STREQ (SR::colorModeLabel (7), "");
    EXPECT_STREQ (SR::colorModeLabel (-1), "");
}
