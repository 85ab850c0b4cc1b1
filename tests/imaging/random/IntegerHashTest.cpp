/*
 * Pins lowbias32 and keyedLowbias32 to fixed outputs at run time and, for one input, at compile
 * time, so a change that alters any of these values is caught.
 */
#include "imaging/random/IntegerHash.h"

#include <gtest/gtest.h>

TEST (IntegerHash, Lowbias32GoldenValues)
{
    struct Case { uint32_t in, out; } cases[] = { { 0x0U, 0x0U },          { 0x1U, 0x688990c0U },         { 0x2U, 0xd1132181U },
                                                  { 12345U, 0x912efcf7U }, { 0x9E3779B9U, 0x01fce552U }, { 0xffffffffU, 0x6768824aU } };
    for (const auto& c : cases)
        EXPECT_EQ (lowbias32 (c.in), c.out) << c.in;
    EXPECT_EQ (keyedLowbias32 (7U, 3U), 0x6a4f734bU);
    static_assert (lowbias32 (1U) == 0x688990c0U, "usable in constant expressions");
}
