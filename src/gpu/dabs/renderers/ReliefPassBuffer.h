#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>

class GLProgram;

// A framebuffer with an RGBA texture of its own (linear, clamp-to-edge), for the full-target passes of
// the relief renderers. Methods expect the shared context current.
struct ReliefPassBuffer
{
    uint32_t framebuffer = 0, texture = 0;
    int width = 0, height = 0;

    // Binds the buffer when it has exactly this size; otherwise remakes it. False (and nothing made) for
    // an empty size or an incomplete framebuffer.
    bool ensureSize (int w, int h);
    void release();
    bool exists() const noexcept { return framebuffer != 0 && texture != 0; }

    // Binds the buffer and clears it to the colour.
    void clear (float r, float g, float b, float a) const;

    // A program for a full-target pass: the pass vertex text ("position", "inputTextureCoordinate") and
    // the fragment text. Null when it does not link.
    static std::unique_ptr<GLProgram> makePassProgram (const juce::String& fragmentText);
};

// The programs of one full-target pass text, each with its own switches: names the text tests with
// #ifdef, defined for the features the pass uses this time. The driver may run every branch of a
// program for every pixel, so work a feature that is off would skip costs nothing only when left out.
class SwitchedPassPrograms
{
public:
    struct Switch
    {
        const char* name;
        bool on;
    };

    // The program of the text with the switches that are on, made on first use and kept; null when it
    // does not link. One text per object.
    GLProgram* get (const juce::String& fragmentText, std::initializer_list<Switch> switches);
    void clear();

    // The lines that go before the text: a #define for each switch that is on.
    static juce::String definesFor (std::initializer_list<Switch> switches);

private:
    std::map<juce::String, std::unique_ptr<GLProgram>> programs;
};
