/*
 * Paints dabs that pick up the wet paint under them, then reworks the finished painting with field
 * passes before it is lit. A draw first fixes whether it is dry; setExtraUniforms then prepares
 * the wet canvas, either a copy or held colours and tags for framebuffer fetch, and attaches the
 * relief outputs. beforeDab and afterDab mark and close the spans between refreshes, and
 * afterColourDabs detaches the extra outputs before any relief pass. finishPasses runs bleed,
 * streak and drag in that order, and the texture getters hand their results to the base's
 * finishing passes.
 */
#include "gpu/dabs/renderers/SpriteRendererWetOilBrush.h"

#include "core/system/DevLog.h"
#include "gpu/dabs/BrushFramebuffers.h"
#include "gpu/dabs/BrushMatrices.h"
#include "gpu/dabs/PassQuad.h"
#include "gpu/dabs/renderers/WetOilShaders.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/gl/GLExtensions.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>

SpriteRendererWetOilBrush::SpriteRendererWetOilBrush (const SpriteSheetList& sheetList, const SxImageAlphaByte* mask,
                                                      const SxImageRgbaBytes* photo, SpriteSheet* fades, SpriteSheet* normals,
                                                      float scale, float spillAmount, float azimuth, float elevation,
                                                      float reliefDepth, PackedColor colour)
    : SpriteRendererMultiColorDualPassSurfaceNormalBrush (sheetList, mask, photo, fades, normals, scale, spillAmount, azimuth,
                                                          elevation, reliefDepth, colour)
{
}

SpriteRendererWetOilBrush::~SpriteRendererWetOilBrush()
{
    // The programs are dropped by hand as well: members are destroyed only after this body, when
    // the context has already been released.
    acquireSharedGLContext();
    releaseFieldBuffers();
    patternBuffer.release();
    deleteTextureObject (wetCanvas);
    releaseHeldTextures();
    patternProgram.reset();
    bleedPrograms.clear();
    streakPrograms.clear();
    dragPrograms.clear();
    dragPairPrograms.clear();
    releaseSharedGLContext();
}

// The answer is cached, so while pickupChosen holds a change of pickupThroughCopies is not looked
// at. That flag forces the copying path even where the driver has the extension.
bool SpriteRendererWetOilBrush::choosePickup() const
{
    // Asked when the colour program is made, with the context current; the choice stays with it.
    if (! pickupChosen)
    {
        fetchPickup = ! pickupThroughCopies && hasGlExtension ("GL_EXT_shader_framebuffer_fetch");
        pickupChosen = true;
    }
    return fetchPickup;
}

juce::String SpriteRendererWetOilBrush::getVertexShader() const
{
    // The wet vertex text is needed as soon as either extra attribute is in use; the same two
    // conditions add fade1 and fade2 in bindExtraAttributes.
    return fetchesWetPaint() || laysReliefWithColour() ? WetOilShaders::wetDabVertex
                                                   : SpriteRendererMultiColorDualPassSurfaceNormalBrush::getVertexShader();
}

juce::String SpriteRendererWetOilBrush::getFragmentShader() const
{
    // Remembers which kind of draw the text was made for, so that colourProgramFits can turn the
    // program down when a draw changes between dry and wet.
    programDry = dryDraw;
    using Pickup = WetOilShaders::Pickup;
    // Dryness is tested first, so a dry draw gets the text without pickup whatever the driver
    // offers.
    const Pickup pickup = dryDraw ? Pickup::none : choosePickup() ? Pickup::framebuffer : Pickup::copiedCanvas;
    return WetOilShaders::colourDab (pickup, noNormals, laysReliefWithColour(), colourSwitches());
}

bool SpriteRendererWetOilBrush::colourProgramFits() const
{
    return programDry == dryDraw && SpriteRendererMultiColorDualPassSurfaceNormalBrush::colourProgramFits();
}

void SpriteRendererWetOilBrush::bindExtraAttributes (GLProgram& colourProgram)
{
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::bindExtraAttributes (colourProgram);
    // The span tag and the dab's own position travel in the fade coordinates, which these dabs have no
    // other use for.
    if (fetchesWetPaint())
        colourProgram.addAttribute (DabAttributes::fade1);
    if (laysReliefWithColour())
        colourProgram.addAttribute (DabAttributes::fade2);
}

void SpriteRendererWetOilBrush::beforeDab (Sprite& dab, DabVertex* corners)
{
    // The relief's weave and pattern follow the dab's own position, which a canvas offset replaces.
    const float ownX = corners[0].dabPosition[0], ownY = corners[0].dabPosition[1];
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::beforeDab (dab, corners);
    // All four corners carry corner 0's position, so the interpolated value is constant across the
    // dab.
    if (laysReliefWithColour())
        for (int i = 0; i < 4; ++i)
        {
            corners[i].fade2[0] = ownX;
            corners[i].fade2[1] = ownY;
        }
    if (! fetchPickup || dryDraw)
        return;
    // The tag is split into two bytes to match the two 8-bit channels of the tag texture: tag 258
    // (0x0102) travels as 1/255 and 2/255. These dabs keep the tag of the span they were queued
    // in, even if they reach the GPU after a later span has started.
    const float high = (float) (wetTag >> 8) / 255.0f, low = (float) (wetTag & 0xff) / 255.0f;
    for (int i = 0; i < 4; ++i)
    {
        corners[i].fade1[0] = high;
        corners[i].fade1[1] = low;
    }
}

// Takes ownership of the image and frees the one held before; with null, finishPasses skips its
// field passes. The strength is stored as given: fieldPassesWanted and finishPasses test the raw
// value, and runBleedPass clamps it to 0..1 for the uniform.
void SpriteRendererWetOilBrush::setTensorField (SxImageRgbaBytes* image, float bleedStrength)
{
    // Its texture is made by the next finishing run, which leaves none behind.
    tensorImage.reset (image);
    bleed = bleedStrength;
}

