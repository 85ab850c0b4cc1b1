#pragma once

#include "effects/family/Macchia.h"

/**
    The layer shown as "Petal Stroke": Macchia painting with the petal tips of "PetalStroke-1", with
    gloss and shadow but without wet paint, Follow Contours or paint-detail passes, and a choice of
    stroke direction: "Dynamic" strokes follow the flow of the image, "Directional" ones all take the
    angle set with the direction pad. Its shadow tuning is always 1, 1, 0, 0.

    Stored under the class name "PetalStrokeEffect".
*/
class PetalStrokeEffect : public Macchia
{
public:
    static constexpr const char* className = "PetalStrokeEffect";
    static constexpr const char* displayName = "Petal Stroke";

    enum DirectionStyle { dynamic = 0, directional = 1 };

    /** Macchia's constructor, then bristle strength 0.4, Dynamic, direction pi/2, the fixed shadow tuning. */
    PetalStrokeEffect();

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    /** Macchia's reset, then bristle 0.4, gloss 0.25, shadow 0.55, the fixed shadow tuning, Dynamic and
        direction pi/2. */
    void resetSettings() override;
    /** Macchia's draws, the fixed shadow tuning, bristle 0.35r + 0.3, spill 0, saturation 0.65r + 0.3,
        then Directional when a draw exceeds 0.5, with direction r x 2 pi (a Dynamic draw keeps the old
        direction). */
    void randomizeSettings() override;
    /** Macchia's keys with the fixed shadow tuning, then "strokeDirectionStyle" (int) and "direction"
        (radians). */
    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    /** Macchia's keys, the fixed shadow tuning, then the two own keys with defaults 0 and 0 (as stored
        files expect; a direction that is not a finite number reads 0). */
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;

    /** "directionSlider" takes the pad's angle; it and "strokeDirectionSegment" refresh the controls,
        push one undo step and re-render (the base's handling, which also takes every other name). */
    void controlChanged (juce::Component* source) override;
    std::unique_ptr<VelimoraEffectPanel> createAdjustPage() override;

    /** The direction when Directional, else the flow angle unchanged: automatic and hand dabs alike. */
    float adjustStrokeAngle (float angle) override;
    /** "PetalStroke-1": amount 1.4142135, bristle 0.55, stroke size (mBrushSize x 0.25 + 0.5) x 0.9. */
    SxRef<SxImageRgbaBytes> loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                            juce::String& indexText, const RenderContext& context, int& heightSoften,
                                            int& normalDampening) override;
    std::vector<BrushAtlasEntry> listBrushAtlases() const override;
    int getBrushAtlasCount() const override { return (int) listBrushAtlases().size(); }

    bool usesPaintDetail() const override { return false; }
    float getConformStrength() const override { return 0.0f; }
    float getDepthStrengthFactor() const override { return 1.0f; }

    bool usesWetPaint() const override { return false; }
    bool usesGlossAndShadow() const override { return true; }
    float getGlossShininess() const override { return 12.0f; }
    bool pinsShadowTuning() const override { return true; }

    /** 0 Dynamic, 1 Directional; other stored values paint as Dynamic. */
    int strokeDirectionStyle = dynamic;
    /** The angle of every stroke when Directional, radians. */
    float direction = 1.5707964f;
    /** The pad's distance binding; not stored. */
    float puckDistance = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PetalStrokeEffect)
};
