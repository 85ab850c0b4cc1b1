/*
 * Paints dabs as colour, normals and heights, then lights the painting from them. The inherited
 * renderer draws the colour; the same dabs then go into a normal buffer and, if shadows are
 * wanted, a height buffer. Where each draw buffer can blend by itself, the normals may be laid
 * together with the colour instead. uploadColor puts the painted image into a texture, and
 * finishPasses turns heights into shadows, shades colour and normals with them and reads the
 * result back into the target. Ready flags link the steps: a begin must come first, finishPasses
 * last.
 */
#include "gpu/dabs/renderers/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"

#include "gpu/dabs/BrushFramebuffers.h"
#include "gpu/dabs/BrushMatrices.h"
#include "gpu/dabs/PassQuad.h"
#include "gpu/dabs/renderers/ReliefShaders.h"
#include "gpu/gl/DriverBatchSweep.h"
#include "gpu/gl/GLExtensions.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/geometry/SxGeometry.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
    // Rows of colour, stored alpha, red, green, blue, with the colour multiplied by alpha (unless the
    // image holds it so already).
    void premultiplyRows (const SxImageRgbaBytes& image, int left, int top, int width, int rows, bool premultiplied,
                          std::vector<uint8_t>& out)
    {
        // Sized before the rows are shared out, so that each range writes into its own part of
        // storage that no longer moves.
        out.resize ((size_t) width * (size_t) rows * 4);
        parallelForRows (rows, rowsForPixels (width), [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                const uint8_t* source = image.getRow (top + y) + 4 * left;
                uint8_t* row = out.data() + (size_t) y * (size_t) width * 4;
                if (premultiplied)
                {
                    std::copy_n (source, (size_t) width * 4, row);
                    continue;
                }
                // Alpha is byte 0 of a pixel and is copied as it is: with alpha 128, a red of 200
                // becomes about 100.
                for (int x = 0; x < 4 * width; x += 4)
                {
                    const uint8_t a = source[x];
                    row[x] = a;
                    row[x + 1] = mulDiv255 (source[x + 1], a);
                    row[x + 2] = mulDiv255 (source[x + 2], a);
                    row[x + 3] = mulDiv255 (source[x + 3], a);
                }
            }
        });
    }

    // The colour texture of that size, made once: it is only read once the painting is uploaded, so
    // it takes no memory while the dabs are drawn.
    void makeColourTexture (uint32_t& texture, int width, int height)
    {
        // An existing texture is kept whatever size is asked for, so it has to be deleted before
        // the painting's size may change.
        if (texture != 0 || width <= 0 || height <= 0)
            return;
        texture = createLinearClampedTexture();
        glBindTexture (GL_TEXTURE_2D, texture);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture (GL_TEXTURE_2D, 0);
    }

    void setLightColour (GLint location, PackedColor colour)
    {
        // The lowest byte becomes the fourth component and the bytes above it the first three:
        // 0xff000080 gives (0, 0, 1, 0.502).
        glUniform4f (location, (float) ((colour >> 8) & 0xff) / 255.0f, (float) ((colour >> 16) & 0xff) / 255.0f,
                     (float) ((colour >> 24) & 0xff) / 255.0f, (float) (colour & 0xff) / 255.0f);
    }
}

// The light and depth are kept a second time in the shading fields, which the shadow and shading
// passes read; the base gets the same values for the dabs.
SpriteRendererMultiColorDualPassSurfaceNormalBrush::SpriteRendererMultiColorDualPassSurfaceNormalBrush (
    const SpriteSheetList& sheetList, const SxImageAlphaByte* mask, const SxImageRgbaBytes* photo, SpriteSheet* fades,
    SpriteSheet* normals, float scale, float spillAmount, float azimuth, float elevation, float reliefDepth,
    PackedColor colour)
    : SpriteRendererMultiColorSurfaceNormalBrush (sheetList, mask, photo, normals, colour, scale, spillAmount, azimuth,
                                                  elevation, reliefDepth),
      shadingAzimuth (azimuth), shadingElevation (elevation), shadingDepth (reliefDepth), shadingLightColor (colour)
{
    // The base constructor is handed only the normal sheet, so ownership of the fade sheet is
    // taken here.
    fadeSheet.reset (fades);
}

