#include "core/storage/OutsideNumbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // The number's characters: after leading white space, with a leading '+' dropped (from_chars takes
    // only '-'). A "+-" start is not a number.
    const char* numberStart (juce::StringRef text, const char*& end) noexcept
    {
        const char* p = text.text.getAddress();
        end = p + std::strlen (p);
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v'))
            ++p;
        // "+5" becomes "5", but "+-5" keeps its plus, on which from_chars fails, so it reads as 0
        // and not as -5.
        if (p < end && *p == '+' && p + 1 < end && p[1] != '-')
            ++p;
        return p;
    }

    bool startsNegative (const char* p, const char* end) noexcept
    {
        return p < end && *p == '-';
    }
}

namespace OutsideNumbers
{
    bool toFiniteDouble (juce::StringRef text, double& value) noexcept
    {
        const char* end = nullptr;
        const char* p = numberStart (text, end);
        value = 0.0;
        const auto result = std::from_chars (p, end, value, std::chars_format::general);
        // "inf" and "nan" parse without an error code, hence the second test. They stay in value
        // when false is returned, so callers must not use value then.
        if (result.ec == std::errc::result_out_of_range || (result.ec == std::errc() && ! std::isfinite (value)))
            return false;
        if (result.ec != std::errc())
            value = 0.0;
        return true;
    }

    double toDouble (juce::StringRef text, double notANumber) noexcept
    {
        const char* end = nullptr;
        const char* p = numberStart (text, end);
        double value = 0.0;
        const auto result = std::from_chars (p, end, value, std::chars_format::general);
        if (result.ec == std::errc::result_out_of_range)
        {
            // Too large or too small for a double: which one shows in the exponent's sign.
            const char* e = p;
            while (e < result.ptr && *e != 'e' && *e != 'E')
                ++e;
            // "1e-999" has a '-' after the 'e' and gives 0; "-1e999" has none and gives the
            // largest double, negated.
            const bool tiny = e + 1 < result.ptr && e[1] == '-';
            const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::max();
            return startsNegative (p, end) ? -magnitude : magnitude;
        }
        if (result.ec != std::errc())
            return 0.0;
        return std::isfinite (value) ? value : notANumber;
    }

    float toFloat (juce::StringRef text, float notANumber) noexcept
    {
        const double value = toDouble (text, (double) notANumber);
        constexpr double largest = std::numeric_limits<float>::max();
        // Converting a double beyond the float range is undefined, so the clamp comes before the
        // cast: "1e300" gives the largest float.
        return (float) juce::jlimit (-largest, largest, value);
    }

    int toInt (juce::StringRef text) noexcept
    {
        const char* end = nullptr;
        const char* p = numberStart (text, end);
        long long value = 0;
        const auto result = std::from_chars (p, end, value, 10);
        // This error means past 64 bits. A value such as 3000000000 parses normally and is brought
        // to 2147483647 by the clamp at the end.
        if (result.ec == std::errc::result_out_of_range)
            return startsNegative (p, end) ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        if (result.ec != std::errc())
            return 0;
        return (int) juce::jlimit ((long long) std::numeric_limits<int>::min(),
                                   (long long) std::numeric_limits<int>::max(), value);
    }
}
