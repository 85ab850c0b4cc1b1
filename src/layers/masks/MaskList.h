#pragma once

#include "layers/masks/SelectMaskData.h"

#include <vector>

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
