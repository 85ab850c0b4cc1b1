#pragma once

#include "gpu/dabs/renderers/ReliefPassBuffer.h"
#include "gpu/dabs/renderers/SpriteRendererMultiColorSurfaceNormalBrush.h"

// Thick paint: coloured dabs that, in the same draws, lay their normals (or, without a normal atlas,
// their tips' colours) into a normal buffer and, when cast shadow or occlusion is wanted, their heights
// into a height buffer. Where the driver blends two draw buffers each its own way, the colour program
// writes the normals too, into the normal buffer as the colour framebuffer's second draw buffer;
// otherwise, in draws the two cannot share (the default tip, a normal buffer of another size) and for
// a derived renderer's own colour texts, a pass of their own lays them. Once every dab is down the
// owner uploads the painted colour (uploadColor) and runs finishPasses: cast shadow and occlusion over
// the heights, then the painting lit through the normals, with specular, shadow and occlusion, written
// into the target.
//
// The relief buffers live from a draw that begins to the next one (or releaseGlObjects, or a last
// finish), so a finishing draw can be followed by uploadColor and finishPasses; the relief passes of
// every draw sample the atlas textures before a finishing draw deletes them.
class SpriteRendererMultiColorDualPassSurfaceNormalBrush : public SpriteRendererMultiColorSurfaceNormalBrush
{
public:
    // The fade and normal sheets pass to the renderer (either may be null); the photo stays the caller's.
    SpriteRendererMultiColorDualPassSurfaceNormalBrush (const SpriteSheetList& sheets, const SxImageAlphaByte* canvasMask,
                                                        const SxImageRgbaBytes* photoImage, SpriteSheet* fadeSheet,
                                                        SpriteSheet* normalSheet, float canvasTextureScale, float spill,
                                                        float azimuth, float elevation, float depth, PackedColor lightColor);
    ~SpriteRendererMultiColorDualPassSurfaceNormalBrush() override;

    // The base renderer's tiling (no photo resampling).
    void renderTiled (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, bool colorDabs,
                      const SxImageRgbaBytes* initialImage, bool begin, bool finish, bool erase) override;
    juce::String getFragmentShader() const override;
    // The colour program serves the spill, tip edge and depth fusion it was made for.
    bool colourProgramFits() const override;
    void setExtraUniforms (SxImageRgbaBytes& target, bool begin, UniformTable& table) override;
    void afterDab (const Sprite&) override {}
    // Gives the dab the normals' weave offset and strength (v_color3) before the colour's offset moves.
    void beforeDab (Sprite& dab, DabVertex* corners) override;
    // Finishing keeps the relief buffers for finishPasses; the atlas, canvas, photo and normal textures go.
    void endDraw (bool finish) override;
    void releaseGlObjects() override;

    // The normal and height passes of a draw: the same dabs into the relief buffers (the normal pass
    // draws nothing when the colour pass laid the normals).
    virtual void drawNormalPass (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, SxVertex offset);
    virtual void drawHeightPass (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, SxVertex offset);

    // Uploads the painted colour (straight, as images hold it, or premultiplied as non-finishing draws
    // read it back) into the colour texture, made here at the draw's size on the first upload: the box,
    // or the whole image for the unset or all-zero box.
    // A box wholly outside the image uploads nothing.
    void uploadColor (const SxImageRgbaBytes& image, const SxBox& box, bool premultiplied = false);

    // Shadow and occlusion (when wanted), then the shading pass into the target (straight colour).
    virtual void finishPasses (SxImageRgbaBytes& target);
    // Set for a painting that is shaded once: the next finishPasses lets each buffer go once its last
    // pass has read it (the heights after the shadow pass) and every GL object of the renderer before
    // the read-back. Cleared by that run.
    bool lastFinish = false;

    virtual juce::String normalFragmentSource() const;
    virtual uint32_t getColorTexture() const { return colourTexture; }
    virtual uint32_t getNormalTexture() const { return normalBuffer.texture; }
    virtual uint32_t getHeightTexture() const { return heightBuffer.texture; }
    virtual float getReliefDepthGain() const { return 1.0f; }
    virtual float getCastShadowStrength() const { return castShadowStrength; }
    virtual uint32_t getReliefGuideTexture() const { return 0; }
    virtual float getSingleDabReliefFusion() const { return 0.0f; }

    // The reference path: the normals always laid by a pass of their own after the colour pass, as
    // where the driver cannot blend two draw buffers differently. Same bytes, slower; for tests and the
    // benchmark. Set before the first draw.
    void setNormalsInTheirOwnPass (bool ownPass) { normalsInOwnPass = ownPass; }
    // The reference path of the colour programs: every feature kept in, also where its value (a spill,
    // tip edge or depth fusion of 0) leaves the colour as it is. Same bytes, slower; for tests.
    void setIdleFeaturesLeftOut (bool leftOut) { idleFeaturesLeftOut = leftOut; }
    // Whether the last draw laid its normals in its colour pass.
    bool laidNormalsWithColour() const noexcept { return normalsWithColour; }

