#include "gpu/dabs/renderers/SpriteRendererTextured.h"

#include "gpu/dabs/BrushFramebuffers.h"
#include "gpu/dabs/BrushShaders.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/sampling/Resampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

SpriteRendererTextured::SpriteRendererTextured (const SpriteSheetList& sheetList, const SxImageAlphaByte* mask,
                                                float scale)
    : SpriteRenderer (sheetList), canvasTextureScale (scale)
{
    if (mask != nullptr && ! mask->isEmpty())
    {
        canvasMask = std::make_unique<SxImageAlphaByte> (mask->getWidth(), mask->getHeight());
        std::memcpy (canvasMask->getData(), mask->getData(), mask->getPixelCount());
        canvasWidth = mask->getWidth();
        canvasHeight = mask->getHeight();
    }
}

SpriteRendererTextured::~SpriteRendererTextured()
{
    acquireSharedGLContext();
    deleteTextureObject (canvasTexture);
    SpriteRenderer::releaseGlObjects();
    releaseSharedGLContext();
}

juce::String SpriteRendererTextured::fragmentShaderSource() const
{
    return canvasMask != nullptr ? BrushShaders::texturedDab : BrushShaders::plainDab;
}

int SpriteRendererTextured::drawnWeaveExtent (int storedExtent) const noexcept
{
    if (! (canvasTextureScale > 0.0f && canvasTextureScale < 1.0f))
        return storedExtent;
    // A texel a little over a pixel: the bilinear reads soften threads finer than a pixel about as far
    // as reduced levels of the stored weave did.
    constexpr float pixelsPerTexel = 1.1f;
    return std::max (1, (int) std::lround ((float) storedExtent * canvasTextureScale / pixelsPerTexel));
}

void SpriteRendererTextured::setExtraUniforms (SxImageRgbaBytes& target, bool begin, UniformTable& table)
{
    SpriteRenderer::setExtraUniforms (target, begin, table);
    if (canvasMask == nullptr)
        return;
    glActiveTexture (GL_TEXTURE2);
    if (begin || canvasTexture == 0)
    {
        deleteTextureObject (canvasTexture);
        SxImageRgbaBytes grey (canvasWidth, canvasHeight);
        grey.setFromGray (*canvasMask);
        argbToRgba (grey);
        // The weave tiles by repeating and is mostly drawn far smaller than it is stored: it is averaged
        // once down to about a texel per painting pixel, so threads finer than a pixel do not alias into
        // a regular grid and each fragment reads one level. The texture coordinates still span the
        // stored weave, so the tile keeps its size on the painting.
        const int drawnWidth = drawnWeaveExtent (canvasWidth), drawnHeight = drawnWeaveExtent (canvasHeight);
        if (drawnWidth < canvasWidth || drawnHeight < canvasHeight)
        {
            SxImageRgbaBytes drawn (drawnWidth, drawnHeight);
            boxAverageWhole (drawn, grey);
            canvasTexture = BrushFramebuffers::createImageTexture (drawn);
        }
        else
            canvasTexture = BrushFramebuffers::createImageTexture (grey);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    glBindTexture (GL_TEXTURE_2D, canvasTexture);
    glUniform1i (uniformLocation ("u_canvasTexture"), 2);
    glUniform2f (uniformLocation ("u_canvasTextureResolution"), (float) canvasWidth, (float) canvasHeight);
    glUniform1f (uniformLocation ("u_canvasTextureScale"), canvasTextureScale);
}

void SpriteRendererTextured::beforeDab (Sprite& dab, DabVertex* corners)
{
    SpriteRenderer::beforeDab (dab, corners);
    if (canvasMask == nullptr || ! randomCanvasOffset)
        return;
    const float x = nextImageRandom() * targetSize[0];
    const float y = nextImageRandom() * targetSize[1];
    for (int i = 0; i < 4; ++i)
    {
        corners[i].dabPosition[0] = x;
        corners[i].dabPosition[1] = y;
    }
}

void SpriteRendererTextured::endDraw (bool finish)
{
    if (finish)
        deleteTextureObject (canvasTexture);
    SpriteRenderer::endDraw (finish);
}

void SpriteRendererTextured::releaseGlObjects()
{
    deleteTextureObject (canvasTexture);
    SpriteRenderer::releaseGlObjects();
}
