#pragma once

#include "layers/masks/SelectMaskData.h"

#include <vector>

class SxImageAlphaByte;
class SxPropertySet;

// An ordered list of mask outline sets: the density bands of a graded selective mask.
// Stored under a caller's prefix: prefix + "Count", then entry i as a SelectMaskData record under
// prefix + i ("DensityBand0", "DensityBand1", ...).
using MaskList = std::vector<SelectMaskData>;

/** SelectMaskData::transform on every entry in order (stretch from fromSize to toSize per axis). */
void transformMaskList (MaskList& list, const SxVertex& toSize, const SxVertex& fromSize);

void saveMaskList (const MaskList& list, SxPropertySet& set, const juce::String& prefix);

/** Replaces the list. An entry whose key is missing reads as an empty entry; the count never exceeds
    the entries of the set. */
void loadMaskList (MaskList& list, const SxPropertySet& set, const juce::String& prefix);

/** Draws the list into mask at the mask's size (curve coordinates are its pixels): each entry's curves
    flattened (density 100) and filled in order, 255 for a positive path and 0 for a hole, into a
    scratch mask; each non-zero byte scaled to trunc(v / count); the entries added, saturating at 255.
    Painted strokes are not drawn. An empty list clears the mask. */
void rasteriseMaskList (const MaskList& list, SxImageAlphaByte& mask);

/** Fills the curves of one mask record into mask in order (255 positive, 0 holes), density 100. */
void fillMaskCurves (const SelectMaskData& record, SxImageAlphaByte& mask);
