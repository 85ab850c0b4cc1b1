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

    /** Renders the input texture through the program with the input rotation's coordinates, waits for
        GL to finish, then informs the targets. */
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

    /** Prepares the node: makes the output texture, resets rotation and background, takes the program
        for the two shader texts from the program cache (programForKey), binds the attributes of a new
        program, links it (a failure is logged with the shader logs) and looks up "position",
        "inputTextureCoordinate" and "inputImageTexture". Called once, right after construction, by the
        subclass's constructor or its owner. */
    virtual void initWithShaders (const juce::String& vertexText, const juce::String& fragmentText);

    /** initWithShaders with the default vertex shader. */
    virtual void initWithFragmentShader (const juce::String& fragmentText);

    /** The program for the texts, from the program cache under programKey (the class name when unset). */
    virtual GLProgram* programForKey (const juce::String& vertexText, const juce::String& fragmentText);

    /** Links the program unless it is linked already; false on failure. */
    virtual bool linkProgram();

    /** Deletes the program unless it is shared through the cache. */
    virtual void deleteProgram();

    /** Declares the vertex attributes before linking: "position", then "inputTextureCoordinate". A
        subclass with more attributes adds them after calling this. */
    virtual void bindAttributes();

    /** Called once the framebuffer of a new size exists, before the first render at that size: a
        subclass sets its size-dependent uniforms here (texel steps). The default does nothing. */
    virtual void setupFilterForSize (FrameSize /*size*/) {}

    /** The size after the node's input rotation (width and height swapped for the quarter turns). */
    virtual FrameSize rotatedSize (FrameSize size, int index);

    /** A texture coordinate (0..1) turned by rotation: 1 right, 2 left, 3 flipped vertically, 4 flipped
        horizontally, 5 transposed, anything else unchanged. */
    virtual juce::Point<float> rotatedPoint (juce::Point<float> point, int rotation);

    /** destroyFilterFBO, then setFilterFBO: a framebuffer for the current size. */
    virtual void recreateFilterFBO();

    /** Size in pixels of the node's framebuffer; the input size unless a subclass renders at another. */
    virtual FrameSize sizeOfFBO() { return inputSize; }

    /** Makes the framebuffer over the output texture, which gets storage of the size. */
    virtual void createFilterFBO (FrameSize size);

    /** Deletes the node's framebuffer when there is one. */
    virtual void destroyFilterFBO();

    /** Binds the node's framebuffer (made first when missing, then setupFilterForSize) with a viewport
        of sizeOfFBO; nothing while the input size is zero. */
    virtual void setFilterFBO();

    /** Binds the framebuffer that holds the node's result, for reading back; setFilterFBO here. */
    virtual void setOutputFBO();

    /** Takes over a framebuffer, its texture and their size made elsewhere (an input that renders into
        this node's target). The node does not create its own afterwards. */
    virtual void adoptFramebuffer (uint32_t framebuffer, uint32_t texture, FrameSize size);

    /** One pass: binds the framebuffer, sets the uniforms, clears to the background colour and draws the
        quad (4 vertices and 4 texture coordinates, x then y) with sourceTexture on unit 2. Skipped, and
        logged, without an input size, and while a read-back holds rendering off. */
    virtual void renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture);

    /** Gives every target but the ignored one the output size, then newFrameReady, in the order they
        were added. */
    virtual void informTargets();

    /** Size handed to the targets; the input size unless a subclass changes it. */
    virtual FrameSize outputFrameSize() { return inputSize; }

    /** Colour the framebuffer is cleared to before each pass, components 0..1. */
    virtual void setBackgroundColor (float red, float green, float blue, float alpha);

    /** The uniform setters keep a value under a uniform name and send it at every render
        (setUniformsForProgram). Their argument orders differ, and every caller relies on them:
        setInt takes (value, name), setFloat takes (name, value), setVec2 takes (size, name). Setting a
        name again replaces its value and moves it last. */
    virtual void setInt (int value, const juce::String& name);
    /** See setInt: (name, value). */
    virtual void setFloat (const juce::String& name, float value);
    /** See setInt: (size, name); the uniform gets (width, height). */
    virtual void setVec2 (FrameSize size, const juce::String& name);

    /** Sends the stored uniforms to the program: ints, then floats, then vectors, each in the order of
        their latest setting. A subclass with uniforms of its own sends them after calling this. */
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
    static void pointQuadAttributes (int positionAttribute, int coordinateAttribute, const float* vertices,
                                     const float* textureCoordinates);
    // The opening of a render: the node's framebuffer bound and cleared to the background colour, the
    // program in use with the stored uniforms, sourceTexture the input at unit 2.
    void beginRender (uint32_t sourceTexture);
    // The opening of each later pass of a node that alternates between two framebuffers, once the pass's
    // framebuffer is bound: cleared to transparent, the previous pass's result the input at unit 2.
    void beginLaterPass (uint32_t previousResult);
    // The second framebuffer of such a node: bound (both framebuffers and the per-size setup made first
    // where either is missing), and deleted.
    void bindSecondFramebuffer (const uint32_t& secondFramebuffer);
    void destroySecondFramebuffer (uint32_t& secondFramebuffer);
    // The bound framebuffer (of sizeOfFBO) read into a new read-back buffer, or into image where it fits
    // the frame exactly in width and holds its height (logged and left alone otherwise).
    uint8_t* readBoundFrame (int& rowBytes);
    void readBoundFrameInto (SxImageRgbaBytes& image);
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
