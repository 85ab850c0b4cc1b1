/*
 * Turns a vertex and a fragment text into a linked OpenGL program. The constructor compiles and
 * attaches both shaders, addAttribute then reserves attribute locations, and link puts them into
 * effect, so attributes are added between construction and linking. A compile failure is only
 * logged by the constructor; callers learn of it when link returns false.
 */
#include "gpu/gl/GLProgram.h"

#include "gpu/gl/GLFunctions.h"
#include "core/system/DevLog.h"

#include <vector>

namespace
{
    juce::String shaderInfoLog (GLuint shader)
    {
        if (shader == 0)
            return {};
        GLint length = 0;
        glGetShaderiv (shader, GL_INFO_LOG_LENGTH, &length);
        if (length <= 0)
            return {};
        // The length GL reports already counts the terminator; the extra zeroed byte keeps the
        // text terminated whatever the driver writes within that length.
        std::vector<char> buffer ((size_t) length + 1, 0);
        glGetShaderInfoLog (shader, length, nullptr, buffer.data());
        return juce::String::fromUTF8 (buffer.data());
    }
}

GLProgram::GLProgram (const juce::String& vertexText, const juce::String& fragmentText)
{
    program = glCreateProgram();
    const auto vertex = stripPrecisionWords (vertexText);
    const auto fragment = stripPrecisionWords (fragmentText);
    vertexShader = compileShader (GL_VERTEX_SHADER, vertex);
    fragmentShader = compileShader (GL_FRAGMENT_SHADER, fragment);
    glAttachShader (program, vertexShader);
    glAttachShader (program, fragmentShader);
}

GLProgram::~GLProgram()
{
    // Still set only when link never succeeded, since a successful link deletes both shaders and
    // zeroes the names.
    if (vertexShader != 0)
        glDeleteShader (vertexShader);
    if (fragmentShader != 0)
        glDeleteShader (fragmentShader);
    // A program that is in use is merely flagged for deletion, so it is unbound first. This clears
    // the current program even when it is a different one.
    glUseProgram (0);
    if (program != 0)
        glDeleteProgram (program);
}

juce::String GLProgram::stripPrecisionWords (const juce::String& text)
{
    // Order matters: if "highp " went first, "precision highp float;" would become "precision
    // float;" and no longer match. The match is case-sensitive, and "uniform highp vec2 p;"
    // becomes "uniform vec2 p;".
    static const char* const words[] = { "precision highp float;", "precision highp int;", "highp ", "mediump ", "lowp " };
    auto result = text;
    for (auto* word : words)
        result = result.replace (word, "", false);
    return result;
}

uint32_t GLProgram::compileShader (uint32_t kind, const juce::String& text)
{
    const GLuint shader = glCreateShader (kind);
    const char* source = text.toRawUTF8();
    glShaderSource (shader, 1, &source, nullptr);
    glCompileShader (shader);
    GLint status = 0;
    glGetShaderiv (shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE)
        DevLog::write ("gpu", juce::String (kind == GL_VERTEX_SHADER ? "vertex" : "fragment")
                                  + " shader failed to compile: " + shaderInfoLog (shader).trim());
    return shader;
}

void GLProgram::addAttribute (const juce::String& name)
{
    if (attributes.contains (name))
        return;
    attributes.add (name);
    // The location equals the list index, so the first name gets 0 and the second 1, and
    // attributeIndex can answer from the list without asking GL.
    glBindAttribLocation (program, (GLuint) (attributes.size() - 1), name.toRawUTF8());
}

int GLProgram::attributeIndex (const juce::String& name) const
{
    return attributes.indexOf (name);
}

int GLProgram::uniformIndex (const juce::String& name) const
{
    // Gives -1 for a name that is not an active uniform, which includes one the linker removed as
    // unused.
    return glGetUniformLocation (program, name.toRawUTF8());
}

bool GLProgram::link()
{
    glLinkProgram (program);
    GLint status = 0;
    glGetProgramiv (program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
    {
        DevLog::write ("gpu", "program failed to link: " + programLog().trim());
        return false;
    }
    // GL keeps attached shaders alive until the program goes. After a failed link they are kept,
    // so their logs stay readable.
    if (vertexShader != 0)
        glDeleteShader (vertexShader);
    if (fragmentShader != 0)
        glDeleteShader (fragmentShader);
    vertexShader = fragmentShader = 0;
    initialized = true;
    return true;
}

void GLProgram::use()
{
    glUseProgram (program);
}

// Empty after a successful link, because the shader name is 0 by then.
juce::String GLProgram::vertexShaderLog() const { return shaderInfoLog (vertexShader); }
juce::String GLProgram::fragmentShaderLog() const { return shaderInfoLog (fragmentShader); }

juce::String GLProgram::programLog() const
{
    if (program == 0)
        return {};
    GLint length = 0;
    glGetProgramiv (program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return {};
    std::vector<char> buffer ((size_t) length + 1, 0);
    glGetProgramInfoLog (program, length, nullptr, buffer.data());
    return juce::String::fromUTF8 (buffer.data());
}
