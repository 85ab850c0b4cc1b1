#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class RandomFloatSource;
class SxPropertySet;
struct VelimoraSettings;

// The own stored settings of an Impressionism layer, after those of VelimoraSettings.
struct ImpressionismSettings
{
    int bristleCanvasStyle = 0;     // bristle texture style, 0..5
    float paintDetail = 0.0f;       // strength of the paint-detail pass (left = more abstract)
    float extraPaintDetail = 0.0f;  // strength of the extra-detail pass
};

// Impressionism's reset values and random ranges (over the base settings and its own), and the save
// and load of its own keys. One table in ImpressionismSettings.cpp drives all of them.
namespace ImpressionismSettingsTable
{
    /** The own keys in write order. */
    juce::StringArray ownKeys();

    /** Writes the own keys ("paintDetail", "extraPaintDetail", "bristleCanvasStyle"). */
    void save (const ImpressionismSettings& own, SxPropertySet& set);

    /** Reads the own keys with their load default 0; a stored float that is not finite reads as 0. */
    void load (ImpressionismSettings& own, const SxPropertySet& set);

    /** The reset values of Impressionism (base rows it does not list, such as detailBrushSize, stay). */
    void reset (VelimoraSettings& base, ImpressionismSettings& own);

    /** A random range base + span x r that replaces the table's for one key. */
    struct RandomRange
    {
        const char* key;
        float base, span;
    };

    /** One draw per drawn row, in table order: strokeFillStyle and conformToMask back to reset first,
        brushStyle = trunc((atlasCount - 1) x r), bristleCanvasStyle = trunc(2r), the detail values, the
        ranges of the base values (or those of ranges for their keys), spill (drawn only when drawsSpill,
        else 0 without a draw), seed, the overlay name and the overlay strength (kept only when a further
        draw exceeds 0.7). */
    void randomize (VelimoraSettings& base, ImpressionismSettings& own, RandomFloatSource& random, int atlasCount,
                    bool drawsSpill, const std::vector<RandomRange>& ranges = {});
}
