/*
 * Feeds the lit dab programs their directional light, relief depth and spill, and the photo the
 * spill is measured against, on texture unit 5. setExtraUniforms sets these on top of the canvas
 * weave's uniforms. For a target larger than one tile, renderTiled resamples the photo to the
 * target's size and points photoImage at the piece under each tile while that tile is drawn. The
 * photo texture goes with a finishing draw, releaseGlObjects or the destructor.
 */
#include "gpu/dabs/renderers/SpriteRendererTextured_Spill.h"

#include "gpu/dabs/BrushFramebuffers.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/sampling/Resampling.h"

#include <cmath>

SpriteRendererTextured_Spill::SpriteRendererTextured_Spill (const SpriteSheetList& sheetList,
                                                            const SxImageAlphaByte* mask, float scale)
    : SpriteRendererTextured (sheetList, mask, scale)
{
}

SpriteRendererTextured_Spill::~SpriteRendererTextured_Spill()
{
    acquireSharedGLContext();
    deleteTextureObject (photoTexture);
    deleteTextureObject (canvasTexture);
    SpriteRenderer::releaseGlObjects();
    releaseSharedGLContext();
}

void SpriteRendererTextured_Spill::lightNormal (float azimuth, float elevation, float* out)
{
    // Elevation tips the vector towards negative z: at 0 epsilon is 0 and z is 0, while at 1
    // epsilon is -pi / 2 and the result is (0, 0, -1) but for rounding, whatever the azimuth.
    const float turned = azimuth - 0.7853981634f;
    const double theta = (double) turned * 2.0 * juce::MathConstants<double>::pi;
    const double epsilon = -(double) elevation * juce::MathConstants<double>::pi * 0.5;
    out[0] = (float) (std::cos (epsilon) * std::cos (theta));
    out[1] = (float) (std::cos (epsilon) * std::sin (theta));
    out[2] = (float) std::sin (epsilon);
    normalizeVector3 (out[0], out[1], out[2]);
}

void SpriteRendererTextured_Spill::setExtraUniforms (SxImageRgbaBytes& target, bool begin, UniformTable& table)
{
    SpriteRendererTextured::setExtraUniforms (target, begin, table);

    float light[3];
    lightNormal (lightAzimuth, lightElevation, light);
    glUniform3fv (uniformLocation ("lightNormal"), 1, light);
    // The first component comes from bits 8 to 15, the second from 16 to 23, the third from 24 to
    // 31 and alpha from the low byte: 0x336699ff gives (0.6, 0.4, 0.2, 1.0).
    glUniform4f (uniformLocation ("lightColor"), (float) ((lightColor >> 8) & 0xff) / 255.0f,
                 (float) ((lightColor >> 16) & 0xff) / 255.0f, (float) ((lightColor >> 24) & 0xff) / 255.0f,
                 (float) (lightColor & 0xff) / 255.0f);
    glUniform1f (uniformLocation ("u_depth"), juce::jlimit (0.0f, 1.0f, depth));
    glUniform1f (uniformLocation ("lightAdjuster"), lightAdjuster);
    glUniform1f (uniformLocation ("shadowAdjuster"), shadowAdjuster);
    if (! sheets.empty() && sheets[0]->getImage() != nullptr)
        glUniform2f (uniformLocation ("u_brush_tex_resolution"), (float) sheets[0]->getImage()->getWidth(),
                     (float) sheets[0]->getImage()->getHeight());

    if (photoImage != nullptr && ! photoImage->isEmpty())
    {
        glActiveTexture (GL_TEXTURE5);
        if (begin || photoTexture == 0)
        {
            deleteTextureObject (photoTexture);
            photoTexture = BrushFramebuffers::createImageTexture (*photoImage);
        }
        glBindTexture (GL_TEXTURE_2D, photoTexture);
        glUniform1i (uniformLocation ("u_origImage"), 5);
        glUniform2f (uniformLocation ("u_origImageTextureResolution"), (float) photoImage->getWidth(),
                     (float) photoImage->getHeight());
    }
    glUniform1f (uniformLocation ("u_spill"), spill);
}

void SpriteRendererTextured_Spill::endDraw (bool finish)
{
    if (finish)
        deleteTextureObject (photoTexture);
    SpriteRendererTextured::endDraw (finish);
}

void SpriteRendererTextured_Spill::releaseGlObjects()
{
    deleteTextureObject (photoTexture);
    SpriteRendererTextured::releaseGlObjects();
}

void SpriteRendererTextured_Spill::renderTiled (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs,
                                                bool colorDabs, const SxImageRgbaBytes* initialImage, bool begin,
                                                bool finish, bool erase)
{
    const int tile = tileSize();
    // A target that fits one tile, or a renderer without a photo, needs no photo pieces.
    if ((target.getWidth() <= tile && target.getHeight() <= tile) || photoImage == nullptr)
    {
        SpriteRenderer::renderTiled (target, dabs, colorDabs, initialImage, begin, finish, erase);
        return;
    }
    const auto* savedPhoto = photoImage;
    SxImageRgbaBytes resampled (target.getWidth(), target.getHeight());
    // Box corners are inclusive pixel positions, hence the - 1 on each extent.
    resampleBox (resampled, *savedPhoto,
                 SxBox (0.0f, 0.0f, (float) savedPhoto->getWidth() - 1.0f, (float) savedPhoto->getHeight() - 1.0f),
                 SxBox (0.0f, 0.0f, (float) target.getWidth() - 1.0f, (float) target.getHeight() - 1.0f), resampleBilinear);
    std::unique_ptr<SxImageRgbaBytes> piece;
    renderTiles (target, dabs, colorDabs, initialImage, begin, erase, tile, [&] (const SxBox& box)
    {
        // Inclusive corners again: a box from 0 to 255 needs a piece 256 wide.
        piece = std::make_unique<SxImageRgbaBytes> ((int) (box.maxX - box.minX) + 1, (int) (box.maxY - box.minY) + 1);
        copyRect (*piece, resampled, box, SxVertex (0.0f, 0.0f));
        // The piece is declared outside the callback because setExtraUniforms reads it through
        // photoImage after the callback has returned.
        photoImage = piece.get();
    });
    // The caller's photo comes back before the piece and the resampled copy are destroyed;
    // otherwise photoImage would dangle.
    photoImage = savedPhoto;
}
