#pragma once

#include <juce_core/juce_core.h>

// Fragment bodies of the two-image nodes, to follow the channel-order functions.
namespace CompositeShaderTexts
{
    // mix (base, blend, 1 - mask.r * strength), all four channels alike.
    extern const juce::String maskBlendBody;
    // Overlay per colour channel, branching on the base channel, mixed with the base by strength.
    extern const juce::String overlayBody;
}
