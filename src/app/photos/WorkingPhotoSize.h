#pragma once

#include <juce_graphics/juce_graphics.h>

// The size of the working photo: the full-size photo fitted into the working bounds, which are
// inclusive (bounds 0..1300 give a longer side of 1301). With W = width - 1, H = height - 1 and the
// bounds' extent (Bw, Bh), the fitted maximum coordinates are (Bw, Bw * H / W) when that height fits,
// else (Bh * W / H, Bh), integer divisions; the size is those plus 1. The fit scales up as well as down.
// A photo one pixel wide or high keeps its size.
juce::Point<int> computeWorkingPhotoSize (int width, int height, const juce::Rectangle<int>& bounds);