// Belongs before the draws, not just before finishing: setExtraUniforms makes the pattern buffer
// only while crossBleed is above 0.004, so an amount set after the dabs finds no pattern laid for
// them. Both values are clamped later, in bindFieldInputs.
void SpriteRendererWetOilBrush::setCrossBleedAndStreak (float crossBleedAmount, float streakShape)
{
    crossBleed = crossBleedAmount;
    streak = streakShape;
}

// Takes ownership. With null the field passes run without their GATING switch.
void SpriteRendererWetOilBrush::setGatingImage (SxImageRgbaBytes* image)
{
    // Its texture is made by the next finishing run, which leaves none behind.
    gatingImage.reset (image);
}

// Takes ownership. With null, only a laid brush pattern can still make pullsAlongFlow true.
void SpriteRendererWetOilBrush::setStripeImage (SxImageRgbaBytes* image)
{
    // Its texture is made by the next finishing run, which leaves none behind.
    stripeImage.reset (image);
}

// Clamped here because bindFieldInputs passes the three on unchanged. The relaxation stops at
// 0.75, so 0.9 is stored as 0.75.
void SpriteRendererWetOilBrush::setPatternBoosts (float participation, float reach, float overlapRelaxation)
{
    patternParticipationBoost = juce::jlimit (0.0f, 1.0f, participation);
    patternReachBoost = juce::jlimit (0.0f, 1.0f, reach);
    patternOverlapRelaxation = juce::jlimit (0.0f, 0.75f, overlapRelaxation);
}

void SpriteRendererWetOilBrush::drawDabs (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, bool colorDabs,
                                          const SxImageRgbaBytes* initialImage, SxBox& dirty, bool begin, bool finish,
                                          bool eraseDabs, SxVertex offset)
{
    // The base calls setExtraUniforms, afterDab and the pattern pass without the erase flag or
    // offset, so both are kept in members. The list must be started before the base draws, since
    // dryDraw decides which colour program and wet canvas the draw uses.
    erase = eraseDabs;
    drawOffset = offset;
    startDabList (dabs);
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::drawDabs (target, dabs, colorDabs, initialImage, dirty, begin,
                                                                  finish, eraseDabs, offset);
    // The list belongs to the caller, so the pointer must not outlive the call.
    drawList = nullptr;
}

void SpriteRendererWetOilBrush::drawDabBatch (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, int width,
                                              int height, bool colorDabs, const SxImageRgbaBytes* initialImage,
                                              SxBox& dirty, bool begin, bool finish, bool eraseDabs)
{
    erase = eraseDabs;
    // A batch has no offset; resetting it keeps one from an earlier drawDabs out of pickupBox.
    drawOffset = SxVertex (0.0f, 0.0f);
    startDabList (dabs);
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::drawDabBatch (target, dabs, width, height, colorDabs, initialImage,
                                                                      dirty, begin, finish, eraseDabs);
    drawList = nullptr;
}

void SpriteRendererWetOilBrush::setExtraUniforms (SxImageRgbaBytes& target, bool begin, UniformTable& table)
{
    // The base goes first because it makes the normal texture, which the pattern condition below
    // tests.
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::setExtraUniforms (target, begin, table);
    const int w = target.getWidth(), h = target.getHeight();

    if (patternEnabled && crossBleed > 0.004f && ! noNormals && normalTexture != 0)
    {
        glActiveTexture (GL_TEXTURE0);
        const bool made = ! patternBuffer.exists() || patternBuffer.width != w || patternBuffer.height != h;
        if (made)
            patternBuffer.ensureSize (w, h);
        // A new buffer holds undefined pixels and a beginning draw starts a new pattern. Otherwise
        // the contents stay, so the pattern builds up over successive draws.
        if (patternBuffer.exists() && (made || begin))
            patternBuffer.clear (0.0f, 0.0f, 0.0f, 0.0f);
    }
    // The pickup and relief outputs are attached to whichever framebuffer is bound, so the
    // painting's own is bound again after the work on the pattern buffer.
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    if (dryDraw)
    {
        // No wet canvas; the field passes of a finishing run still work at its size.
        deleteTextureObject (wetCanvas);
        wetCanvasWidth = w;
        wetCanvasHeight = h;
        wetCanvasReady = false;
    }
    else if (fetchPickup)
    {
        // The draw starts a span: the painting as it stands is the wet canvas.
        GLint viewport[4] = { 0, 0, 0, 0 };
        glGetIntegerv (GL_VIEWPORT, viewport);
        wetCanvasWidth = w;
        wetCanvasHeight = h;
        wetCanvasReady = true;
        startFetchedPickup ((int) viewport[2], (int) viewport[3]);
        glUniform1f (uniformLocation ("u_wetness"), wetness);
    }
    else
        copyWetCanvas (w, h);
    // Comes after the pickup is set up: selectDrawBuffers lists the held colours and tags
    // according to holdingWetPaint, and copyWetCanvas has to read the painting before outputs are
    // added.
    attachReliefOutputs();
    BrushFramebuffers::checkGlError();
}

