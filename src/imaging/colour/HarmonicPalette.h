#pragma once

#include "imaging/buffers/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <vector>

/** A small random palette that walks round the hue wheel from a starting hue, then one near-white and
    one dark accent colour; every colour opaque.

    The start is the hue of the first chosen colour whose alpha is not 0 (a random hue when there is
    none). The size is drawn from 5..max (requested, 6) capped at 27; with more than four usable chosen
    colours that fit, the result never has exactly as many colours as were chosen. The colours depend
    only on the chosen colours, the requested size and random's sequence of draws. */
std::vector<PackedColor> generateHarmonicPalette (const std::vector<PackedColor>& chosen, juce::Random& random,
                                                  int requested);
