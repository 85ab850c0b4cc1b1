#pragma once

#include "gpu/chain/GPUImageOutput.h"

#include <juce_graphics/juce_graphics.h>

class GLProgram;

// A node that renders its input texture through one program into a framebuffer over its output texture,
// then hands that texture to its targets. Callers hold renderLock.
class GPUImageFilter : public GPUImageOutput
{
public:
    // Uniform values kept in the node and sent at every render; a name occurs once, in the order of its
    // latest setting.
    template <typename Value>
    struct StoredUniforms
    {
        juce::StringArray names;
        std::vector<Value> values;

        void set (const juce::String& name, Value value)
        {
            const int index = names.indexOf (name);
            if (index >= 0)
            {
                names.remove (index);
                values.erase (values.begin() + index);
            }
            names.add (name);
            values.push_back (value);
        }
    };

    GPUImageFilter() = default;
    ~GPUImageFilter() override;

    // The program-cache key of the class, written here rather than taken from the compiler's type names.
    // Every subclass with a program of its own returns its own literal.
    virtual const char* getClassName() const { return "GPUImageFilter"; }

    void newFrameReady() override;
    void setInputTexture (uint32_t texture, int index) override;
    int nextAvailableTextureIndex() override { return 0; }
    void setInputSize (FrameSize size, int index) override;
    void setInputRotation (int rotation, int index) override;
    FrameSize maximumOutputSize() override { return FrameSize::zero(); }
    void endProcessing() override;
    void cleanup() override;
    void forceProcessingAtSize (FrameSize size) override;
    void forceProcessingAtMaximumSize (FrameSize /*size*/) override {}
    uint8_t* readPixels (int& rowBytes) override;
    void releasePixels() override;
    void readPixelsInto (SxImageRgbaBytes& image) override;

    virtual void initWithShaders (const juce::String& vertexText, const juce::String& fragmentText);
    virtual void initWithFragmentShader (const juce::String& fragmentText);
    virtual GLProgram* programForKey (const juce::String& vertexText, const juce::String& fragmentText);
    virtual bool linkProgram();
    virtual void deleteProgram();
    virtual void bindAttributes();
    virtual void setupFilterForSize (FrameSize /*size*/) {}
    virtual FrameSize rotatedSize (FrameSize size, int index);
    virtual juce::Point<float> rotatedPoint (juce::Point<float> point, int rotation);
    virtual void recreateFilterFBO();
    virtual FrameSize sizeOfFBO() { return inputSize; }
    virtual void createFilterFBO (FrameSize size);
    virtual void destroyFilterFBO();
    virtual void setFilterFBO();
    virtual void setOutputFBO();
    virtual void adoptFramebuffer (uint32_t framebuffer, uint32_t texture, FrameSize size);
    virtual void renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture);
    virtual void informTargets();
    virtual FrameSize outputFrameSize() { return inputSize; }
    virtual void setBackgroundColor (float red, float green, float blue, float alpha);
    virtual void setInt (int value, const juce::String& name);
    virtual void setFloat (const juce::String& name, float value);
    virtual void setVec2 (FrameSize size, const juce::String& name);
    virtual void setUniformsForProgram();

    // Set right after construction: share the program through the program cache, and with sharing, reuse
    // a cached program only when it was built from the same fragment text.
    void setShareProgram (bool shouldShare) noexcept { shareProgram = shouldShare; }
    void setCheckProgramText (bool shouldCheck) noexcept { checkProgramText = shouldCheck; }
    void setProgramKey (const juce::String& key) { programKey = key; }
    const juce::String& getProgramKey() const noexcept { return programKey; }

    GLProgram* getProgram() const noexcept { return program; }
    uint32_t getFramebuffer() const noexcept { return framebuffer; }
    uint32_t getInputTexture() const noexcept { return inputTexture; }
    int getInputRotation() const noexcept { return inputRotation; }
    bool isRenderingPrevented() const noexcept { return preventRendering; }
    const StoredUniforms<float>& getStoredFloats() const noexcept { return storedFloats; }

    // The process-wide read-back buffer of the latest readPixels, or nullptr.
    static const uint8_t* getReadBackBuffer() noexcept;

protected:
    // False (and logged) when the input size has no area: such a node has no framebuffer of its own, and
    // drawing would land in whatever framebuffer happens to be bound, another node's result included.
    bool hasFrameToRenderInto();
    // Draws the strip of 4 with the current program's attribute arrays pointed at the caller's memory.
    void drawQuad (int positionAttribute, int coordinateAttribute, const float* vertices, const float* textureCoordinates);
    // A framebuffer over the texture, which gets RGBA byte storage of the truncated size (unit 1).
    static uint32_t createFramebufferOver (uint32_t texture, FrameSize size);
    static void bindFramebufferWithViewport (uint32_t framebuffer, FrameSize size);
    static void setReadBackBuffer (uint8_t* buffer) noexcept;

    uint32_t inputTexture = 0;
    uint32_t framebuffer = 0;
    GLProgram* program = nullptr;
    int positionAttribute = 0;
    int textureCoordinateAttribute = 0;
    int inputTextureUniform = 0;
    float backgroundColor[4] = { 0, 0, 0, 0 };
    int inputRotation = 0;
    bool preventRendering = false;
    bool shareProgram = false;
    juce::String programKey;
    bool checkProgramText = false;
    StoredUniforms<int> storedInts;
    StoredUniforms<float> storedFloats;
    StoredUniforms<FrameSize> storedVectors;
};
