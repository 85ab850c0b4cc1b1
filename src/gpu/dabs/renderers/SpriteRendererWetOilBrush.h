#pragma once

#include "gpu/dabs/renderers/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"

// Wet-into-wet oil on top of the relief renderer. Every dab picks up colour from a wet canvas, the
// painting as it stood when the current span of copyInterval dabs began (so the dabs of one span do not
// see each other). Where the driver has framebuffer fetch the dabs read it from the framebuffer they
// draw on, which holds beside the painting each pixel's colour from the span's start and the tag of the
// span that last drew there; elsewhere the wet canvas is a texture copied from the painting after every
// span. Both give the same bytes. Beside the relief buffers the dabs lay a brush-pattern buffer; a draw
// with its own tips lays its normals and the pattern as more outputs of its colour draw (the heights,
// drawn smaller at large relief scales, keep a pass of their own). Before the shadow and shading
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
    juce::String getVertexShader() const override;
    juce::String getFragmentShader() const override;
    void bindExtraAttributes (GLProgram& program) override;
    bool colourProgramFits() const override;
    // Gives the dab its span's tag when the pickup reads the framebuffer.
    void beforeDab (Sprite& dab, DabVertex* corners) override;
    void setExtraUniforms (SxImageRgbaBytes& target, bool begin, UniformTable& table) override;
    // Every copyInterval dabs a new span: the next tag, or the kept areas copied to the wet canvas.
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

    // The reference path: the wet canvas a texture copied from the painting, as without framebuffer
    // fetch. Same bytes, slower; for tests and the benchmark. Set before the first draw.
    void setPickupThroughCopies (bool copies) { pickupThroughCopies = copies; }
    // Whether the dabs read the wet paint from their own framebuffer; known once a draw has run.
    bool picksUpThroughFetch() const noexcept { return fetchPickup; }
    // The reference path: the normal relief and the brush pattern laid by passes of their own after
    // the colour draw, as the relief renderer lays its normals. By default a draw with its own tips lays
    // them as more outputs of the colour draw. Same bytes, slower; for tests and the benchmark. Set
    // before the first draw.
    void setReliefInColourDraw (bool together) { reliefInColourDraw = together; }
    // A draw at wetness 0 whose dabs carry no wetness of their own picks nothing up: its dabs are drawn
    // as they are, without a wet canvas. The reference path reads the wet canvas all the same. Same
    // bytes, slower; for tests.
    void setPickupWhenDry (bool always) { pickupWhenDry = always; }
    // Whether the last draw went without a wet canvas.
    bool drewDry() const noexcept { return dryDraw; }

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
    void copyWetCanvas (int width, int height);
    // The normal buffer as draw buffer 3 and the pattern as 4 of the colour draw, when this draw lays them.
    void attachReliefOutputs();
    void detachReliefOutputs();
    void selectDrawBuffers();
    // The relief goes into the colour draw: asked for, and the driver blends each output its own way.
    bool laysReliefWithColour() const { return reliefInColourDraw && blendsEachDrawBuffer(); }
    bool fieldPassesWanted() const;
    // Binds the field images on units 1 to 3 and the pattern on unit 4, and sets their uniforms.
    void bindFieldInputs (GLProgram& pass);
    // Some draw laid the brush pattern, which the field passes then read.
    bool readsBrushPattern() const;
    // A stripe or a brush pattern to pull along, with a pull of at least the least the passes draw.
    bool pullsAlongFlow (float pull) const;
    // With a second output, the pass writes it as the second draw buffer of the first one's framebuffer.
    // False when the program is null or a buffer cannot be made.
    bool runFieldPass (GLProgram* pass, ReliefPassBuffer& output, const std::function<void (GLProgram&)>& setUniforms,
                       ReliefPassBuffer* second = nullptr);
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
    std::unique_ptr<GLProgram> patternProgram;
    SwitchedPassPrograms bleedPrograms, streakPrograms, dragPrograms, dragPairPrograms;
    // Some draw has laid the brush pattern (the field passes read it from then on).
    bool patternLaid = false;
    bool reliefInColourDraw = true;
    // The colour draw's outputs besides the painting: the held colours and tags, the normals, the pattern.
    bool holdingWetPaint = false, normalOutput = false, patternOutput = false;
    // The colour draw laid the relief; its passes are skipped.
    bool reliefLaidWithColour = false;
    uint32_t wetCanvas = 0;
    bool wetCanvasReady = false;
    // Framebuffer fetch: the colours held from each span's start and the spans' tags (draw buffers 1
    // and 2 of the colour pass), at the framebuffer's size. Tag 0 is no span.
    bool pickupThroughCopies = false;
    mutable bool pickupChosen = false, fetchPickup = false;
    // The coming draw picks nothing up (set with its dab list); the colour program was made for one.
    bool pickupWhenDry = false, dryDraw = false;
    mutable bool programDry = false;
    bool picksNothingUp (const std::vector<Sprite*>& dabs) const;
    // Framebuffer fetch for the coming draw.
    bool fetchesWetPaint() const { return ! dryDraw && choosePickup(); }
    uint32_t heldTexture = 0, tagTexture = 0;
    int heldWidth = 0, heldHeight = 0;
    int wetTag = 0;
    bool choosePickup() const;
    void startFetchedPickup (int width, int height);
    void startWetSpan();
    // Counts a dab; true when it is the last of its span of copyInterval dabs.
    bool endsWetSpan();
    void endFetchedPickup();
    void releaseHeldTextures();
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
