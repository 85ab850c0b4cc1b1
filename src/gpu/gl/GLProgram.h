#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// One OpenGL program built from a vertex and a fragment text in the OpenGL ES style: the precision words
// are removed before compiling for the desktop context. Compile and link failures go to the developer
// log. The caller has the shared context current (acquireSharedGLContext) and holds renderLock.
class GLProgram
{
public:
    // Creates the program, strips and compiles both texts and attaches them; does not link.
    GLProgram (const juce::String& vertexText, const juce::String& fragmentText);
    virtual ~GLProgram();

    // Removes "precision highp float;", "precision highp int;", "highp ", "mediump ", "lowp ", in that order.
    static juce::String stripPrecisionWords (const juce::String& text);

    // Appends the name and binds it to its index; a name already added changes nothing. Before link.
    void addAttribute (const juce::String& name);
    int attributeIndex (const juce::String& name) const;
    int uniformIndex (const juce::String& name) const;

    // Links; on success the shaders are deleted and the program counts as initialised.
    bool link();
    void use();

    juce::String vertexShaderLog() const;
    juce::String fragmentShaderLog() const;
    juce::String programLog() const;

    bool isInitialized() const noexcept { return initialized; }
    uint32_t getProgramName() const noexcept { return program; }
    const juce::StringArray& getAttributes() const noexcept { return attributes; }

private:
    static uint32_t compileShader (uint32_t kind, const juce::String& text);

    juce::StringArray attributes;
    uint32_t program = 0;
    uint32_t vertexShader = 0;
    uint32_t fragmentShader = 0;
    bool initialized = false;

    JUCE_DECLARE_NON_COPYABLE (GLProgram)
};