void SpriteRendererWetOilBrush::copyWetCanvas (int w, int h)
{
    GLint viewport[4] = { 0, 0, 0, 0 };
    glGetIntegerv (GL_VIEWPORT, viewport);
    // The wet canvas holds the painting as it stands when the draw starts (premultiplied, like the
    // framebuffer it is copied from).
    glActiveTexture (GL_TEXTURE7);
    // New storage has undefined contents; the copy below fills it. A texture of the right size is
    // reused and simply overwritten.
    if (! wetCanvasReady || wetCanvas == 0 || wetCanvasWidth != w || wetCanvasHeight != h)
    {
        deleteTextureObject (wetCanvas);
        wetCanvas = createLinearClampedTexture();
        glBindTexture (GL_TEXTURE_2D, wetCanvas);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        wetCanvasWidth = w;
        wetCanvasHeight = h;
        wetCanvasReady = true;
    }
    else
        glBindTexture (GL_TEXTURE_2D, wetCanvas);
    // The copy is limited to the smaller of the target and the viewport, as pixels read from
    // outside the framebuffer are undefined. A target 1000 wide under a viewport of 1024 copies
    // 1000 columns.
    glCopyTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, 0, 0, std::min (w, (int) viewport[2]), std::min (h, (int) viewport[3]));
    if (program != nullptr)
    {
        glUniform1i (uniformLocation ("u_wetCanvas"), 7);
        glUniform1f (uniformLocation ("u_wetness"), wetness);
    }
    // Unit 4 is left active, as startFetchedPickup and afterDab leave it too.
    glActiveTexture (GL_TEXTURE4);
}

void SpriteRendererWetOilBrush::attachReliefOutputs()
{
    // A draw with its own tips lays its normal relief (and the brush pattern) as more outputs of the
    // colour draw, blended as their own passes would blend them; otherwise those passes follow it.
    normalOutput = laysReliefWithColour() && ! defaultTipDraw && normalReady && normalBuffer.exists();
    // The pattern is laid only beside the normals. With normalOutput false both are left to the
    // passes that follow the colour draw.
    patternOutput = normalOutput && patternBuffer.exists();
    if (normalOutput)
    {
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT3, GL_TEXTURE_2D, normalBuffer.texture, 0);
        glEnablei (GL_BLEND, 3);
        glBlendFunci (3, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f (uniformLocation ("u_reliefCanvas"), canvasMask != nullptr && canvasTexture != 0 ? 1.0f : 0.0f);
        glUniform1f (uniformLocation ("u_canvasNormalStrength"), canvasNormalStrength);
        glUniform1f (uniformLocation ("u_depthFusion"), depthFusion);
        glUniform1f (uniformLocation ("u_singleDabReliefFusion"), getSingleDabReliefFusion());
    }
    if (patternOutput)
    {
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT4, GL_TEXTURE_2D, patternBuffer.texture, 0);
        glEnablei (GL_BLEND, 4);
        // Painting adds the source by its alpha, while erasing only fades what is there. A stored
        // alpha of 0.8 under a dab alpha of 0.5 becomes 0.5 + 0.4 = 0.9 when painting and 0.4 when
        // erasing.
        glBlendFuncSeparatei (4, erase ? GL_ZERO : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, erase ? GL_ZERO : GL_ONE,
                              GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f (uniformLocation ("u_docScale"), std::max (docScale, 0.001f));
        // An empty list lays nothing, so it must not make readsBrushPattern report a pattern.
        if (drawList != nullptr && ! drawList->empty())
            patternLaid = true;
    }
    selectDrawBuffers();
    if (normalOutput && glCheckFramebufferStatus (GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        DevLog::write ("gpu", "the wet-oil framebuffer with its relief outputs is incomplete; the relief passes follow");
        // Clears normalOutput, so afterColourDabs leaves reliefLaidWithColour false and
        // drawNormalPass lays the relief itself.
        detachReliefOutputs();
    }
}

void SpriteRendererWetOilBrush::detachReliefOutputs()
{
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT3, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT4, GL_TEXTURE_2D, 0, 0);
    glDisablei (GL_BLEND, 3);
    glDisablei (GL_BLEND, 4);
    // The flags are cleared before selectDrawBuffers reads them. The held colours and tags stay
    // selected if the draw is still holding wet paint.
    normalOutput = patternOutput = false;
    selectDrawBuffers();
}

void SpriteRendererWetOilBrush::selectDrawBuffers()
{
    // Draw buffer i is colour attachment i, or none while the draw has no such output.
    const GLenum none = GL_NONE;
    const GLenum buffers[] = { GL_COLOR_ATTACHMENT0, holdingWetPaint ? GL_COLOR_ATTACHMENT1 : none,
                               holdingWetPaint ? GL_COLOR_ATTACHMENT2 : none, normalOutput ? GL_COLOR_ATTACHMENT3 : none,
                               patternOutput ? GL_COLOR_ATTACHMENT4 : none };
    // The count reaches the last output in use, with GL_NONE filling the gaps: normals without
    // held paint give four entries, attachment 0, none, none and attachment 3.
    glDrawBuffers (patternOutput ? 5 : normalOutput ? 4 : holdingWetPaint ? 3 : 1, buffers);
}

