#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class RandomFloatSource;
class SxPropertySet;
struct ManualBrushValues;

// The stored settings of a brush-stroke layer (VelimoraEffect). Render code reads these fields; the
// keys, reset values, load defaults and random ranges live once, in the table of VelimoraSettings.cpp,
// which save, load, reset and randomise walk.
struct VelimoraSettings
{
    float specialRecipeBlend = 0.0f;   // recipe stacking weight, 0..1
    float seed = 0.0f;                 // "Stroke Variation", 0..100
    float mBrushSize = 0.0f;           // "Stroke Size", 0..1
    float brushThickness = 0.0f;       // "Stroke Volume", 0..1
    int brushStyle = 0;                // index into the Brush Style list
    float mVariation = 0.0f;           // dab size variation
    float canvasDepth = 0.0f;          // "Canvas Strength", 0..1
    float overlayStrength = 0.0f;      // "Artistic Finish", 0..1
    juce::String overlayTextureFileName;
    float saturation = 0.0f;           // "Color Enhance"
    float strokeColorShift = 0.0f;     // "Color Variation"
    float hueShift = 0.0f;
    float bristleStrength = 0.0f;      // bristle texture on stroke edges, 0..1
    float bristleDepth = 0.0f;         // stroke thickness relief, 0..1
    float spill = 0.0f;                // "Conform Strokes", 0..1
    int strokeFillStyle = 0;           // 0 Full, 1 Brush, 2 Selective Mask
    bool conformToMask = false;        // "Clip to Mask" in Selective Mask fill style
    bool initialFill = true;           // the manual fill mask starts full; reset leaves it
    int autoBrushSize = 0;             // only stored; reset leaves it
    float detailBrushSize = 0.0f;      // "Detail Size:" inside the detail ellipses
};

// Where a key is written by VelimoraEffect::saveSettings.
enum class VelimoraKeyGroup
{
    beforeBaseKeys,    // before the layer base's keys
    own,               // after them, before "docSize.x"
    afterNestedSets    // after "SxShading", before the ellipses
};

namespace VelimoraSettingsTable
{
    // The resource group the overlay texture is drawn from, and the name kept when it is empty.
    constexpr const char* overlayGroup = "Artistic_Overlay";
    constexpr const char* defaultOverlayName = "Artistic_01";

    /** The keys of one group in write order. */
    juce::StringArray keys (VelimoraKeyGroup group);

    /** The overlay name of a draw r: item int(r x count) of the overlay group, the default name when
        the group is empty. */
    juce::String overlayNameForDraw (float r);

    /** Writes the keys of the group in table order; the shared values come from shared. */
    void save (const VelimoraSettings& settings, const ManualBrushValues& shared, SxPropertySet& set,
               VelimoraKeyGroup group);

    /** Reads every key with its load default (not the reset value). specialRecipeBlend is clamped to
        0..1, a trailing ".jpg" or ".png" is cut from the overlay name, integer flags read non-zero as
        true, and a stored float that is not finite reads as the default. */
    void load (VelimoraSettings& settings, ManualBrushValues& shared, const SxPropertySet& set);

    /** Reset values of every row that has one; initialFill, autoBrushSize and the shared values stay. */
    void reset (VelimoraSettings& settings);

    /** The random rows in their draw order, one draw each: detailBrushSize, mBrushSize, brushThickness,
        mVariation, canvasDepth, saturation, bristleDepth, bristleStrength, spill, seed, the overlay
        name (item int(r x count) of the overlay group; the default name when the group is empty), the
        overlay strength, then one more draw that keeps the strength only when it exceeds 0.7.
        strokeFillStyle and conformToMask go back to their reset values first. */
    void randomize (VelimoraSettings& settings, RandomFloatSource& random);
}
