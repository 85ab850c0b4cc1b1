/*
 * Walks two names in step, a character or a whole digit run at a time, and lets the first
 * difference decide the order.
 */
#include "panels/PresetNaturalOrder.h"

namespace
{
    bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }
}

int PresetNaturalOrder::compare (const juce::String& first, const juce::String& second)
{
    const auto a = first.toLowerCase(), b = second.toLowerCase();
    auto p = a.getCharPointer(), q = b.getCharPointer();
    while (! p.isEmpty() && ! q.isEmpty())
    {
        const auto c = *p, d = *q;
        if (isDigit (c) && isDigit (d))
        {
            // Compare the runs by value: skip leading zeros, then the longer run is larger.
            auto skipZeros = [] (juce::CharPointer_UTF8& r) { while (*r == '0' && isDigit (r[1])) ++r; };
            // One digit is kept, so "000" becomes "0" and still counts as a run of length 1.
            skipZeros (p);
            skipZeros (q);
            auto endP = p, endQ = q;
            int lengthP = 0, lengthQ = 0;
            while (isDigit (*endP)) { ++endP; ++lengthP; }
            while (isDigit (*endQ)) { ++endQ; ++lengthQ; }
            // Comparing lengths, then digits, needs no conversion to a number, so a run of any
            // length cannot overflow.
            if (lengthP != lengthQ)
                return lengthP < lengthQ ? -1 : 1;
            for (; p != endP; ++p, ++q)
                if (*p != *q)
                    return *p < *q ? -1 : 1;
            continue;
        }
        if (isDigit (c) != isDigit (d))
            return isDigit (c) ? -1 : 1;
        if (c != d)
            return c < d ? -1 : 1;
        ++p;
        ++q;
    }
    if (p.isEmpty() != q.isEmpty())
        return p.isEmpty() ? -1 : 1;
    // Reached for pairs such as "Pad 07" and "pad 7", which tie above; the original texts decide.
    return first.compare (second);
}
