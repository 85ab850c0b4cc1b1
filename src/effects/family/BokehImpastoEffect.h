#pragma once

#include "effects/family/Macchia.h"

/**
    The layer shown as "Bokeh Impasto": thick round blobs of one circular-dab atlas, lit with Macchia's
    gloss and cast shadows, without wet paint, Follow Contours, paint-detail passes or spill. Its shadow
    tuning is always the fixed set (softness 1, relief 1, occlusion 0, crown 0): save, load and render
    force it.

    Stored under the class name "BokehImpastoEffect".
*/
class BokehImpastoEffect : public Macchia
{
public:
    static constexpr const char* className = "BokehImpastoEffect";
    static constexpr const char* displayName = "Bokeh Impasto";

    /** Macchia's constructor, then "CircularDabs-1" of "Velimora_2_Brushes", bristle strength 0.35
        and the fixed shadow tuning. */
    BokehImpastoEffect();

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    /** Macchia's reset, then bristle strength 0.35, gloss 0.3, shadow 0.5 and the fixed shadow tuning. */
    void resetSettings() override;
    /** Macchia's draws, the fixed shadow tuning, bristle strength 0.3r + 0.2, spill 0. */
    void randomizeSettings() override;

    /** "CircularDabs-1" whatever brushStyle holds: amount 1.5, size 1.25, bristle 0.5; no softening
        or dampening. */
    SxRef<SxImageRgbaBytes> loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                            juce::String& indexText, const RenderContext& context, int& heightSoften,
                                            int& normalDampening) override;
    std::vector<BrushAtlasEntry> listBrushAtlases() const override;
    int getBrushAtlasCount() const override { return (int) listBrushAtlases().size(); }

    bool usesPaintDetail() const override { return false; }
    float getConformStrength() const override { return 0.0f; }
    float getDepthStrengthFactor() const override { return 0.35f; }

    bool usesWetPaint() const override { return false; }
    bool usesGlossAndShadow() const override { return true; }
    float getGlossShininess() const override { return 10.0f; }
    bool pinsShadowTuning() const override { return true; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BokehImpastoEffect)
};
