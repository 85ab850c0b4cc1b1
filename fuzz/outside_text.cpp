// Outside text and numbers: any bytes become valid text that gives the same bytes back, and every
// number reader stays defined.

#include "FuzzSupport.h"

#include "core/storage/OutsideNumbers.h"
#include "core/storage/OutsideText.h"

#include <cmath>
#include <cstring>

VELIMORA_FUZZ_SEEDS (outside_text)
{
    return { "plain", "caf\xC3\xA9", "\x80", "\xC1\xA4", "a\xE2\x82", "1e9999999999", "-3.5e2x", "99999999999999999999" };
}

VELIMORA_FUZZ_TARGET (outside_text)
{
    const auto* bytes = reinterpret_cast<const char*> (data);
    const size_t untilZero = strnlen (bytes, size);
    const auto text = OutsideText::fromBytes (bytes, size);
    const char* raw = text.toRawUTF8();
    FuzzSupport::require (juce::CharPointer_UTF8::isValidString (raw, (int) std::strlen (raw)), "the text is valid UTF-8");
    FuzzSupport::require (OutsideText::storedBytesOf (text) == std::string (bytes, untilZero), "the bytes come back");

    FuzzSupport::require (std::isfinite (OutsideNumbers::toDouble (text)), "doubles are finite");
    FuzzSupport::require (std::isfinite (OutsideNumbers::toFloat (text)), "floats are finite");
    OutsideNumbers::toInt (text);
    return 0;
}
