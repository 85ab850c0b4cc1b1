/*
 * Draws dabs that also sample a fade atlas, held on texture unit 3 beside what the spill renderer
 * sets up. For each dab the places of its two fade tips are looked up in the atlas and copied into
 * the four corners, which the program reads as two further attributes. The texture is made from
 * the sheet's image at a begin, shared by the batches that follow, and deleted at the finish.
 */
#include "gpu/dabs/renderers/SpriteRenderer2ColorBrush.h"

#include "gpu/dabs/BrushFramebuffers.h"
#include "gpu/dabs/BrushShaders.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"

SpriteRenderer2ColorBrush::SpriteRenderer2ColorBrush (const SpriteSheetList& sheetList, const SxImageAlphaByte* mask,
                                                      const SxImageRgbaBytes* photo, SpriteSheet* fades,
                                                      PackedColor colour, float scale, float spillAmount, float azimuth,
                                                      float elevation, float reliefDepth)
    : SpriteRendererTextured_Spill (sheetList, mask, scale), fadeSheet (fades)
{
    spill = spillAmount;
    lightAzimuth = azimuth;
    lightElevation = elevation;
    depth = reliefDepth;
    lightColor = colour;
    photoImage = photo;
}

SpriteRenderer2ColorBrush::~SpriteRenderer2ColorBrush()
{
    // A texture name can be deleted only while its context is current, so the context is taken
    // here for the one texture this class owns.
    acquireSharedGLContext();
    deleteTextureObject (fadeTexture);
    releaseSharedGLContext();
}

juce::String SpriteRenderer2ColorBrush::getVertexShader() const { return BrushShaders::fadeVertex; }
juce::String SpriteRenderer2ColorBrush::getFragmentShader() const { return BrushShaders::twoColorFadeDab; }

void SpriteRenderer2ColorBrush::bindExtraAttributes (GLProgram& program)
{
    program.addAttribute (DabAttributes::fade1);
    program.addAttribute (DabAttributes::fade2);
}

void SpriteRenderer2ColorBrush::setExtraUniforms (SxImageRgbaBytes& target, bool begin, UniformTable& table)
{
    SpriteRendererTextured_Spill::setExtraUniforms (target, begin, table);
    // Without an atlas image the sampler uniform and unit 3 stay as they were.
    if (fadeSheet == nullptr || fadeSheet->getImage() == nullptr)
        return;
    glActiveTexture (GL_TEXTURE3);
    // A begin replaces the texture, so a changed atlas image is picked up then and not in the
    // middle of a draw.
    if (begin || fadeTexture == 0)
    {
        deleteTextureObject (fadeTexture);
        fadeTexture = BrushFramebuffers::createImageTexture (*fadeSheet->getImage());
    }
    glBindTexture (GL_TEXTURE_2D, fadeTexture);
    glUniform1i (uniformLocation ("u_fadeTextureID"), 3);
    BrushFramebuffers::checkGlError();
}

void SpriteRenderer2ColorBrush::beforeDab (Sprite& dab, DabVertex* corners)
{
    if (auto* faded = dynamic_cast<Sprite3Color*> (&dab))
    {
        if (fadeSheet != nullptr)
        {
            fadeSheet->getTipTexCoords (faded->getFadeTip1(), faded->fadeCoords1);
            fadeSheet->getTipTexCoords (faded->getFadeTip2(), faded->fadeCoords2);
        }
        // The coordinates lie as x, y pairs in corner order: corner 2 takes entries 4 and 5.
        for (int i = 0; i < 4; ++i)
        {
            corners[i].fade1[0] = faded->fadeCoords1[2 * i];
            corners[i].fade1[1] = faded->fadeCoords1[2 * i + 1];
            corners[i].fade2[0] = faded->fadeCoords2[2 * i];
            corners[i].fade2[1] = faded->fadeCoords2[2 * i + 1];
        }
    }
    SpriteRendererTextured_Spill::beforeDab (dab, corners);
}

void SpriteRenderer2ColorBrush::endDraw (bool finish)
{
    // An unfinished draw keeps the texture for its next batch.
    if (finish)
        deleteTextureObject (fadeTexture);
    SpriteRendererTextured_Spill::endDraw (finish);
}

void SpriteRenderer2ColorBrush::releaseGlObjects()
{
    deleteTextureObject (fadeTexture);
    SpriteRendererTextured_Spill::releaseGlObjects();
}
