#pragma once

#include <juce_core/juce_core.h>

// Large test photos made from small fixtures: the photo decoded, enlarged (nearest) to the size asked for
// and written as JPEG. Its pixels are freed on return, so a caller that measures memory starts clean.
namespace EnlargedPhoto
{
    /** False when the photo cannot be read or the JPEG cannot be written. */
    bool writeJpeg (const juce::File& photo, const juce::File& target, int width, int height, float quality);
}
