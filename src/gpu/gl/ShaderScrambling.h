#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// Standard base64 (A-Z, a-z, 0-9, "+", "/"). Decoding stops at the end, the first "=" or the first other
// character; a final group of two or three characters gives one or two bytes, a single one none.
std::vector<uint8_t> decodeBase64 (const juce::String& text);

// Turns a stored fragment body back into text: base64-decoded, byte i XOR key[i % key length].
juce::String unscrambleShaderText (const juce::String& key, const juce::String& storedText);

// The inverse, for the tool and the tests that make stored bodies.
juce::String scrambleShaderText (const juce::String& key, const juce::String& shaderText);