void SpriteRendererWetOilBrush::startFetchedPickup (int width, int height)
{
    glActiveTexture (GL_TEXTURE7);
    // Both textures must match the viewport's size. If either is absent or the size differs, the
    // pair is made anew, so colours and tags stay in step.
    const bool made = heldTexture == 0 || tagTexture == 0 || heldWidth != width || heldHeight != height;
    if (made)
    {
        releaseHeldTextures();
        heldTexture = createNearestClampedTexture();
        glBindTexture (GL_TEXTURE_2D, heldTexture);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        tagTexture = createNearestClampedTexture();
        glBindTexture (GL_TEXTURE_2D, tagTexture);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RG8, width, height, 0, GL_RG, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture (GL_TEXTURE_2D, 0);
        heldWidth = width;
        heldHeight = height;
    }
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, heldTexture, 0);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT2, GL_TEXTURE_2D, tagTexture, 0);
    holdingWetPaint = true;
    // The draw buffers must be selected before startWetSpan, whose clear addresses draw buffer 2,
    // the tags.
    selectDrawBuffers();
    if (glCheckFramebufferStatus (GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        DevLog::write ("gpu", "the wet-oil framebuffer with its held colours is incomplete");
    // Only the painting blends; the held colours and the tags are replaced.
    glDisablei (GL_BLEND, 1);
    glDisablei (GL_BLEND, 2);
    // New tag storage is undefined. Starting at the highest tag makes the increment in
    // startWetSpan overflow at once, which clears the texture and begins at tag 1.
    if (made)
        wetTag = 0xffff;
    startWetSpan();
    glActiveTexture (GL_TEXTURE4);
}

// Runs at the start of a fetching draw and, through afterDab, each time a span fills. An ordinary
// new span needs no flush, because the tag travels in each dab's vertices. Tags run from 1 to
// 0xffff; 0 is left to cleared pixels, so it never matches a dab. wetTag must stay wider than 16
// bits, or it would wrap to 0 and the test would never hold.
void SpriteRendererWetOilBrush::startWetSpan()
{
    // A new tag for every span; when they run out the dabs queued with the old ones go down, the tags
    // are cleared and counting starts again.
    if (++wetTag > 0xffff)
    {
        drawPendingDabs();
        const GLfloat none[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        glClearBufferfv (GL_COLOR, 2, none);
        wetTag = 1;
    }
}

void SpriteRendererWetOilBrush::endFetchedPickup()
{
    // Cleared first so that selectDrawBuffers drops draw buffers 1 and 2 before their textures are
    // detached.
    holdingWetPaint = false;
    selectDrawBuffers();
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT2, GL_TEXTURE_2D, 0, 0);
    // Every draw starts a span of its own, so the held colours and tags serve this colour pass only:
    // they go before the relief passes, once its dabs are down (a texture deleted while draws on it
    // are queued keeps its memory).
    glFinish();
    releaseHeldTextures();
}

void SpriteRendererWetOilBrush::releaseHeldTextures()
{
    deleteTextureObject (heldTexture);
    deleteTextureObject (tagTexture);
    // Zero sizes match no viewport, so the next fetching draw makes its textures afresh.
    heldWidth = heldHeight = 0;
}

// The pixels a dab may touch on the wet canvas, with inclusive corners, two pixels of margin and
// clamping to the canvas. An extent from 10.3 to 20.3 with no offset becomes 8 to 23. A dab wholly
// outside comes back inverted: on a canvas 100 wide, 150 to 160 gives a minimum of 148 and a
// maximum of 99. Callers therefore test for min above max as well as for an empty box.
SxBox SpriteRendererWetOilBrush::pickupBox (const Sprite& dab) const
{
    const SxBox box = dabBounds (dab);
    if (isEmptyBox (box))
        return box;
    return SxBox (std::max (0.0f, std::floor (box.minX + drawOffset.x - 2.0f)),
                  std::max (0.0f, std::floor (box.minY + drawOffset.y - 2.0f)),
                  std::min ((float) wetCanvasWidth - 1.0f, std::ceil (box.maxX + drawOffset.x + 2.0f)),
                  std::min ((float) wetCanvasHeight - 1.0f, std::ceil (box.maxY + drawOffset.y + 2.0f)));
}

bool SpriteRendererWetOilBrush::picksNothingUp (const std::vector<Sprite*>& dabs) const
{
    // A dab takes min (max (wetness, its own wetness) x coverage, 0.85) of the wet paint: nothing when
    // both are 0 (or its own below).
    if (pickupWhenDry || wetness != 0.0f)
        return false;
    // Null entries count as dry and an empty list is dry. Negating the comparison makes a wetness
    // that is not a number count as wet, which is the cautious answer.
    return std::none_of (dabs.begin(), dabs.end(), [] (const Sprite* dab) { return dab != nullptr && ! (dab->options[2] <= 0.0f); });
}

void SpriteRendererWetOilBrush::startDabList (const std::vector<Sprite*>& dabs)
{
    // One answer serves the whole draw: a single wet dab makes all of it a wet one.
    dryDraw = picksNothingUp (dabs);
    dabCounter = 0;
    // Boxes left from an earlier draw can go, because copyWetCanvas takes the whole painting when
    // a wet draw starts.
    pendingBoxes.clear();
    drawList = &dabs;
    drawIndex = 0;
}

// Answers whether the copy may wait for another span. False is the cautious answer, given when the
// list is unknown, a coming dab is null or too many boxes are kept; the caller then copies
// straight away. The limit also bounds the box-by-box comparison below.
bool SpriteRendererWetOilBrush::nextDabsMissPendingBoxes() const
{
    // Kept areas not yet copied read the same later only while no dab paints on them first.
    constexpr size_t mostKeptBoxes = 512;
    if (drawList == nullptr || pendingBoxes.size() > mostKeptBoxes)
        return false;
    auto overlaps = [] (const SxBox& a, const SxBox& b)
    {
        // Corners are inclusive, so boxes that share only an edge still overlap: 0 to 9 and 9 to
        // 12 have pixel 9 in common.
        return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
    };
    // afterDab has already moved drawIndex to the next dab, so this covers the coming span. With
    // index 8, an interval of 4 and 10 dabs, it tests dabs 8 and 9.
    const size_t end = std::min (drawList->size(), drawIndex + (size_t) std::max (1, copyInterval));
    for (size_t i = drawIndex; i < end; ++i)
    {
        const Sprite* next = (*drawList)[i];
        if (next == nullptr)
            return false;
        const SxBox box = pickupBox (*next);
        // Dabs off the canvas cannot touch a kept area, and those clear of the union of all kept
        // boxes need no test against each one.
        if (isEmptyBox (box) || box.minX > box.maxX || box.minY > box.maxY || ! overlaps (box, pendingUnion))
            continue;
        for (const auto& kept : pendingBoxes)
            if (overlaps (box, kept))
                return false;
    }
    return true;
}

// Counts dabs and answers true on the last of each span: with an interval of 3 the answers run
// false, false, true. An interval below 1 counts as 1, so every dab ends a span.
bool SpriteRendererWetOilBrush::endsWetSpan()
{
    if (++dabCounter < std::max (1, copyInterval))
        return false;
    dabCounter = 0;
    return true;
}

// Closes the span when enough dabs have gone by, so later dabs can pick up what these laid. With
// fetching, a new tag is enough. With copies, the dab's box is kept and the kept boxes are copied
// at the end of a span, or later if the look-ahead allows. If the list is dropped here, the
// look-ahead answers false and no copy is put off.
void SpriteRendererWetOilBrush::afterDab (const Sprite& dab)
{
    // The look-ahead holds only while the dabs come in the order of the draw's list.
    if (drawList != nullptr && (drawIndex >= drawList->size() || (*drawList)[drawIndex] != &dab))
        drawList = nullptr;
    ++drawIndex;
    // A dry draw leaves wetCanvasReady false and stops here. With next to no general wetness and
    // no refreshWetCanvas, the dabs keep reading the painting as it stood when the draw started.
    if (! wetCanvasReady || ! (wetness > 0.001f || refreshWetCanvas))
        return;
    if (fetchPickup)
    {
        if (endsWetSpan())
            startWetSpan();
        return;
    }
    if (wetCanvas == 0)
        return;
    const SxBox box = pickupBox (dab);
    if (! isEmptyBox (box) && box.minX <= box.maxX && box.minY <= box.maxY)
    {
        // An empty list makes the old union stale, so the first box replaces it instead of
        // widening it.
        if (pendingBoxes.empty())
            pendingUnion = box;
        else
            pendingUnion = SxBox (std::min (pendingUnion.minX, box.minX), std::min (pendingUnion.minY, box.minY),
                                  std::max (pendingUnion.maxX, box.maxX), std::max (pendingUnion.maxY, box.maxY));
        pendingBoxes.push_back (box);
    }
    // The box is kept before this test, so boxes from spans whose copy was put off pile up until
    // one copy takes them all.
    if (! endsWetSpan())
        return;
    // A copy left for later gives the same wet canvas when none of the next dabs touch the kept areas:
    // those areas do not change before the copy that takes them.
    if (pendingBoxes.empty() || nextDabsMissPendingBoxes())
        return;
    // The dabs so far must be in the framebuffer before it is copied. Only the dabs' own boxes
    // changed since the last copy: copying each of them gives the same wet canvas as copying their
    // union, which for dabs spread over the picture is most of it.
    drawPendingDabs();
    glActiveTexture (GL_TEXTURE7);
    glBindTexture (GL_TEXTURE_2D, wetCanvas);
    for (const auto& b : pendingBoxes)
    {
        const int x = (int) b.minX, y = (int) b.minY;
        // Source and destination positions are the same, and inclusive corners need the + 1: a box
        // from 8 to 23 copies 16 columns.
        glCopyTexSubImage2D (GL_TEXTURE_2D, 0, x, y, x, y, (int) b.maxX - x + 1, (int) b.maxY - y + 1);
    }
    glActiveTexture (GL_TEXTURE4);
    pendingBoxes.clear();
}

void SpriteRendererWetOilBrush::afterColourDabs (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs,
                                                 SxVertex offset, bool withDefaultTip)
{
    // Saved before detachReliefOutputs clears normalOutput; drawNormalPass reads it to know that
    // its work is done.
    reliefLaidWithColour = normalOutput;
    // The normal and pattern textures must leave the painting's framebuffer before later passes
    // draw into them or sample them.
    if (normalOutput)
        detachReliefOutputs();
    if (fetchPickup && wetCanvasReady)
        endFetchedPickup();
    if (withDefaultTip)
        drawPatternPass (target, dabs, SxVertex (0.0f, 0.0f), true);
    else
        SpriteRendererMultiColorDualPassSurfaceNormalBrush::afterColourDabs (target, dabs, offset, false);
    // Holds for this call only, so a later drawNormalPass lays its dabs again.
    reliefLaidWithColour = false;
}

void SpriteRendererWetOilBrush::drawNormalPass (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, SxVertex offset)
{
    // Skipping the pattern as well loses nothing: when the normals went down with the colour, the
    // pattern was left out only if its buffer did not exist, and drawPatternPass would then return
    // at once.
    if (reliefLaidWithColour)
        return;
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::drawNormalPass (target, dabs, offset);
    drawPatternPass (target, dabs, offset, false);
}

void SpriteRendererWetOilBrush::drawPatternPass (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs,
                                                 SxVertex offset, bool withDefaultTip)
{
    if (! patternBuffer.exists() || dabs.empty())
        return;
    if (patternProgram == nullptr)
        patternProgram = makeDabPassProgram (WetOilShaders::brushPatternDab);
    if (patternProgram == nullptr)
    {
        // Without its program the pattern cannot be laid; releasing the buffer makes
        // readsBrushPattern false, so the field passes do without it.
        patternBuffer.release();
        return;
    }
    patternLaid = true;
    // This pass runs in the middle of a draw, so the framebuffer, program, viewport, blending,
    // active unit and the two texture bindings it replaces are recorded here and put back at the
    // end.
    const GLboolean blending = glIsEnabled (GL_BLEND);
    GLint savedFramebuffer = 0, savedProgram = 0, savedUnit = 0, viewport[4] = { 0, 0, 0, 0 };
    GLint blend[4] = { 0, 0, 0, 0 };
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    glGetIntegerv (GL_CURRENT_PROGRAM, &savedProgram);
    glGetIntegerv (GL_ACTIVE_TEXTURE, &savedUnit);
    glGetIntegerv (GL_VIEWPORT, viewport);
    glGetIntegerv (GL_BLEND_SRC_RGB, &blend[0]);
    glGetIntegerv (GL_BLEND_DST_RGB, &blend[1]);
    glGetIntegerv (GL_BLEND_SRC_ALPHA, &blend[2]);
    glGetIntegerv (GL_BLEND_DST_ALPHA, &blend[3]);
    GLint savedTexture1 = 0, savedTexture4 = 0;
    glActiveTexture (GL_TEXTURE1);
    glGetIntegerv (GL_TEXTURE_BINDING_2D, &savedTexture1);
    glBindTexture (GL_TEXTURE_2D, normalTexture);
    glActiveTexture (GL_TEXTURE4);
    glGetIntegerv (GL_TEXTURE_BINDING_2D, &savedTexture4);

    glBindFramebuffer (GL_FRAMEBUFFER, patternBuffer.framebuffer);
    glViewport (0, 0, patternBuffer.width, patternBuffer.height);
    glEnable (GL_BLEND);
    // The same factors as attachment 4 gets in attachReliefOutputs, so the pattern builds up alike
    // whichever way it is laid.
    glBlendFuncSeparate (erase ? GL_ZERO : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, erase ? GL_ZERO : GL_ONE,
                         GL_ONE_MINUS_SRC_ALPHA);
    patternProgram->use();
    const GLuint name = patternProgram->getProgramName();
    glUniform1i (glGetUniformLocation (name, "u_brushTexture"), 4);
    glUniform1i (glGetUniformLocation (name, "u_normalTexture"), 1);
    glUniform1f (glGetUniformLocation (name, "u_docScale"), std::max (docScale, 0.001f));
    float projection[16];
    BrushMatrices::makeOrthographic (projection, 0.0f, (float) target.getWidth(), 0.0f, (float) target.getHeight(),
                                     -1024.0f, 1024.0f);
    glUniformMatrix4fv (glGetUniformLocation (name, "u_projection_mat"), 1, GL_FALSE, projection);
    drawDabsWithPass (*patternProgram, dabs, offset, withDefaultTip, nullptr);

    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, (GLuint) savedTexture1);
    glActiveTexture (GL_TEXTURE4);
    glBindTexture (GL_TEXTURE_2D, (GLuint) savedTexture4);
    // The active unit is restored after the bindings, since rebinding them changes it.
    glActiveTexture ((GLenum) savedUnit);
    glBlendFuncSeparate ((GLenum) blend[0], (GLenum) blend[1], (GLenum) blend[2], (GLenum) blend[3]);
    if (! blending)
        glDisable (GL_BLEND);
    glViewport (viewport[0], viewport[1], viewport[2], viewport[3]);
    glUseProgram ((GLuint) savedProgram);
    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) savedFramebuffer);
    BrushFramebuffers::checkGlError();
}

