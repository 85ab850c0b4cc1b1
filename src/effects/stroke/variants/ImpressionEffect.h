#pragma once

#include "effects/stroke/VelimoraEffect.h"

/**
    "Tache": the brush-stroke layer with larger strokes of one brush style (8 after every randomise)
    whose bristle relief is an even grid of its own brush dabs. A new layer starts with the base
    layer's settings (brushStyle 1): construction randomises through the base class.

    Stored under the class name "ImpressionEffect", with "strokeAngleAdjust" after the base keys.
*/
class ImpressionEffect : public VelimoraEffect
{
public:
    static constexpr const char* className = "ImpressionEffect";
    static constexpr const char* displayName = "Tache";
    static constexpr const char* keyStrokeAngleAdjust = "strokeAngleAdjust";

    ImpressionEffect();

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    /** The base randomise, then from the random source in this order: mBrushSize [0.65, 1),
        brushThickness [0.7, 1), canvasDepth [0.5, 0.75), bristleDepth [0.5, 1), bristleStrength
        [0.5, 1), strokeAngleAdjust [-0.15, 0.15); then brushStyle 8. */
    void randomizeSettings() override;
    /** The base keys, then "strokeAngleAdjust". */
    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    /** "strokeAngleAdjust" (default 0) first, then the base keys. */
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;

    bool usesDetailEllipses() const override { return false; }

    /** The relief from an even grid of the layer's own brush dabs (the sheet passed, alone): dabs of
        size factor x scale x the stroke size rule, grey, opacity 0.4, along the orientation field;
        shaded with shade factor x (bristleDepth x 10 + 1). The dab list passed is not drawn. */
    void buildBristleRelief (SxImageRgbaBytes& painted, const std::vector<Sprite*>& dabs, SpriteSheet* sheet,
                             const RenderContext& context) override;

    /** Size and shade factors of the relief dabs by brush style: 6 and 7 give 0.5 and 0.5; 8, 9 and 10
        give 0.2 and 0.65; every other style 1 and 1. */
    struct ReliefFactors
    {
        float size = 1.0f, shade = 1.0f;
    };
    static ReliefFactors reliefFactorsFor (int brushStyle) noexcept;

    /** Stored, randomised, never read by a painting step. */
    float strokeAngleAdjust = 0.0f;
};