    bool hasHeightBuffer() const noexcept { return heightReady; }
    bool hasNormalBuffer() const noexcept { return normalReady; }
    // Whether the last finishPasses ran the shadow pass, and the shading pass into its target.
    bool ranShadowPass() const noexcept { return shadowReady; }
    bool ranShadingPass() const noexcept { return shadingRan; }

    // The light of the finishing passes: phi = (0.25 - azimuth) x 2 pi, eta = elevation x pi / 2,
    // normalize (cos eta cos phi, cos eta sin phi, sin eta).
    static void shadingLight (float azimuth, float elevation, float* out);

    // Settings the owning effect writes after construction.
    float softenSurfaceNormals = 0.0f;
    float dampenSurfaceNormals = 0.0f;
    float canvasNormalStrength = 1.0f;
    float specularStrength = 0.0f;
    float shininess = 8.0f;
    float castShadowStrength = 0.0f;
    float shadowSoftness = 0.5f;
    float aoStrength = 0.0f;
    float reliefPixelScale = 1.0f;
    float reliefStrength = 0.2f;
    float heightCrown = 0.0f;
    float depthFusion = 0.0f;
    // How hard the tips' edges are cut in the colour, normal and height passes (hardTip: 0 as sampled).
    float tipEdgeHardness = 0.0f;

protected:
    // Whether the driver blends each of the colour draw's outputs its own way (up to the five the wet-oil
    // draw writes), so a colour draw can lay the relief too. Asked once, with the context current.
    bool blendsEachDrawBuffer() const;
    void madeColourProgram (const juce::String& fragmentText) override;
    // The switches for this renderer's tip edge and depth fusion, which every dab text tests, and with
    // its spill those of the colour texts: features whose value leaves the dab as it is are left out of
    // the program.
    juce::String reliefSwitches() const;
    juce::String colourSwitches() const;
    void afterColourDabs (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, SxVertex offset,
                          bool withDefaultTip) override;
    // Every relief buffer, the colour texture and the remembered target.
    void releasePassBuffers();
    // Runs one relief dab pass with the program into the buffer.
    // The pass program is made with the relief switches (madeWith: those it was made with); a spill
    // change, which only the colour texts test, leaves it as it is.
    void drawReliefPass (ReliefPassBuffer& buffer, std::unique_ptr<GLProgram>& pass, juce::String& madeWith,
                         const juce::String& fragmentText, bool normalPass, SxImageRgbaBytes& target,
                         const std::vector<Sprite*>& dabs, SxVertex offset);
    void runShadowPass();
    void runShadingPass (SxImageRgbaBytes& target);
    // On a last finish: the colour and normal buffers a derived pass has replaced in the shading's inputs.
    void releaseReplacedInputs();
    // Every GL object; ranShadowPass still answers for the run.
    void releaseAfterLastFinish();
    bool shadowWanted() const noexcept { return castShadowStrength > 0.001f || aoStrength > 0.001f; }
    // Heights, shadows and occlusion are soft and reach many pixels: once the relief is drawn at two
    // or more pixels to the working image's one, they are made at half size and filtered up.
    int reducedReliefExtent (int extent) const noexcept { return reliefPixelScale >= 2.0f ? (extent + 1) / 2 : extent; }

    ReliefPassBuffer normalBuffer, heightBuffer, shadowBuffer, shadingOutput;
    bool normalReady = false, colourReady = false, heightReady = false, shadowReady = false, shadingRan = false;
    uint32_t colourTexture = 0;
    int colourWidth = 0, colourHeight = 0;
    std::unique_ptr<GLProgram> normalPassProgram, heightProgram;
    juce::String normalPassSwitches, heightSwitches;
    SwitchedPassPrograms shadowPrograms, shadingPrograms;
    float shadingAzimuth = 0.0f, shadingElevation = 0.0f, shadingDepth = 0.0f;
    PackedColor shadingLightColor = 0;
    SxImageRgbaBytes* lastTarget = nullptr;

private:
    // Makes the normal buffer the colour framebuffer's second draw buffer when the draw lets the colour
    // program lay the normals.
    void attachNormalsToColourPass (const SxImageRgbaBytes& target);
    void detachNormalsFromColourPass();

    bool normalsInOwnPass = false;
    bool idleFeaturesLeftOut = true;
    // The colour program writes the normals too, and the draw in progress lets it.
    bool colourProgramLaysNormals = false;
    juce::String colourProgramSwitches;
    bool normalsWithColour = false;
    // 1 or 0 once the driver was asked.
    mutable int blendPerBuffer = -1;
};