bool SpriteRendererWetOilBrush::fieldPassesWanted() const
{
    // reliefDrag is not asked about because it only scales the pull of crossBleed and does nothing
    // without it.
    return bleed > 0.01f || crossBleed > 0.01f || fieldDragAmount > 0.01f;
}

void SpriteRendererWetOilBrush::finishPasses (SxImageRgbaBytes& target)
{
    acquireSharedGLContext();
    // Cleared on every run: a pass skipped this time must not leave the getters pointing at an
    // earlier run's output.
    bleedReady = streakReady = normalDragReady = heightDragReady = false;
    // The field passes need the painted colour uploaded (colourReady) and the canvas size of a
    // draw. endDraw keeps that size, so this also works after a finishing draw.
    if (tensorImage != nullptr && ! tensorImage->isEmpty() && colourReady && ! target.isEmpty() && wetCanvasWidth > 0
        && wetCanvasHeight > 0 && fieldPassesWanted())
    {
        glActiveTexture (GL_TEXTURE1);
        if (tensorTexture == 0)
            tensorTexture = BrushFramebuffers::createImageTexture (*tensorImage);
        glActiveTexture (GL_TEXTURE2);
        if (gatingTexture == 0 && gatingImage != nullptr && ! gatingImage->isEmpty())
            gatingTexture = BrushFramebuffers::createImageTexture (*gatingImage);
        glActiveTexture (GL_TEXTURE3);
        if (stripeTexture == 0 && stripeImage != nullptr && ! stripeImage->isEmpty())
            stripeTexture = BrushFramebuffers::createImageTexture (*stripeImage);
        if (bleed > 0.01f)
            runBleedPass();
        if (crossBleed > 0.01f)
            runStreakPass();
        // The drag runs for its own amount or for the pull that crossBleed lends it. With
        // crossBleed 0.5 and reliefDrag 0.4 it runs even when fieldDragAmount is 0.
        if (fieldDragAmount > 0.01f || (crossBleed > 0.01f && reliefDrag > 0.01f))
            runFieldDragPass();
    }
    // Called while the field buffers still exist, because the getters it asks for colour, normals
    // and heights may answer with them.
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::finishPasses (target);
    // The field passes' outputs served this finishing run only.
    releaseFieldBuffers();
    releaseSharedGLContext();
}

