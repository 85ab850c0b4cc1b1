#pragma once

#include <juce_core/juce_core.h>

// Numbers in outside text. The framework's number parser overflows a signed integer on a long exponent
// ("1e9999999999") and on long digit runs; these parse with std::from_chars and clamp instead.
// Like the framework's getters they skip leading white space, read the longest number at the start and
// give 0 when the text does not start with one.
namespace OutsideNumbers
{
    // Out of range: the largest finite value of the sign. Text that names no finite number ("nan",
    // "inf") gives notANumber (the caller's default).
    double toDouble (juce::StringRef text, double notANumber = 0.0) noexcept;
    // toDouble, or false when the number was clamped or is not-a-number (text with no number gives 0).
    bool toFiniteDouble (juce::StringRef text, double& value) noexcept;
    // toDouble, then clamped to the finite float range.
    float toFloat (juce::StringRef text, float notANumber = 0.0f) noexcept;
    // Decimal integer; a fraction is cut off ("2.9" gives 2); beyond the int range, the nearest end.
    int toInt (juce::StringRef text) noexcept;
}
