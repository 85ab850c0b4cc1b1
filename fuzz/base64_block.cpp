// The framework's base-64 text of stored pictures and blocks (Base64Block), as cache and document
// records carry it: decoded as the framework's own decoder does whenever the count is within reach.

#include "FuzzSupport.h"

#include "imaging/storage/Base64Block.h"

VELIMORA_FUZZ_SEEDS (base64_block)
{
    const auto text = Base64Block::encode ("spring garden", 13);
    return { text.toStdString(), "13." + text.fromFirstOccurrenceOf (".", false, false).toStdString() + ",\n\xc3\xa9" };
}

VELIMORA_FUZZ_TARGET (base64_block)
{
    if (! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), (int) std::min<size_t> (size, 1 << 20)))
        return 0;
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) std::min<size_t> (size, 1 << 20));
    juce::MemoryBlock ours;
    if (! Base64Block::decode (text, ours))
    {
        FuzzSupport::require (ours.isEmpty(), "a refused text leaves an empty block");
        return 0;
    }
    juce::MemoryBlock framework;
    framework.fromBase64Encoding (text);
    FuzzSupport::require (ours == framework, "the framework's decoder gives the same bytes");
    return 0;
}
