/*
 * Lights coloured dabs through a normal-map atlas, bound on texture unit 6. setExtraUniforms makes
 * the atlas texture when a draw begins or when none is held, and binds it for the lit dab program;
 * a finishing endDraw, releaseGlObjects and the destructor delete it. Those deletions depend on
 * normalTextureOwned, which is set where the texture is made and cleared when it goes.
 */
#include "gpu/dabs/renderers/SpriteRendererMultiColorSurfaceNormalBrush.h"

#include "gpu/dabs/BrushFramebuffers.h"
#include "gpu/dabs/BrushShaders.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"

SpriteRendererMultiColorSurfaceNormalBrush::SpriteRendererMultiColorSurfaceNormalBrush (
    const SpriteSheetList& sheetList, const SxImageAlphaByte* mask, const SxImageRgbaBytes* photo, SpriteSheet* normals,
    PackedColor colour, float scale, float spillAmount, float azimuth, float elevation, float reliefDepth)
    : SpriteRendererMultiColorBrush (sheetList, mask, photo, nullptr, colour, scale, spillAmount, azimuth, elevation, reliefDepth),
      normalSheet (normals), noNormals (normals == nullptr)
{
}

SpriteRendererMultiColorSurfaceNormalBrush::~SpriteRendererMultiColorSurfaceNormalBrush()
{
    // GL objects can only be deleted with their context current, so the shared one is held around
    // the deletion.
    acquireSharedGLContext();
    if (normalTextureOwned)
        deleteTextureObject (normalTexture);
    releaseSharedGLContext();
}

juce::String SpriteRendererMultiColorSurfaceNormalBrush::getFragmentShader() const
{
    return BrushShaders::multiColorLitDab;
}

void SpriteRendererMultiColorSurfaceNormalBrush::setExtraUniforms (SxImageRgbaBytes& target, bool begin, UniformTable& table)
{
    // The spill class's uniforms: this renderer has no fade atlas.
    SpriteRendererTextured_Spill::setExtraUniforms (target, begin, table);
    if (noNormals)
    {
        // With no sheet there is no sampler to set; the zeroed name makes hasNormalTexture answer
        // false.
        normalTexture = 0;
        normalTextureOwned = false;
        return;
    }
    if (normalSheet->getImage() != nullptr)
    {
        glActiveTexture (GL_TEXTURE6);
        if (begin || normalTexture == 0)
        {
            // A draw that begins uploads the sheet again, so the texture it replaces goes first.
            if (normalTextureOwned)
                deleteTextureObject (normalTexture);
            normalTexture = BrushFramebuffers::createImageTexture (*normalSheet->getImage());
            normalTextureOwned = true;
            if (normalLevels)
            {
                // Both calls act on the texture bound to unit 6, so they rely on
                // createImageTexture leaving the new one bound.
                glGenerateMipmap (GL_TEXTURE_2D);
                glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            }
        }
        glBindTexture (GL_TEXTURE_2D, normalTexture);
        glUniform1i (uniformLocation ("u_normalTexture"), 6);
    }
    BrushFramebuffers::checkGlError();
}

void SpriteRendererMultiColorSurfaceNormalBrush::endDraw (bool finish)
{
    if (finish && normalTextureOwned)
    {
        deleteTextureObject (normalTexture);
        normalTextureOwned = false;
    }
    SpriteRendererMultiColorBrush::endDraw (finish);
}

void SpriteRendererMultiColorSurfaceNormalBrush::releaseGlObjects()
{
    if (normalTextureOwned)
        deleteTextureObject (normalTexture);
    normalTextureOwned = false;
    SpriteRendererMultiColorBrush::releaseGlObjects();
}
