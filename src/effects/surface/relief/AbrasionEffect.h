#pragma once

#include "effects/stroke/VelimoraEffect.h"

#include <cstdint>
#include <vector>

/**
    The layer shown as "Texture Relief". Style 1 (Texture Relief) lays the painting below on a woven
    ground: a tiled canvas texture, lit from the layer's selected light, lightens the threads on the
    light's side and shades the other, keeping the paint's hue; in seeded worn patches the relief is
    planed flat and the paint is rubbed off the thread tips (its alpha worn, so the canvas below shows).
    Style 0 (Wear Through) wears the paint below through in soft organic patches, thread crowns first,
    leaving a film in the weave's hollows (its alpha is removed, its colours kept).

    As a stack layer the relief relights the whole image below on the GPU at every composite; as an FX
    it lights a neutral probe once per render and applies the kept offsets to each rectangle on the CPU.

    The paint mask is the base's mask mode (fill style and mask brushes). Stored under the class name
    "AbrasionEffect"; its FX form is TextureReliefSubLayer ("Texture Relief FX").
*/
class AbrasionEffect : public VelimoraEffect
{
public:
    static constexpr const char* className = "AbrasionEffect";
    static constexpr const char* displayName = "Texture Relief";
    static constexpr int textureStyleCount = 6;

    AbrasionEffect();
    ~AbrasionEffect() override;

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    /** Strokes cleared, then randomised; styleMode 0, rubThrough 1 and the default light. */
    void resetSettings() override;
    /** The base's randomisation, then the relief's own ranges and the light's. */
    void randomizeSettings() override;
    /** The light back to its reset direction, colour and strengths. */
    void resetLight();
    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    /** Missing or damaged values load as their defaults and are clamped; "rubThrough" is always 1. */
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;

    /** "generateTextureReliefMaskButton" (new relief seed), "generateWearMaskButton" (new wear seed and
        threshold) and "resetLightButton", then the base's handling (refresh, undo step, render). */
    void controlChanged (juce::Component* source) override;
    /** AbrasionEffectPanel. */
    std::unique_ptr<VelimoraEffectPanel> createAdjustPage() override;

    bool acceptsBeforeFx() const override { return false; }
    bool acceptsAfterFx() const override { return false; }
    bool usesDetailEllipses() const override { return false; }
    bool usesPointMasks() const override { return true; }
    bool showsConformToMask() const override { return false; }

    /** The paint mask, the wear mask and (style 1) the lit relief shade and rub mask, under renderLock. */
    void render (RenderContext& context) override;
    /** The image below, relit or worn through inside the context's rectangle; renders first when stale. */
    SxImageRgbaBytes* getRenderedImage (RenderContext& context) override;
    /** Drops the relief caches and the rub mask with the base's caches. */
    void releaseCaches() override;

    /** The resource group of the relief's grounds. */
    static constexpr const char* reliefTextureGroup = "Generic_Shared_Content";
    /** The tiled canvas texture of a style (reliefTextureGroup). */
    static const char* textureName (int style) noexcept;

    // Settings (keys of the same names).
    int styleMode = 0;               // 0 Wear Through, 1 Texture Relief
    int textureStyle = 0;            // 0..5
    float textureScale = 0.45f;
    float textureDepth = 0.35f;
    float wearDepth = 0.6f;
    float textureVariation = 0.0f;   // 0..1
    int textureReliefSeed = 11;
    float threshold = 0.0f;          // Wear Through amount
    int wearSeed = 0;
    int combineMode = 0;
    float effectiveSoftness = 0.0f;
    float rubThrough = 1.0f;

    /** The relit copy of the image below of the last style-1 composite, and the rub mask of the last
        render (either may be null). */
    SxImageRgbaBytes* getReliefImage() const noexcept { return reliefImage.get(); }
    SxImageAlphaByte* getRubMask() const noexcept { return rubMask.get(); }

    /** What the light adds to each colour channel at a pixel (negative where it shades). */
    struct ShadingOffsetPlane
    {
        int width = 0, height = 0;
        std::vector<int16_t> values;
        bool empty() const noexcept { return values.empty(); }
    };

private:
    struct Light
    {
        float azimuth = -45.0f, elevation = 55.0f, lightAdjuster = 1.0f, shadowAdjuster = 0.6f;
    };
    /** The selected light of the shading (its first when none is selected) as the relief lighting takes it. */
    Light reliefLight() const;
    /** The style's canvas texture with its threads standing up (null when the pack lacks it). */
    SxRef<SxImageAlphaByte> loadWeave() const;
    /** The texture's tiling scale at the render size (1 when it has the document's size). */
    float weaveScale (const SxImageAlphaByte& texture, int width, int height, float renderScale) const;
    void renderWearThrough (int width, int height, float renderScale);
    /** Style 1's texture, planed texture, variation and (inverted) wear masks and the rub mask. */
    void prepareReliefTextures (int width, int height, float renderScale);
    /** The rub mask: paint loss where worn patches meet the raised tips of the weave. */
    void buildRubMask (int width, int height);
    /** Fills the relief image with the image below, relit (the whole image, or the rectangle as an FX). */
    void applyRelief (const SxImageRgbaBytes& below, const SxBox& box);
    /** The relief's height from textureDepth, as the lighting takes it. */
    float reliefHeight() const noexcept;
    /** Lights rows (the picture's rows from top on, or the whole picture) with the heights at a relief height. */
    void lightRows (SxImageRgbaBytes& rows, int top, const SxImageAlphaByte& heights, float height) const;
    /** Relights rows with the heights, mixing in the shallow relief of unlit (the same rows) through the
        variation mask's rows when there are some. */
    void renderReliefPass (SxImageRgbaBytes& rows, int top, const SxImageAlphaByte& heights, const SxImageRgbaBytes& unlit,
                           SxImageAlphaByte* variation) const;
    /** The stack form: the whole image below relit into the relief image, worn patches planed. */
    void relightWholeImage (const SxImageRgbaBytes& below);
    /** The FX form's offsets: a neutral probe lit with the heights at a relief height. */
    void renderShadingOffsets (ShadingOffsetPlane& plane, SxImageRgbaBytes& probe, const SxImageAlphaByte& heights,
                               float height) const;
    /** The FX form: the kept offsets applied to the relief image inside box. */
    void applyShadingOffsets (const SxBox& box);
    void releaseReliefCaches();

    SxRef<SxImageAlphaByte> rubMask, reliefTexture, planedTexture, variationMask, wearMask;
    SxRef<SxImageRgbaBytes> reliefImage;
    ShadingOffsetPlane shadingPlanes[4];
    float reliefTileScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AbrasionEffect)
};
