/*
 * Checks the rounding between GIMP's samples (0 to 65535) and the plug-in's (0 to 32768) for each
 * value of both ranges, and the row versions with one buffer as source and destination.
 */
#include "plugin/gimp/GimpSampleScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace GimpSampleScale;

TEST (GimpSampleScale, EveryGimpSampleGoesToTheNearestPluginSample)
{
    for (uint32_t v = 0; v <= 65535; ++v)
    {
        // Adding 0.5 before floor rounds to the nearest: 1 scales to 0.500008 and becomes 1.
        const auto expected = (uint16_t) std::floor ((double) v * 32768.0 / 65535.0 + 0.5);
        ASSERT_EQ (toPlugin ((uint16_t) v), expected) << v;
    }
}

TEST (GimpSampleScale, EveryPluginSampleSurvivesTheRoundTripAndLargerOnesClamp)
{
    for (uint32_t s = 0; s <= 32768; ++s)
    {
        ASSERT_EQ (toGimp ((uint16_t) s), (uint16_t) std::floor ((double) s * 65535.0 / 32768.0 + 0.5)) << s;
        ASSERT_EQ (toPlugin (toGimp ((uint16_t) s)), s) << s;
    }
    // Unclamped, 32769 would scale to 65537, which wraps to 1 in 16 bits.
    EXPECT_EQ (toGimp (32769), 65535);
    EXPECT_EQ (toGimp (65535), 65535);
}

TEST (GimpSampleScale, RowsConvertInPlace)
{
    std::vector<uint16_t> row { 0, 1, 2, 32767, 32768, 65534, 65535 };
    rowToPlugin (row.data(), row.data(), row.size());
    // Several GIMP values share one plug-in value (1 and 2 both give 1), so converting back below
    // doesn't restore the first row.
    EXPECT_EQ (row, (std::vector<uint16_t> { 0, 1, 1, 16384, 16384, 32767, 32768 }));
    rowToGimp (row.data(), row.data(), row.size());
    EXPECT_EQ (row, (std::vector<uint16_t> { 0, 2, 2, 32768, 32768, 65533, 65535 }));
}