SpriteRendererMultiColorDualPassSurfaceNormalBrush::~SpriteRendererMultiColorDualPassSurfaceNormalBrush()
{
    // Members would be destroyed only after this body, when the context has been given back. The
    // programs are therefore dropped by hand while it is current.
    acquireSharedGLContext();
    releasePassBuffers();
    normalPassProgram.reset();
    heightProgram.reset();
    shadowPrograms.clear();
    shadingPrograms.clear();
    releaseSharedGLContext();
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::renderTiled (SxImageRgbaBytes& target,
                                                                      const std::vector<Sprite*>& dabs, bool colorDabs,
                                                                      const SxImageRgbaBytes* initialImage, bool begin,
                                                                      bool finish, bool erase)
{
    // Goes straight to the basic renderer's tiling, past whatever the classes in between do.
    SpriteRenderer::renderTiled (target, dabs, colorDabs, initialImage, begin, finish, erase);
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::getFragmentShader() const
{
    // The program that also lays normals is picked before it is known whether a normal buffer can
    // be attached. attachNormalsToColourPass settles that later, for the draw at hand.
    if (! normalsInOwnPass && blendsEachDrawBuffer())
        return colourSwitches() + (noNormals ? ReliefShaders::colourAndNormalDabTipGrey : ReliefShaders::colourAndNormalDab);
    return colourSwitches() + (noNormals ? ReliefShaders::colourDabTipGrey : ReliefShaders::colourDab);
}

// Names the relief features whose setting is idle, so that the shader can be built without them.
// The result is also kept beside each program made from it: a different string is the sign that
// the program no longer suits the settings.
juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::reliefSwitches() const
{
    if (! idleFeaturesLeftOut)
        return {};
    return SwitchedPassPrograms::definesFor ({ { "NO_TIP_EDGE", tipEdgeHardness <= 0.0f },
                                               { "NO_RELIEF_WET", depthFusion == 0.0f } });
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::colourSwitches() const
{
    if (! idleFeaturesLeftOut)
        return {};
    // Spill concerns only the colour programs. Keeping it out of the relief switches spares the
    // normal and height programs a rebuild when it changes.
    return reliefSwitches() + SwitchedPassPrograms::definesFor ({ { "NO_SPILL", spill == 0.0f } });
}

bool SpriteRendererMultiColorDualPassSurfaceNormalBrush::colourProgramFits() const
{
    // Compares the switches and not the settings. With idle features left out, moving depthFusion
    // from 0 to 0.3 asks for another program, while moving it from 0.3 to 0.5 does not.
    return colourProgramSwitches == colourSwitches();
}

bool SpriteRendererMultiColorDualPassSurfaceNormalBrush::blendsEachDrawBuffer() const
{
    // A negative value means not asked yet; the answer is then kept for the life of the renderer.
    if (blendPerBuffer < 0)
        blendPerBuffer = hasBlendPerDrawBuffer (5) ? 1 : 0;
    return blendPerBuffer == 1;
}

// Records the switches for colourProgramFits and finds out whether the program writes normals by
// comparing its whole text. The switches must therefore stand in front of the shader text, just as
// getFragmentShader joins them.
void SpriteRendererMultiColorDualPassSurfaceNormalBrush::madeColourProgram (const juce::String& fragmentText)
{
    // A derived renderer's own colour texts lay no normals.
    colourProgramSwitches = colourSwitches();
    colourProgramLaysNormals = fragmentText == colourProgramSwitches + ReliefShaders::colourAndNormalDab
                               || fragmentText == colourProgramSwitches + ReliefShaders::colourAndNormalDabTipGrey;
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::beforeDab (Sprite& dab, DabVertex* corners)
{
    // The normal pass reads the weave at the dab's own position, and only with a canvas.
    if (normalsWithColour)
    {
        // The third colour is used as a carrier for the combined program: the dab position in its
        // first two parts, the weave strength in the third. Zero strength stands for no canvas.
        // The corners are read here before the base class gets to work on them.
        const bool withCanvas = canvasMask != nullptr && canvasTexture != 0;
        for (int i = 0; i < 4; ++i)
        {
            corners[i].color3[0] = corners[i].dabPosition[0];
            corners[i].color3[1] = corners[i].dabPosition[1];
            corners[i].color3[2] = withCanvas ? corners[i].canvasStrength : 0.0f;
        }
    }
    SpriteRendererMultiColorSurfaceNormalBrush::beforeDab (dab, corners);
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::normalFragmentSource() const
{
    // Has to agree with drawReliefPass, which binds no normal texture when noNormals is set.
    return noNormals ? ReliefShaders::tipColourNormalDab : ReliefShaders::normalDab;
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::shadingLight (float azimuth, float elevation, float* out)
{
    // Azimuth counts in whole turns from +y towards +x, elevation in quarter turns up from the
    // plane. Azimuth 0 with elevation 0 gives (0, 1, 0), azimuth 0.25 gives (1, 0, 0), and
    // elevation 1 gives (0, 0, 1) whatever the azimuth.
    const double phi = (0.25 - (double) azimuth) * 2.0 * juce::MathConstants<double>::pi;
    const double eta = (double) elevation * juce::MathConstants<double>::pi * 0.5;
    out[0] = (float) (std::cos (eta) * std::cos (phi));
    out[1] = (float) (std::cos (eta) * std::sin (phi));
    out[2] = (float) std::sin (eta);
    normalizeVector3 (out[0], out[1], out[2]);
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::setExtraUniforms (SxImageRgbaBytes& target, bool begin,
                                                                           UniformTable& table)
{
    lastTarget = &target;
    SpriteRendererMultiColorSurfaceNormalBrush::setExtraUniforms (target, begin, table);
    glUniform1f (uniformLocation ("u_tipEdge"), tipEdgeHardness);
    if (begin)
    {
        // Made on unit 0, which the colour pass does not sample.
        glActiveTexture (GL_TEXTURE0);
        const int w = target.getWidth(), h = target.getHeight();
        // The colour texture takes the draw's size; it is made when the colour is first uploaded.
        if (! colourReady)
        {
            colourWidth = w;
            colourHeight = h;
            colourReady = true;
        }
        // If the buffer can't be made the flag stays false: the normal pass and the shading are
        // skipped, and the next begin tries again. Once it is ready its size is not asked for
        // again until the buffers are released.
        if (! normalReady)
            normalReady = normalBuffer.ensureSize (w, h);
        // Read in the usual way, as twice the value minus one, this is the normal (0, 0, 1) of
        // flat paint, with an alpha of zero where no dab has been laid.
        if (normalReady)
            normalBuffer.clear (0.5f, 0.5f, 1.0f, 0.0f);
        // Whether shadows are wanted is asked only at a begin. Shadows switched on in the middle
        // of a draw have no heights to work from until the next one.
        if (! heightReady && shadowWanted())
            heightReady = heightBuffer.ensureSize (reducedReliefExtent (w), reducedReliefExtent (h));
        if (heightReady)
            heightBuffer.clear (0.0f, 0.0f, 0.0f, 0.0f);
        // Making and clearing the buffers may change the bound framebuffer. The colour pass goes
        // on in its own, with unit 4 active, where the dabs' tip texture is read.
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glActiveTexture (GL_TEXTURE4);
    }
    attachNormalsToColourPass (target);
    BrushFramebuffers::checkGlError();
}

// Decides whether the normals can go along with the colour. Whichever condition fails,
// normalsWithColour ends up false and drawNormalPass draws them by themselves, so neither way
// loses a dab's relief.
void SpriteRendererMultiColorDualPassSurfaceNormalBrush::attachNormalsToColourPass (const SxImageRgbaBytes& target)
{
    // The normal pass draws the same quads at the target's size: into a buffer of that size the colour
    // pass lays the same bytes.
    normalsWithColour = colourProgramLaysNormals && ! defaultTipDraw && normalReady && normalBuffer.exists()
                        && normalBuffer.width == target.getWidth() && normalBuffer.height == target.getHeight()
                        && (noNormals || normalTexture != 0);
    if (! normalsWithColour)
        return;
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, normalBuffer.texture, 0);
    // The place in this list is the number of the shader output and also the index that
    // glBlendFunci takes below: 0 is the colour, 1 the normals.
    const GLenum both[2] = { GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1 };
    glDrawBuffers (2, both);
    // If the driver refuses the pair, the colour attachment goes on alone and the normals get
    // their own pass.
    if (glCheckFramebufferStatus (GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        detachNormalsFromColourPass();
        normalsWithColour = false;
        return;
    }
    // The normals blend as their own pass blends them, whatever the colour does.
    glBlendFunci (1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms go to the program in use, so the colour program must be current here. Its combined
    // form does the work of the normal pass and needs that pass's settings too.
    glUniform1f (uniformLocation ("u_canvasNormalStrength"), canvasNormalStrength);
    glUniform1f (uniformLocation ("u_depthFusion"), depthFusion);
    glUniform1f (uniformLocation ("u_singleDabReliefFusion"), getSingleDabReliefFusion());
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::detachNormalsFromColourPass()
{
    // Works on whichever framebuffer is bound, which must still be the colour pass's. Left
    // attached, the normal texture would go on receiving the second output of later colour draws.
    const GLenum colour = GL_COLOR_ATTACHMENT0;
    glDrawBuffers (1, &colour);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, 0, 0);
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::afterColourDabs (SxImageRgbaBytes& target,
                                                                          const std::vector<Sprite*>& dabs,
                                                                          SxVertex offset, bool withDefaultTip)
{
    // Dabs drawn with the default tip leave no relief; attachNormalsToColourPass turns them away
    // for the same reason.
    if (withDefaultTip)
        return;
    // Only the attachment goes, while the flag stays set: drawNormalPass reads it to see that the
    // normals of these dabs are laid already. Drawing them again would blend each dab twice.
    if (normalsWithColour)
        detachNormalsFromColourPass();
    if (normalReady)
        drawNormalPass (target, dabs, offset);
    if (heightReady)
        drawHeightPass (target, dabs, offset);
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::drawNormalPass (SxImageRgbaBytes& target,
                                                                         const std::vector<Sprite*>& dabs, SxVertex offset)
{
    if (normalReady && ! normalsWithColour)
        drawReliefPass (normalBuffer, normalPassProgram, normalPassSwitches, normalFragmentSource(), true, target, dabs,
                        offset);
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::drawHeightPass (SxImageRgbaBytes& target,
                                                                         const std::vector<Sprite*>& dabs, SxVertex offset)
{
    if (heightReady)
        drawReliefPass (heightBuffer, heightProgram, heightSwitches, ReliefShaders::heightDab, false, target, dabs, offset);
}

// Draws the dabs into either relief buffer; normalPass chooses between the normal and canvas
// textures and the height crown. It runs between batches of the colour pass, so it puts back the
// framebuffer, the active unit and the colour program before it returns.
void SpriteRendererMultiColorDualPassSurfaceNormalBrush::drawReliefPass (ReliefPassBuffer& buffer,
                                                                         std::unique_ptr<GLProgram>& pass,
                                                                         juce::String& madeWith,
                                                                         const juce::String& fragmentText, bool normalPass,
                                                                         SxImageRgbaBytes& target,
                                                                         const std::vector<Sprite*>& dabs, SxVertex offset)
{
    if (dabs.empty() || ! buffer.exists())
        return;
    GLint saved = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &saved);
    const juce::String switches = reliefSwitches();
    // A program made with other switches is replaced. One that could not be made stays null and is
    // tried again at the next call.
    if (pass == nullptr || madeWith != switches)
    {
        pass = makeDabPassProgram (switches + fragmentText);
        madeWith = switches;
    }
    if (pass == nullptr)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) saved);
        return;
    }
    // The dabs land where the colour pass put them: the buffers have the size of the draw's target.
    glBindFramebuffer (GL_FRAMEBUFFER, buffer.framebuffer);
    glViewport (0, 0, buffer.width, buffer.height);
    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    pass->use();
    const GLuint name = pass->getProgramName();
    auto at = [name] (const char* uniform) { return glGetUniformLocation (name, uniform); };
    float projection[16];
    // The projection spans the target while the viewport spans the buffer, so dabs shrink by
    // themselves into a smaller height buffer: at half size, a dab at x 400 lands at 200.
    BrushMatrices::makeOrthographic (projection, 0.0f, (float) target.getWidth(), 0.0f, (float) target.getHeight(),
                                     -1024.0f, 1024.0f);
    glUniformMatrix4fv (at ("u_projection_mat"), 1, GL_FALSE, projection);
    glUniform1i (at ("u_brushTexture"), 4);
    const bool withCanvas = normalPass && canvasMask != nullptr && canvasTexture != 0;
    if (normalPass)
    {
        if (! noNormals && normalTexture != 0)
        {
            glActiveTexture (GL_TEXTURE1);
            glBindTexture (GL_TEXTURE_2D, normalTexture);
            glUniform1i (at ("u_normalTexture"), 1);
        }
        if (withCanvas)
        {
            glActiveTexture (GL_TEXTURE2);
            glBindTexture (GL_TEXTURE_2D, canvasTexture);
            glUniform1i (at ("u_canvasTexture"), 2);
            glUniform2f (at ("u_canvasTextureResolution"), (float) canvasWidth, (float) canvasHeight);
            glUniform1f (at ("u_canvasTextureScale"), canvasTextureScale);
            glUniform1f (at ("u_canvasNormalStrength"), canvasNormalStrength);
        }
    }
    else
        glUniform1f (at ("u_heightCrown"), juce::jlimit (0.0f, 1.0f, heightCrown));
    glUniform1f (at ("u_depthFusion"), depthFusion);
    glUniform1f (at ("u_singleDabReliefFusion"), getSingleDabReliefFusion());
    glUniform1f (at ("u_tipEdge"), tipEdgeHardness);

    // Without a canvas the pass has no canvas strength.
    drawDabsWithPass (*pass, dabs, offset, false, [withCanvas] (DabVertex* corners)
    {
        // The corners carry the dab's canvas strength even where no weave texture is bound, as in
        // the height pass, so it is cleared there.
        if (! withCanvas)
            for (int i = 0; i < 4; ++i)
                corners[i].canvasStrength = 0.0f;
    });

    glDisable (GL_BLEND);
    glActiveTexture (GL_TEXTURE4);
    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) saved);
    if (program != nullptr)
        program->use();
    BrushFramebuffers::checkGlError();
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::uploadColor (const SxImageRgbaBytes& image, const SxBox& box,
                                                                      bool premultiplied)
{
    acquireSharedGLContext();
    // The size is fixed by the first begin. Before that there is no texture to fill and the call
    // changes nothing.
    if (colourReady)
    {
        glActiveTexture (GL_TEXTURE0);
        makeColourTexture (colourTexture, colourWidth, colourHeight);
    }
    if (colourReady && ! image.isEmpty())
    {
        // Of an image larger than the texture only the shared part from the origin is taken; a
        // smaller one leaves the rest of the texture alone.
        const int w = std::min (image.getWidth(), colourWidth), h = std::min (image.getHeight(), colourHeight);
        int left = 0, top = 0, right = w - 1, bottom = h - 1;
        // An empty box stands for the whole image. Any other is widened to whole pixels and cut to
        // the image: from 10.3 to 20.2 it covers columns 10 to 21, which makes 12.
        if (! isEmptyBox (box))
        {
            left = std::max (0, (int) std::floor (box.minX));
            top = std::max (0, (int) std::floor (box.minY));
            right = std::min (w - 1, (int) std::ceil (box.maxX));
            bottom = std::min (h - 1, (int) std::ceil (box.maxY));
        }
        if (left <= right && top <= bottom)
        {
            glActiveTexture (GL_TEXTURE0);
            glBindTexture (GL_TEXTURE_2D, colourTexture);
            glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
            // In strips, so that a large painting needs no second copy of itself.
            const int width = right - left + 1, stripRows = std::max (1, (1 << 22) / width);
            std::vector<uint8_t> strip;
            // A strip holds at most 4194304 pixels, or 16 MiB: 2048 rows at a width of 2048. At
            // least one row is taken, so that the loop always moves on.
            for (int y = top; y <= bottom; y += stripRows)
            {
                const int rows = std::min (stripRows, bottom - y + 1);
                premultiplyRows (image, left, y, width, rows, premultiplied, strip);
                glTexSubImage2D (GL_TEXTURE_2D, 0, left, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, strip.data());
            }
            glBindTexture (GL_TEXTURE_2D, 0);
        }
    }
    BrushFramebuffers::checkGlError();
    releaseSharedGLContext();
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::finishPasses (SxImageRgbaBytes& target)
{
    acquireSharedGLContext();
    // Both flags speak of this call alone; a shadow left from an earlier finish must not be taken
    // for a new one.
    shadowReady = false;
    shadingRan = false;
    if (colourReady)
    {
        glActiveTexture (GL_TEXTURE0);
        makeColourTexture (colourTexture, colourWidth, colourHeight);
    }
    // Freed first, so that the shadow and shading buffers need not find room beside textures that
    // will not be read.
    if (lastFinish)
        releaseReplacedInputs();
    // Comes before the shading, which samples the shadow buffer and leaves shadows out when
    // shadowReady is false.
    if (heightReady && shadowWanted())
        runShadowPass();
    // Only the shadow pass reads the heights.
    if (lastFinish)
        heightBuffer.release();
    if (normalReady && colourReady)
        runShadingPass (target);
    // A shading pass that got as far as its read-back has released all this already. This call
    // serves the cases where it was skipped or returned early.
    if (lastFinish)
        releaseAfterLastFinish();
    // The mark holds for one call and has to be set again before another last finish.
    lastFinish = false;
    // The passes' own outputs are made again when needed; the relief buffers stay.
    shadowBuffer.release();
    shadingOutput.release();
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    BrushFramebuffers::checkGlError();
    releaseSharedGLContext();
}

// Each early return leaves shadowReady false, and the shading then goes on without cast shadow or
// occlusion.
void SpriteRendererMultiColorDualPassSurfaceNormalBrush::runShadowPass()
{
    if (heightBuffer.width <= 0 || heightBuffer.height <= 0)
        return;
    const uint32_t guide = getReliefGuideTexture();
    GLProgram* shadowProgram = shadowPrograms.get (ReliefShaders::shadowPass, {
        { "RELIEF_GUIDE", guide != 0 }, { "HEIGHT_SOFTEN", softenSurfaceNormals > 0.01f },
        { "OCCLUSION", aoStrength != 0.0f } });
    if (shadowProgram == nullptr)
        return;
    // Reaches and steps are in the painting's pixels, whatever size the heights were drawn at.
    const int paintingWidth = colourWidth > 0 ? colourWidth : heightBuffer.width;
    const int paintingHeight = colourHeight > 0 ? colourHeight : heightBuffer.height;
    const int shadowWidth = reducedReliefExtent (paintingWidth), shadowHeight = reducedReliefExtent (paintingHeight);
    glActiveTexture (GL_TEXTURE0);
    if (! shadowBuffer.ensureSize (shadowWidth, shadowHeight))
        return;

    shadowProgram->use();
    const GLuint name = shadowProgram->getProgramName();
    auto at = [name] (const char* uniform) { return glGetUniformLocation (name, uniform); };
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, getHeightTexture());
    glUniform1i (at ("u_heightTexture"), 0);
    glUniform2f (at ("u_resolution"), (float) paintingWidth, (float) paintingHeight);

    float light[3];
    shadingLight (shadingAzimuth, shadingElevation, light);
    const float m = std::sqrt (light[0] * light[0] + light[1] * light[1]);
    // The slope is the light's rise over its run along the plane: at elevation 0.5 both are 0.707
    // and it is 1. Straight overhead the run is zero and there is no direction to divide out, so a
    // fixed one is set with a very steep slope.
    if (m > 0.0001f)
    {
        glUniform2f (at ("u_lightDir"), light[0] / m, light[1] / m);
        glUniform1f (at ("u_lightSlope"), std::max (light[2], 0.0f) / m);
    }
    else
    {
        glUniform2f (at ("u_lightDir"), 1.0f, 0.0f);
        glUniform1f (at ("u_lightSlope"), 1000.0f);
    }
    // The scale is held at 0.25 or more, the gain runs from 4 to 14 and damping takes off up to 35
    // percent. With strength 0.5, full damping, depth 1 and scale 1, the relief scale is 9 times
    // 0.65, or 5.85.
    const float s = std::max (reliefPixelScale, 0.25f);
    const float k = 4.0f + 10.0f * juce::jlimit (0.0f, 1.0f, reliefStrength);
    const float d = 1.0f - 0.35f * juce::jlimit (0.0f, 1.0f, dampenSurfaceNormals);
    glUniform1f (at ("u_reliefDepthGain"), getReliefDepthGain());
    glUniform1i (at ("u_reliefGuide"), guide != 0 ? 1 : 0);
    if (guide != 0)
    {
        glActiveTexture (GL_TEXTURE1);
        glBindTexture (GL_TEXTURE_2D, guide);
    }
    glUniform1f (at ("u_reliefScale"), k * juce::jlimit (0.0f, 1.0f, shadingDepth) * s * d);
    // Steps grow with the pixel scale while their number stays: 16 steps make 28 pixels at scale 1
    // and 7 at the lowest scale.
    glUniform1f (at ("u_stepPx"), 1.75f * s);
    glUniform1f (at ("u_steps"), 16.0f);
    glUniform1f (at ("u_shadowSoftness"), juce::jlimit (0.0f, 1.0f, shadowSoftness));
    glUniform1f (at ("u_aoRadius"), 3.0f * s);
    glUniform1f (at ("u_heightSoften"), softenSurfaceNormals);

    glDisable (GL_BLEND);
    // No other bind follows before the quad, so the buffer's framebuffer has to be still bound
    // after the clear.
    shadowBuffer.clear (0.0f, 0.0f, 0.0f, 0.0f);
    glViewport (0, 0, shadowWidth, shadowHeight);
    drawPassQuad (*shadowProgram);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    shadowReady = true;
    BrushFramebuffers::checkGlError();
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::runShadingPass (SxImageRgbaBytes& target)
{
    // The read-back fills the target pixel for pixel, and the colour texture has the size of the
    // first begin. A target of another size is left as it is, with shadingRan false.
    if (target.isEmpty() || target.getWidth() != colourWidth || target.getHeight() != colourHeight)
        return;
    const uint32_t guide = getReliefGuideTexture();
    // Without a fresh shadow buffer both strengths are zero, which also leaves the shadow part out
    // of the program.
    const float castShadow = shadowReady ? getCastShadowStrength() : 0.0f;
    const float occlusion = shadowReady ? aoStrength : 0.0f;
    GLProgram* shadingProgram = shadingPrograms.get (ReliefShaders::shadingPass, {
        { "SOFTEN_NORMALS", softenSurfaceNormals > 0.0f }, { "DAMPEN_NORMALS", dampenSurfaceNormals > 0.0f },
        { "RELIEF_GUIDE", guide != 0 }, { "SHADOW_AO", castShadow > 0.001f || occlusion > 0.001f },
        { "SPECULAR", specularStrength > 0.001f } });
    if (shadingProgram == nullptr)
        return;
    float light[3];
    shadingLight (shadingAzimuth, shadingElevation, light);
    glActiveTexture (GL_TEXTURE0);
    if (! shadingOutput.ensureSize (target.getWidth(), target.getHeight()))
        return;

    shadingProgram->use();
    const GLuint name = shadingProgram->getProgramName();
    auto at = [name] (const char* uniform) { return glGetUniformLocation (name, uniform); };
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, getColorTexture());
    glUniform1i (at ("u_colorTexture"), 0);
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, getNormalTexture());
    glUniform1i (at ("u_normalTexture"), 1);
    glUniform2f (at ("u_resolution"), (float) target.getWidth(), (float) target.getHeight());
    glUniform3fv (at ("lightNormal"), 1, light);
    setLightColour (at ("lightColor"), shadingLightColor);
    glUniform1f (at ("u_depth"), juce::jlimit (0.0f, 1.0f, shadingDepth));
    glUniform1f (at ("lightAdjuster"), lightAdjuster);
    glUniform1f (at ("shadowAdjuster"), shadowAdjuster);
    glUniform1f (at ("u_softenSurfaceNormals"), softenSurfaceNormals);
    glUniform1f (at ("u_dampenSurfaceNormals"), dampenSurfaceNormals);
    glUniform1f (at ("u_reliefDepthGain"), getReliefDepthGain());
    glUniform1i (at ("u_reliefGuide"), guide != 0 ? 3 : 0);
    if (guide != 0)
    {
        glActiveTexture (GL_TEXTURE3);
        glBindTexture (GL_TEXTURE_2D, guide);
    }
    glUniform1f (at ("u_specularStrength"), specularStrength);
    glUniform1f (at ("u_shininess"), std::max (shininess, 1.0f));
    {
        // The halfway vector between the light and the viewer, and the specular of flat paint under it.
        float halfway[3] = { light[0], light[1], light[2] + 1.0f };
        normalizeVector3 (halfway[0], halfway[1], halfway[2]);
        glUniform3fv (at ("u_halfway"), 1, halfway);
        glUniform1f (at ("u_flatSpecular"), std::pow (std::max (halfway[2], 0.0f), std::max (shininess, 1.0f)));
    }
    glUniform1i (at ("u_shadowAOTexture"), 2);
    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, shadowReady ? shadowBuffer.texture : 0);
    glUniform1f (at ("u_castShadowStrength"), castShadow);
    glUniform1f (at ("u_baseCastShadowStrength"), shadowReady ? castShadowStrength : 0.0f);
    glUniform1f (at ("u_aoStrength"), occlusion);

    glDisable (GL_BLEND);
    shadingOutput.clear (0.0f, 0.0f, 0.0f, 0.0f);
    glViewport (0, 0, target.getWidth(), target.getHeight());
    drawPassQuad (*shadingProgram);
    // The shadows are drawn in: their buffer goes before the read-back makes its own.
    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, 0);
    shadowBuffer.release();

    // Every input is drawn in: on a last finish they all go before the read-back.
    ReliefPassBuffer output = std::exchange (shadingOutput, {});
    if (lastFinish)
    {
        releaseAfterLastFinish();
        sweepFinishedBatches();
    }
    glActiveTexture (GL_TEXTURE0);
    // The pass wrote the image's own form: it is read straight from its framebuffer.
    glBindFramebuffer (GL_FRAMEBUFFER, output.framebuffer);
    glPixelStorei (GL_PACK_ALIGNMENT, 4);
    // Rows are written one straight after another with four bytes a pixel, so the target must hold
    // its rows without gaps.
    glReadPixels (0, 0, target.getWidth(), target.getHeight(), GL_RGBA, GL_UNSIGNED_BYTE, target.getData());
    shadingRan = true;
    output.release();
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    BrushFramebuffers::checkGlError();
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseAfterLastFinish()
{
    // The release clears all the ready flags. This one is put back to tell that the shadow pass
    // ran, although its buffer is gone.
    const bool shadowRan = shadowReady;
    releaseGlObjects();
    shadowReady = shadowRan;
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseReplacedInputs()
{
    // The shading samples whatever the getters return, so an own texture may go only when the
    // getter names another.
    if (colourTexture != 0 && getColorTexture() != colourTexture)
        deleteTextureObject (colourTexture);
    if (normalBuffer.exists() && getNormalTexture() != normalBuffer.texture)
        normalBuffer.release();
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::releasePassBuffers()
{
    // Needs the context current, and unbinds first so that no buffer is deleted while it is the
    // one being drawn to.
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    for (auto* buffer : { &normalBuffer, &heightBuffer, &shadowBuffer, &shadingOutput })
        buffer->release();
    deleteTextureObject (colourTexture);
    colourWidth = colourHeight = 0;
    // With the flags down and the size at zero, the next begin takes its size from the new target
    // and makes the buffers afresh.
    normalReady = colourReady = heightReady = shadowReady = false;
    lastTarget = nullptr;
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::endDraw (bool finish)
{
    // The colour, normal and height buffers outlive the draw, because finishPasses reads them
    // after it.
    SpriteRendererMultiColorSurfaceNormalBrush::endDraw (finish);
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseGlObjects()
{
    // The pass programs are kept, so a later draw with the same switches need not build them
    // again.
    releasePassBuffers();
    SpriteRendererMultiColorSurfaceNormalBrush::releaseGlObjects();
}