// Draws one full-size quad into the output, and into a second buffer when one is given. False
// means that nothing was drawn: there was no program, a buffer could not be sized, or the pair was
// refused. The result becomes the ready flag that the texture getters test.
bool SpriteRendererWetOilBrush::runFieldPass (GLProgram* pass, ReliefPassBuffer& output,
                                              const std::function<void (GLProgram&)>& setUniforms, ReliefPassBuffer* second)
{
    if (pass == nullptr)
        return false;
    glActiveTexture (GL_TEXTURE0);
    if (second != nullptr && ! second->ensureSize (wetCanvasWidth, wetCanvasHeight))
        return false;
    // Sized after the second buffer, so that the output's framebuffer is the one bound when the
    // second texture is attached below.
    if (! output.ensureSize (wetCanvasWidth, wetCanvasHeight))
        return false;
    const GLenum bothBuffers[2] = { GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1 };
    if (second != nullptr)
    {
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, second->texture, 0);
        glDrawBuffers (2, bothBuffers);
        if (glCheckFramebufferStatus (GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            detachSecondOutput();
            return false;
        }
    }
    pass->use();
    const GLuint name = pass->getProgramName();
    glUniform1f (glGetUniformLocation (name, "texelWidth"), 1.0f / (float) wetCanvasWidth);
    glUniform1f (glGetUniformLocation (name, "texelHeight"), 1.0f / (float) wetCanvasHeight);
    glUniform1f (glGetUniformLocation (name, "u_docScale"), std::max (docScale, 0.5f));
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, tensorTexture);
    glUniform1i (glGetUniformLocation (name, "u_tensorTexture"), 1);
    // Runs after use(), because uniforms go to the program in use. Unit 1 is taken by the tensor;
    // the callbacks use 0 and 2 to 5.
    setUniforms (*pass);
    // Each pass replaces its output outright, so the results must not blend with the cleared
    // buffer.
    glDisable (GL_BLEND);
    output.clear (0.0f, 0.0f, 0.0f, 0.0f);
    glViewport (0, 0, wetCanvasWidth, wetCanvasHeight);
    drawPassQuad (*pass);
    if (second != nullptr)
    {
        // The detaching acts on the bound framebuffer, so the output's own is bound first; a
        // second texture left attached would carry over into later passes.
        glBindFramebuffer (GL_FRAMEBUFFER, output.framebuffer);
        detachSecondOutput();
    }
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    BrushFramebuffers::checkGlError();
    return true;
}

