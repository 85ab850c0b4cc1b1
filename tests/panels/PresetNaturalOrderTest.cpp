/*
 * Compares pairs of names both in natural order and against it, to pin down how digit runs, letter
 * case and prefixes are ranked.
 */
#include "panels/PresetNaturalOrder.h"

#include <gtest/gtest.h>

TEST (PresetNaturalOrder, CaseDigitsAndDigitFirst)
{
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        { "Preset 2", "Preset 10", -1 },
        { "Preset 10", "Preset 2", 1 },
        { "a", "B", -1 },
        { "B", "a", 1 },
        { "x9", "xa", -1 },        // a digit before a letter at the same place
        { "Oil 007", "Oil 7b", -1 },
        { "Oil 7", "Oil 7", 0 },
        { "Oil", "Oil 2", -1 },
        { "", "a", -1 },
        { "99999999999999999999", "100000000000000000000", -1 },   // longer than any integer
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.a) + " | " + c.b);
        const int r = PresetNaturalOrder::compare (c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only the sign matters to a sort.
        EXPECT_EQ ((r > 0) - (r < 0), c.sign);
    }
}
