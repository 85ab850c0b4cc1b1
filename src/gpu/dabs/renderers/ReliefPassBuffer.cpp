/*
 * Keeps an offscreen colour buffer for full-target passes and makes the programs that draw into
 * it. ensureSize makes framebuffer and texture together or binds the ones it has, and clear binds
 * that same framebuffer, so it belongs after an ensureSize that returned true. The kept programs
 * differ by the #define lines put before their text.
 */
#include "gpu/dabs/renderers/ReliefPassBuffer.h"

#include "gpu/dabs/BrushShaders.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"

bool ReliefPassBuffer::ensureSize (int w, int h)
{
    if (exists() && width == w && height == h)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        return true;
    }
    release();
    if (w <= 0 || h <= 0)
        return false;
    GLuint name = 0;
    glGenFramebuffers (1, &name);
    framebuffer = name;
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    texture = createLinearClampedTexture();
    glBindTexture (GL_TEXTURE_2D, texture);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindTexture (GL_TEXTURE_2D, 0);
    // The size is stored only after this check, so a failed attempt leaves 0 x 0 and the next call
    // tries again.
    if (glCheckFramebufferStatus (GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        release();
        return false;
    }
    width = w;
    height = h;
    return true;
}

void ReliefPassBuffer::release()
{
    deleteTextureObject (texture);
    deleteFramebufferObject (framebuffer);
    width = height = 0;
}

void ReliefPassBuffer::clear (float r, float g, float b, float a) const
{
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glClearColor (r, g, b, a);
    glClear (GL_COLOR_BUFFER_BIT);
}

std::unique_ptr<GLProgram> ReliefPassBuffer::makePassProgram (const juce::String& fragmentText)
{
    auto program = std::make_unique<GLProgram> (BrushShaders::passVertex(), fragmentText);
    program->addAttribute ("position");
    program->addAttribute ("inputTextureCoordinate");
    if (! program->link())
        return nullptr;
    return program;
}

GLProgram* SwitchedPassPrograms::get (const juce::String& fragmentText, std::initializer_list<Switch> switches)
{
    const juce::String defines = definesFor (switches);
    // The defines alone are the key, so a second text given to the same object would get the first
    // one's program. A failed link leaves a null entry, and the next call links again.
    auto& program = programs[defines];
    if (program == nullptr)
        program = ReliefPassBuffer::makePassProgram (defines + fragmentText);
    return program.get();
}

void SwitchedPassPrograms::clear()
{
    programs.clear();
}

juce::String SwitchedPassPrograms::definesFor (std::initializer_list<Switch> switches)
{
    juce::String defines;
    // Lines follow the caller's order: the same switches listed in another order make another key
    // and a second program.
    for (const auto& entry : switches)
        if (entry.on)
            defines << "#define " << entry.name << " 1\n";
    return defines;
}