void SpriteRendererWetOilBrush::detachSecondOutput()
{
    // The bound framebuffer goes back to its one colour buffer.
    const GLenum firstBuffer = GL_COLOR_ATTACHMENT0;
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, 0, 0);
    glDrawBuffers (1, &firstBuffer);
}

void SpriteRendererWetOilBrush::bindFieldInputs (GLProgram& pass)
{
    const GLuint name = pass.getProgramName();
    auto at = [name] (const char* uniform) { return glGetUniformLocation (name, uniform); };
    glActiveTexture (GL_TEXTURE2);
    // Where the gate, stripe or pattern is absent, the tensor texture takes its unit, so each
    // sampler has a texture bound.
    glBindTexture (GL_TEXTURE_2D, gatingTexture != 0 ? gatingTexture : tensorTexture);
    glUniform1i (at ("u_gatingTexture"), 2);
    glActiveTexture (GL_TEXTURE3);
    glBindTexture (GL_TEXTURE_2D, stripeTexture != 0 ? stripeTexture : tensorTexture);
    glUniform1i (at ("u_stripeTexture"), 3);
    glActiveTexture (GL_TEXTURE4);
    glBindTexture (GL_TEXTURE_2D, readsBrushPattern() ? patternBuffer.texture : tensorTexture);
    glUniform1i (at ("u_brushPattern"), 4);
    glUniform1f (at ("u_patternWidth"), juce::jlimit (0.0f, 1.0f, patternWidth));
    glUniform1f (at ("u_patternParticipationBoost"), patternParticipationBoost);
    glUniform1f (at ("u_patternReachBoost"), patternReachBoost);
    glUniform1f (at ("u_patternOverlapRelaxation"), patternOverlapRelaxation);
    glUniform1f (at ("u_crossBleed"), juce::jlimit (0.0f, 1.0f, crossBleed));
    glUniform1f (at ("u_streak"), juce::jlimit (0.0f, 1.0f, streak));
}

bool SpriteRendererWetOilBrush::readsBrushPattern() const
{
    // patternLaid matters because setExtraUniforms may have made and cleared the buffer without a
    // dab reaching it.
    return patternEnabled && patternBuffer.exists() && patternLaid;
}

bool SpriteRendererWetOilBrush::pullsAlongFlow (float pull) const
{
    // A pull needs stripes or a pattern to follow, and a strength of at least 0.004 after
    // clamping; otherwise the programs are made without PULL.
    return (stripeTexture != 0 || readsBrushPattern()) && juce::jlimit (0.0f, 1.0f, pull) >= 0.004f;
}

void SpriteRendererWetOilBrush::runBleedPass()
{
    bleedReady = runFieldPass (bleedPrograms.get (WetOilShaders::bleedPass, {}), bleedBuffer, [this] (GLProgram& pass)
    {
        const GLuint name = pass.getProgramName();
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, colourTexture);
        glUniform1i (glGetUniformLocation (name, "u_colorTexture"), 0);
        glUniform1f (glGetUniformLocation (name, "u_bleed"), juce::jlimit (0.0f, 1.0f, bleed));
        // A negative value is raised to 0.
        glUniform1f (glGetUniformLocation (name, "u_bleedInvSigma"), std::max (bleedInvSigma, 0.0f));
    });
}

void SpriteRendererWetOilBrush::runStreakPass()
{
    if (tensorTexture == 0)
        return;
    // The switches follow the inputs at hand, so a pass without a gate, pattern or pull uses a
    // program that leaves that work out.
    GLProgram* program = streakPrograms.get (WetOilShaders::streakPass, {
        { "GATING", gatingTexture != 0 }, { "BRUSH_PATTERN", readsBrushPattern() }, { "PULL", pullsAlongFlow (crossBleed) } });
    streakReady = runFieldPass (program, streakBuffer, [this] (GLProgram& pass)
    {
        const GLuint name = pass.getProgramName();
        glActiveTexture (GL_TEXTURE0);
        // Builds on the bleed pass when it succeeded, else on the painted colour, so a failed
        // bleed does not stop the streaks.
        glBindTexture (GL_TEXTURE_2D, bleedReady && bleedBuffer.exists() ? bleedBuffer.texture : colourTexture);
        glUniform1i (glGetUniformLocation (name, "u_colorTexture"), 0);
        glUniform1f (glGetUniformLocation (name, "u_debugView"), 0.0f);
        bindFieldInputs (pass);
    });
}

