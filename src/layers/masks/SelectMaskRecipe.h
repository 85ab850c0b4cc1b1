#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

class SxImageRgbaBytes;
class SxPropertySet;

// How a layer's selective mask was made, copied whole between the layer, the mask wizard and the
// automatic-mask code. Mode: 0 none (painted by hand), 1 edge or detail mask, 2 threshold bands of the
// subject map, 3 face mask, 4 soft face ellipses as bands, 5 density bands of a region role.
//
// Stored under a caller's prefix, each key the prefix followed by the field name ("SelectMaskRecipeMode",
// ...): integers, flags as 0/1, RegionalBudget as a float.
struct SelectMaskRecipe
{
    int32_t Mode = 0;
    bool UseCanny = true;
    bool Invert = false;
    int32_t BaseThreshold = 130;
    int32_t BandCount = 3;
    int32_t BandSpread = 25;
    int32_t Intersect = 0;
    int32_t SourceStamp = 0;     // computeSourceStamp of the photo the mask came from; 0 none
    int32_t RegionalRole = 0;    // 0..7
    float RegionalBudget = 1.0f; // 0..1

    /** Every field back to its default. */
    void reset() { *this = SelectMaskRecipe(); }

    bool operator== (const SelectMaskRecipe& other) const noexcept;
    bool operator!= (const SelectMaskRecipe& other) const noexcept { return ! (*this == other); }
};

void saveSelectMaskRecipe (const SelectMaskRecipe& recipe, SxPropertySet& set, const juce::String& prefix);

// Resets the recipe, then reads the ten keys only when prefix + "Mode" is present. RegionalRole is
// clamped to 0..7 and RegionalBudget to 0..1 (a budget that is not a number reads as 1).
void loadSelectMaskRecipe (SelectMaskRecipe& recipe, const SxPropertySet& set, const juce::String& prefix);

// The photo stamp: FNV-1a over width, height and the red, green and blue bytes of a 64 x 64 grid of
// samples, top bit cleared. 0 for no image or an empty one.
int32_t computeSourceStamp (const SxImageRgbaBytes* image) noexcept;
