#pragma once

#include "gpu/dabs/renderers/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"

// Wet-into-wet oil on top of the relief renderer. Every dab picks up colour from a wet canvas, a copy of
// the painting refreshed every copyInterval dabs (so the dabs between two refreshes do not see each
// other). Beside the relief buffers the dabs lay a brush-pattern buffer. Before the shadow and shading
// passes, field passes move paint along a structure-tensor orientation field: bleed along the flow,
// streaks pulled across it, and the normal and height buffers melted and dragged the same way.
class SpriteRendererWetOilBrush : public SpriteRendererMultiColorDualPassSurfaceNormalBrush
{
public:
    SpriteRendererWetOilBrush (const SpriteSheetList& sheets, const SxImageAlphaByte* canvasMask,
                               const SxImageRgbaBytes* photoImage, SpriteSheet* fadeSheet, SpriteSheet* normalSheet,
                               float canvasTextureScale, float spill, float azimuth, float elevation, float depth,
                               PackedColor lightColor);
    ~SpriteRendererWetOilBrush() override;

    void drawDabs (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, bool colorDabs,
                   const SxImageRgbaBytes* initialImage, SxBox& dirty, bool begin, bool finish, bool erase,
                   SxVertex offset) override;
    // Draws the default tip and lays only the brush pattern; no relief.
    void drawDabBatch (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, int width, int height, bool colorDabs,
                       const SxImageRgbaBytes* initialImage, SxBox& dirty, bool begin, bool finish, bool erase) override;
    juce::String getFragmentShader() const override;
    void setExtraUniforms (SxImageRgbaBytes& target, bool begin, UniformTable& table) override;
    // Keeps the dab's area and, every copyInterval dabs, copies the kept areas to the wet canvas.
    void afterDab (const Sprite& dab) override;
    void endDraw (bool finish) override;
    void releaseGlObjects() override;

    void drawNormalPass (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, SxVertex offset) override;
    void finishPasses (SxImageRgbaBytes& target) override;

    uint32_t getColorTexture() const override;
    uint32_t getNormalTexture() const override;
    uint32_t getHeightTexture() const override;

    // The images pass to the renderer. The tensor field holds four tensor values per pixel, read as
    // (red, green, blue, alpha); its direction is (red - blue, green - alpha).
    void setTensorField (SxImageRgbaBytes* image, float bleedStrength);
    void setCrossBleedAndStreak (float crossBleedAmount, float streakShape);
    // Red: coherence, green: edge.
    void setGatingImage (SxImageRgbaBytes* image);
    void setStripeImage (SxImageRgbaBytes* image);
    void setFieldDragAmount (float amount) { fieldDragAmount = amount; }
    void setPatternBoosts (float participation, float reach, float overlapRelaxation);

    bool hasPatternBuffer() const noexcept { return patternBuffer.exists(); }
    // Which field passes the last finishPasses ran.
    bool ranBleedPass() const noexcept { return bleedReady; }
    bool ranStreakPass() const noexcept { return streakReady; }
    bool ranFieldDragPass() const noexcept { return normalDragReady || heightDragReady; }
    // What the owning effect handed over.
    const SxImageRgbaBytes* getTensorField() const noexcept { return tensorImage.get(); }
    const SxImageRgbaBytes* getGatingImage() const noexcept { return gatingImage.get(); }
    const SxImageRgbaBytes* getStripeImage() const noexcept { return stripeImage.get(); }
    float getCrossBleed() const noexcept { return crossBleed; }
    float getStreakShape() const noexcept { return streak; }
    float getFieldDragAmount() const noexcept { return fieldDragAmount; }
    float getPatternParticipationBoost() const noexcept { return patternParticipationBoost; }
    float getPatternReachBoost() const noexcept { return patternReachBoost; }
    float getPatternOverlapRelaxation() const noexcept { return patternOverlapRelaxation; }

    // Settings the owning effect writes after construction.
    float wetness = 0.0f;
    bool refreshWetCanvas = false;
    int copyInterval = 1;
    float bleedInvSigma = 0.0f;
    float reliefDrag = 0.0f;
    float furrow = 0.0f;
    bool patternEnabled = false;
    float patternWidth = 0.5f;

protected:
    void afterColourDabs (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, SxVertex offset,
                          bool withDefaultTip) override;
    void drawPatternPass (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, SxVertex offset, bool withDefaultTip);
    void releaseFieldBuffers();
    bool fieldPassesWanted() const;
    // Binds the field images on units 1 to 3 and the pattern on unit 4, and sets their uniforms.
    void bindFieldInputs (GLProgram& pass);
    // With a second output, the pass writes it as the second draw buffer of the first one's framebuffer.
    bool runFieldPass (std::unique_ptr<GLProgram>& pass, const juce::String& fragmentText, ReliefPassBuffer& output,
                       const std::function<void (GLProgram&)>& setUniforms, ReliefPassBuffer* second = nullptr);
    void runBleedPass();
    void runStreakPass();
    void runFieldDragPass();
    void detachSecondOutput();

    float bleed = 0.0f, crossBleed = 0.0f, streak = 0.0f, fieldDragAmount = 0.0f;
    float patternParticipationBoost = 0.0f, patternReachBoost = 0.0f, patternOverlapRelaxation = 0.0f;
    std::unique_ptr<SxImageRgbaBytes> tensorImage, gatingImage, stripeImage;
    uint32_t tensorTexture = 0, gatingTexture = 0, stripeTexture = 0;
    ReliefPassBuffer patternBuffer, bleedBuffer, streakBuffer, normalDragBuffer, heightDragBuffer;
    bool bleedReady = false, streakReady = false, normalDragReady = false, heightDragReady = false;
    std::unique_ptr<GLProgram> patternProgram, bleedProgram, streakProgram, dragProgram, dragPairProgram;
    uint32_t wetCanvas = 0;
    bool wetCanvasReady = false;
    int wetCanvasWidth = 0, wetCanvasHeight = 0;
    bool erase = false;
    int dabCounter = 0;
    std::vector<SxBox> pendingBoxes;
    SxBox pendingUnion;
    // The draw's dabs in drawing order and the place of the next one: the copy looks ahead.
    const std::vector<Sprite*>* drawList = nullptr;
    size_t drawIndex = 0;
    SxBox pickupBox (const Sprite& dab) const;
    bool nextDabsMissPendingBoxes() const;
    void startDabList (const std::vector<Sprite*>& dabs);
    SxVertex drawOffset;
};
