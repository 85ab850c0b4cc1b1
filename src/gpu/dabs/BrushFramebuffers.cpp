/*
 * Converts pixels between images in memory and GL framebuffers by drawing a quad through a small
 * program that reorders channels and multiplies or divides by alpha. Uploading goes from image
 * bytes through a temporary texture to the target framebuffer; reading back draws into a
 * framebuffer first and then copies its pixels out. Both directions draw from texture unit 1 and
 * share programFor, which keeps one program per direction, and drawStrip, which relies on that
 * program being current.
 */
#include "gpu/dabs/BrushFramebuffers.h"

#include "gpu/dabs/BrushShaders.h"
#include "gpu/dabs/PassQuad.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

namespace
{
    // Process-wide; made lazily under renderLock and kept until the process ends.
    GLProgram* uploadProgram = nullptr;
    GLProgram* readBackProgram = nullptr;

    // The pointer comes by reference so that a new program is stored in the static variable and
    // found again on the next call. Attributes are added before the link, and the program is
    // current on return, as the glUniform1i in drawStrip needs.
    GLProgram& programFor (GLProgram*& program, const juce::String& fragment)
    {
        if (program == nullptr)
        {
            program = new GLProgram (BrushShaders::passVertex(), fragment);
            program->addAttribute ("position");
            program->addAttribute ("inputTextureCoordinate");
            program->link();
        }
        program->use();
        return *program;
    }


    void drawStrip (GLProgram& program, uint32_t texture)
    {
        glActiveTexture (GL_TEXTURE1);
        glBindTexture (GL_TEXTURE_2D, texture);
        glUniform1i (program.uniformIndex ("inputImageTexture"), 1);
        drawPassQuad (program);
    }
}

namespace BrushFramebuffers
{
    void uploadImageToFramebuffer (uint32_t framebuffer, const SxImageRgbaBytes& image)
    {
        auto& program = programFor (uploadProgram, BrushShaders::upload);
        glActiveTexture (GL_TEXTURE1);
        uint32_t texture = createLinearClampedTexture();
        glBindTexture (GL_TEXTURE_2D, texture);
        // Rows are width x 4 bytes, a multiple of 4 for every width, so this alignment adds no
        // padding.
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, image.getWidth(), image.getHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      image.getData());
        glBindTexture (GL_TEXTURE_2D, 0);

        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glViewport (0, 0, image.getWidth(), image.getHeight());
        glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
        glClear (GL_COLOR_BUFFER_BIT);
        drawStrip (program, texture);
        deleteTextureObject (texture);
    }

    // framebuffer is the destination of the conversion and is overwritten; texture is the source
    // and must not be attached to it, because GL leaves sampling from the texture being drawn into
    // undefined. glReadPixels takes from the bound framebuffer, so it runs after the draw and
    // before 0 is bound.
    void readFramebufferToImage (uint32_t texture, SxImageRgbaBytes& image, uint32_t framebuffer)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        auto& program = programFor (readBackProgram, BrushShaders::readBack);
        glViewport (0, 0, image.getWidth(), image.getHeight());
        drawStrip (program, texture);
        glPixelStorei (GL_PACK_ALIGNMENT, 4);
        glReadPixels (0, 0, image.getWidth(), image.getHeight(), GL_RGBA, GL_UNSIGNED_BYTE, image.getData());
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
    }

    void readTextureToImage (uint32_t texture, SxImageRgbaBytes& image)
    {
        if (image.isEmpty())
            return;
        uint32_t framebuffer = 0, target = 0;
        // The conversion needs a target other than the source texture, so one is made for this
        // call and its framebuffer and texture are deleted afterwards.
        createFramebuffer (image.getWidth(), image.getHeight(), framebuffer, target);
        readFramebufferToImage (texture, image, framebuffer);
        deleteTextureObject (target);
        deleteFramebufferObject (framebuffer);
    }

    void createFramebuffer (int width, int height, uint32_t& framebuffer, uint32_t& texture)
    {
        GLuint name = 0;
        glGenFramebuffers (1, &name);
        checkGlError();
        framebuffer = name;
        texture = 0;
        if (framebuffer == 0)
            return;
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        texture = createLinearClampedTexture();
        glBindTexture (GL_TEXTURE_2D, texture);
        // The null pointer allocates storage without filling it, so the contents are undefined
        // until something is drawn.
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        checkGlError();
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        checkGlError();
        glCheckFramebufferStatus (GL_FRAMEBUFFER);
        glBindTexture (GL_TEXTURE_2D, 0);
    }

    // The caller owns the texture. Alpha lies in its red channel, so a shader has to put samples
    // through swizzleIn to get normal colour order.
    uint32_t createImageTexture (const SxImageRgbaBytes& image)
    {
        const uint32_t texture = createLinearClampedTexture();
        glBindTexture (GL_TEXTURE_2D, texture);
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, image.getWidth(), image.getHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      image.getData());
        return texture;
    }

    uint32_t checkGlError()
    {
        return (uint32_t) glGetError();
    }
}