void SpriteRendererWetOilBrush::runFieldDragPass()
{
    if (tensorTexture == 0)
        return;
    if (normalDragBuffer.width != wetCanvasWidth || normalDragBuffer.height != wetCanvasHeight)
    {
        normalDragBuffer.release();
        heightDragBuffer.release();
    }
    // crossBleed is clamped before scaling: 1.5 with a reliefDrag of 0.4 gives a pull of 0.4, not
    // 0.6.
    const float dragPull = juce::jlimit (0.0f, 1.0f, crossBleed) * reliefDrag;
    auto dragUniforms = [this, dragPull] (uint32_t input)
    {
        // The input and pull are captured by value, so the returned callback stays valid after
        // dragUniforms returns.
        return [this, input, dragPull] (GLProgram& pass)
        {
            const GLuint name = pass.getProgramName();
            auto at = [name] (const char* uniform) { return glGetUniformLocation (name, uniform); };
            glActiveTexture (GL_TEXTURE0);
            glBindTexture (GL_TEXTURE_2D, input);
            glUniform1i (at ("u_fieldTexture"), 0);
            bindFieldInputs (pass);
            glUniform1f (at ("u_amount"), juce::jlimit (0.0f, 1.0f, fieldDragAmount));
            glUniform1f (at ("u_reliefDrag"), juce::jlimit (0.0f, 1.0f, dragPull));
            glUniform1f (at ("u_furrow"), juce::jlimit (0.0f, 1.0f, furrow));
        };
    };
    auto dragProgram = [this, dragPull] (SwitchedPassPrograms& programs, const juce::String& text, bool normalMap)
    {
        return programs.get (text, { { "GATING", gatingTexture != 0 }, { "BRUSH_PATTERN", readsBrushPattern() },
                                     { "MELT", juce::jlimit (0.0f, 1.0f, fieldDragAmount) >= 0.004f },
                                     { "PULL", pullsAlongFlow (dragPull) }, { "NORMAL_MAP", normalMap } });
    };
    const bool normals = normalReady && normalBuffer.exists();
    // Heights feed only shadow and occlusion, so they are dragged only when one of those is
    // wanted.
    const bool heights = heightReady && heightBuffer.exists() && shadowWanted();
    if (normals && heights)
    {
        // Both fields read the same flow, gate and weights: one pass writes both.
        const auto normalUniforms = dragUniforms (normalBuffer.texture);
        // The callback may hold normalUniforms by reference because runFieldPass calls it before
        // returning.
        const bool both = runFieldPass (dragProgram (dragPairPrograms, WetOilShaders::fieldDragPairPass, true),
                                        normalDragBuffer, [this, &normalUniforms] (GLProgram& pass)
        {
            normalUniforms (pass);
            glActiveTexture (GL_TEXTURE5);
            glBindTexture (GL_TEXTURE_2D, heightBuffer.texture);
            glUniform1i (glGetUniformLocation (pass.getProgramName(), "u_secondFieldTexture"), 5);
        }, &heightDragBuffer);
        glActiveTexture (GL_TEXTURE5);
        glBindTexture (GL_TEXTURE_2D, 0);
        glActiveTexture (GL_TEXTURE0);
        normalDragReady = heightDragReady = both;
        // When the pair could not be drawn, both flags are false and the two single passes below
        // do the work.
        if (both)
            return;
    }
    if (normals)
        normalDragReady = runFieldPass (dragProgram (dragPrograms, WetOilShaders::fieldDragPass, true), normalDragBuffer,
                                        dragUniforms (normalBuffer.texture));
    if (heights)
        heightDragReady = runFieldPass (dragProgram (dragPrograms, WetOilShaders::fieldDragPass, false), heightDragBuffer,
                                        dragUniforms (heightBuffer.texture));
}

uint32_t SpriteRendererWetOilBrush::getColorTexture() const
{
    // The latest stage that succeeded wins: streaks already contain the bleed, and the plain
    // painted colour is the last resort.
    if (streakReady && streakBuffer.exists())
        return streakBuffer.texture;
    if (bleedReady && bleedBuffer.exists())
        return bleedBuffer.texture;
    return colourTexture;
}

uint32_t SpriteRendererWetOilBrush::getNormalTexture() const
{
    return normalDragReady && normalDragBuffer.exists() ? normalDragBuffer.texture : normalBuffer.texture;
}

uint32_t SpriteRendererWetOilBrush::getHeightTexture() const
{
    return heightDragReady && heightDragBuffer.exists() ? heightDragBuffer.texture : heightBuffer.texture;
}

void SpriteRendererWetOilBrush::releaseFieldBuffers()
{
    for (auto* buffer : { &bleedBuffer, &streakBuffer, &normalDragBuffer, &heightDragBuffer })
        buffer->release();
    // Only the textures go; the images they were made from stay for another finishing run.
    deleteTextureObject (tensorTexture);
    deleteTextureObject (gatingTexture);
    deleteTextureObject (stripeTexture);
}

void SpriteRendererWetOilBrush::endDraw (bool finish)
{
    if (finish)
    {
        // The size stays: the field passes of the finishing run work at it.
        deleteTextureObject (wetCanvas);
        releaseHeldTextures();
        wetCanvasReady = false;
    }
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::endDraw (finish);
}

void SpriteRendererWetOilBrush::releaseGlObjects()
{
    patternBuffer.release();
    deleteTextureObject (wetCanvas);
    releaseHeldTextures();
    wetCanvasReady = false;
    // A zero size keeps finishPasses from running field passes until another draw has set it.
    wetCanvasWidth = wetCanvasHeight = 0;
    releaseFieldBuffers();
    dabCounter = 0;
    pendingBoxes.clear();
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseGlObjects();
}
