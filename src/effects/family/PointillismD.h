#pragma once

#include "effects/family/Macchia.h"

/**
    The layer shown as "Pointillism": small separate touches from its own four atlases, laid in one
    automatic pass, their colours jittered in hue and lightness (now and then a darker touch) instead of
    in saturation. A Macchia with every Macchia feature off: no wet paint, gloss and shadow rows, Follow
    Contours, paint-detail passes or spill, so it always paints with the dual-pass relief renderer.

    Stored under the class name "PointillismD".
*/
class PointillismD : public Macchia
{
public:
    static constexpr const char* className = "PointillismD";
    static constexpr const char* displayName = "Pointillism";

    PointillismD() = default;

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    /** Replaces Macchia's: fill Full, brush style, bristle texture, the ranges of the touches, spill 0,
        seed, overlay and the default light; one system draw each, in that order. */
    void randomizeSettings() override;

    /** The entry of brushStyle (the first for a style out of range, brushStyle kept): its atlas, amount
        and stroke size factors; height soften 0, normal dampening 0.65, canvas normal strength 3. */
    SxRef<SxImageRgbaBytes> loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                            juce::String& indexText, const RenderContext& context, int& heightSoften,
                                            int& normalDampening) override;
    /** "Pointillism-1", "-2", "-3" of "Pointillism_Brushes", amount 4.5, size 0.15; style 3 the third
        atlas at size 0.225. */
    std::vector<BrushAtlasEntry> listBrushAtlases() const override;
    int getBrushAtlasCount() const override { return (int) listBrushAtlases().size(); }
    float getMultiBrushSizeMin() const override { return 5.0f; }
    float getMultiBrushSizeMax() const override { return 35.0f; }
    float getPreviewScale() const override { return 1.5f; }

    bool usesPaintDetail() const override { return false; }
    /** Brush Styles 1 to 3: hue by (0.6u - 0.3) and lightness by (0.4u - 0.15), both x w x 1.2 with
        w = 0.85 c + 0.15 (c = strokeColorShift); late in a pass (position above 0.95 in the main pass,
        0.85 in later ones) and when c is not 0, one touch in four darker by 0.65u' x w x 1.2. Style 0:
        only when c is not 0, hue by (0.8u - 0.4) and lightness by (0.5u - 0.25), x w x 1.2. Any other
        style: unchanged. u are draws of the shared stroke generator. */
    void jitterDabColor (PackedColor& colour, float position, int pass) override;
    /** Half-size touches: 0.5, then 0.625 for Brush Style 3 or 0.5, then 1, 0, 0, 0. */
    DabSizeFactors getDabSizeFactors() const override;
    float getConformStrength() const override { return 0.0f; }
    float getDepthStrengthFactor() const override { return 1.0f; }

    bool usesWetPaint() const override { return false; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PointillismD)
};
