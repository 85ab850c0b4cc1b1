/*
 * Checks the filter nodes against a real GL context, mostly by rendering small images and
 * comparing the bytes read back. An image goes in through runSingleFilter, passes one filter and
 * comes back as an image, so with the pass-through shader any changed byte is an error. Other
 * tests look at GL state directly: texture and framebuffer names, shared programs and the
 * framebuffer left bound. The fixture holds the lock that use of the shared context requires, and
 * filters are cleaned up before a test ends.
 */
#include "support/GpuTestSupport.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include "gpu/gl/GLProgram.h"
#include "gpu/chain/GPUImageMultiPassTextureSamplingFilter.h"
#include "gpu/gl/ProgramCache.h"

#include <juce_graphics/juce_graphics.h>

using namespace GpuTestSupport;

namespace
{

    // Adds 1/255 to the first stored byte per pass and writes the pass index into the second.
    class CountingMultiPassFilter : public GPUImageMultiPassTextureSamplingFilter
    {
    public:
        const char* getClassName() const override { return "CountingMultiPassFilter"; }
        // Sends the draw through renderPasses, so the shader below runs once for each pass.
        void renderToTexture (const float* v, const float* t, uint32_t source) override { renderPasses (v, t, source); }

        // Multiplying by 0.0 keeps both texel uniforms in the expression without moving the
        // sampling point. One pass adds exactly one step of an 8-bit channel: a byte of 40 is read
        // as 40/255 and stored as 41.
        static juce::String fragment()
        {
            return "varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture; uniform int filterPass;"
                   " uniform highp float texelWidth; uniform highp float texelHeight;"
                   " void main() { highp vec4 c = texture2D (inputImageTexture, textureCoordinate + 0.0 * vec2 (texelWidth, texelHeight));"
                   " gl_FragColor = vec4 (c.r + 1.0 / 255.0, float (filterPass) / 255.0, c.b, c.a); }";
        }
    };

    // Writes the uniforms "a" and "b" into the first two stored bytes.
    const char* const uniformProbeFragment =
        "uniform float a; uniform float b; void main() { gl_FragColor = vec4 (a / 255.0, b / 255.0, 0.0, 1.0); }";
}

TEST_F (GpuTest, PassThroughReadBackEqualsUploadByteForByte)
{
    // 61 x 37 pixels make 9028 bytes, and noise lets a swapped row, column or channel show up.
    auto image = SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (61, 37, 11));
    GPUImageFilter filter;
    filter.initWithFragmentShader (passThroughFragment());
    ASSERT_TRUE (filter.getProgram()->isInitialized());

    auto intoImage = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (filter, *image));
    EXPECT_EQ (std::memcmp (intoImage->getData(), image->getData(), image->getPixelCount() * 4), 0);

    int rowBytes = 0;
    // Unlike the read into an image above, this hands out a buffer that blocks rendering until
    // releasePixels. The buffer is gone after that call, so the bytes must be compared before it.
    const uint8_t* bytes = filter.readPixels (rowBytes);
    EXPECT_EQ (rowBytes, 61 * 4);
    EXPECT_TRUE (filter.isRenderingPrevented());
    EXPECT_EQ (std::memcmp (bytes, image->getData(), image->getPixelCount() * 4), 0);
    filter.releasePixels();
    EXPECT_FALSE (filter.isRenderingPrevented());
    EXPECT_EQ (GPUImageFilter::getReadBackBuffer(), nullptr);
    filter.cleanup();
}

TEST_F (GpuTest, PassThroughOfPhotoIsExact)
{
    const auto file = TestPaths::fixturePhoto ("baboon.jpg");
    if (! file.existsAsFile())
        GTEST_SKIP() << "no fixture photo";
    auto photo = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (photo.isValid());
    // Loss in the JPEG does not matter: the result is compared with the decoded pixels, not with
    // the file.
    SxImageRgbaBytes image (photo);
    GPUImageFilter filter;
    filter.initWithFragmentShader (passThroughFragment());
    auto result = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (filter, image));
    EXPECT_EQ (std::memcmp (result->getData(), image.getData(), image.getPixelCount() * 4), 0);
    writeReviewPng (*result, "gpu-pass-through-baboon.png");
    filter.cleanup();
}

TEST_F (GpuTest, UploadKeepsStoredByteOrder)
{
    // 3 x 2 pixels A, R, G, B: the first texel's red channel holds the first pixel's alpha byte.
    const uint8_t pixels[24] = { 10, 20, 30, 40, 11, 21, 31, 41, 12, 22, 32, 42,
                                 13, 23, 33, 43, 14, 24, 34, 44, 15, 25, 35, 45 };
    GPUImageRawDataInput source;
    source.uploadBytes (pixels, FrameSize (3, 2));
    glBindTexture (GL_TEXTURE_2D, source.getOutputTexture());
    GLint width = 0, height = 0;
    // Asks GL for the size of the stored texture instead of relying on what the node reports.
    glGetTexLevelParameteriv (GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv (GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ (width, 3);
    EXPECT_EQ (height, 2);
    const auto texels = readTexture (source.getOutputTexture(), 3, 2);
    EXPECT_EQ (std::memcmp (texels.data(), pixels, 24), 0);
    source.cleanup();
    EXPECT_EQ (source.getOutputTexture(), 0u);
}

TEST_F (GpuTest, MirroringRotationsSampleAsTheTableSays)
{
    struct Case { int rotation; bool flipX, flipY; };
    auto image = SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (5, 3, 4));
    // Code 3 flips the rows and 4 the columns; 9 must sample just as 0 does.
    for (auto c : { Case { 0, false, false }, Case { 3, false, true }, Case { 4, true, false }, Case { 9, false, false } })
    {
        SCOPED_TRACE (c.rotation);
        GPUImageFilter filter;
        filter.initWithFragmentShader (passThroughFragment());
        filter.setInputRotation (c.rotation, 0);
        auto result = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (filter, *image));
        // With a flip across, column 0 comes from column 4 and column 2 from itself; rows work the
        // same way with 2 - y.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ (result->getPixel (x, y), image->getPixel (c.flipX ? 4 - x : x, c.flipY ? 2 - y : y));
        filter.cleanup();
    }
}

TEST_F (GpuTest, BrokenShaderIsReportedInTheLog)
{
    // Has to exist before the filter is set up, since the compile and link messages are written
    // during initWithFragmentShader.
    LogCapture log;
    GPUImageFilter filter;
    filter.initWithFragmentShader ("void main() { gl_FragColor = vec4 (1.0) +; }");
    EXPECT_FALSE (filter.getProgram()->isInitialized());
    EXPECT_TRUE (log.contains ("fragment shader failed to compile")) << log.lines.joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("program failed to link"));
    filter.cleanup();
}

TEST_F (GpuTest, StoredUniformsKeepOrderOfLastSettingAndReachTheProgram)
{
    GPUImageFilter filter;
    filter.initWithFragmentShader (uniformProbeFragment);
    ASSERT_TRUE (filter.getProgram()->isInitialized());
    filter.setFloat ("a", 1.0f);
    filter.setFloat ("b", 2.0f);
    // Setting a name again drops its old entry and appends a new one, which gives b, a with 2, 3
    // rather than a, b with 3, 2.
    filter.setFloat ("a", 3.0f);
    EXPECT_EQ (filter.getStoredFloats().names, juce::StringArray ({ "b", "a" }));
    EXPECT_EQ (filter.getStoredFloats().values, (std::vector<float> { 2.0f, 3.0f }));

    // The probe shader does not sample the image; it is there to give the filter a size and a
    // frame to render.
    auto image = SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (4, 4, 1));
    auto result = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (filter, *image));
    // 3.0 / 255.0 is stored as byte 3, so the uniform values can be read straight from the first
    // pixel.
    EXPECT_EQ (result->getData()[0], 3);
    EXPECT_EQ (result->getData()[1], 2);
    filter.cleanup();
}

TEST_F (GpuTest, ProgramCacheSharesByClassNameAndChecksText)
{
    const auto vertex = FilterShaders::defaultVertexShader;
    const juce::String red ("void main() { gl_FragColor = vec4 (1.0, 0.0, 0.0, 1.0); }");
    const juce::String green ("void main() { gl_FragColor = vec4 (0.0, 1.0, 0.0, 1.0); }");

    // On the heap, so that each node can be deleted at a chosen point while the program they share
    // lives on.
    auto* first = new GPUImageFilter();
    first->setShareProgram (true);
    first->initWithFragmentShader (red);
    auto* second = new GPUImageFilter();
    second->setShareProgram (true);
    second->initWithFragmentShader (red);
    EXPECT_EQ (first->getProgramKey(), "GPUImageFilter");
    EXPECT_EQ (first->getProgram(), second->getProgram());
    EXPECT_EQ (programCache.programAt (programCache.indexOf ("GPUImageFilter")), first->getProgram());

    // A shared program outlives the node that made it.
    auto* shared = first->getProgram();
    // cleanup must leave a shared program alone, as second still refers to it.
    first->cleanup();
    delete first;
    EXPECT_TRUE (glIsProgram (shared->getProgramName()));

    // Without the text check a different text still gets the cached program.
    GPUImageFilter unchecked;
    unchecked.setShareProgram (true);
    // The cache finds the entry by its key and does not compare the text, so this filter would
    // draw red although it was given green.
    unchecked.initWithFragmentShader (green);
    EXPECT_EQ (unchecked.getProgram(), shared);

    // With it, the same text reuses and a different text replaces (and deletes) the cached program.
    GPUImageFilter sameText;
    sameText.setShareProgram (true);
    sameText.setCheckProgramText (true);
    sameText.initWithFragmentShader (red);
    EXPECT_EQ (sameText.getProgram(), shared);

    // The nodes that use the old program are finished with first, because the filter set up below
    // has it deleted.
    second->cleanup();
    delete second;
    unchecked.cleanup();
    sameText.cleanup();
    // Copied now, because after the replacement shared points to a deleted object and can no
    // longer be asked.
    const auto oldName = shared->getProgramName();
    GPUImageFilter otherText;
    otherText.setShareProgram (true);
    otherText.setCheckProgramText (true);
    otherText.initWithFragmentShader (green);
    EXPECT_NE (otherText.getProgram()->getProgramName(), 0u);
    EXPECT_FALSE (glIsProgram (oldName));
    EXPECT_EQ (programCache.fragmentTextAt (programCache.indexOf ("GPUImageFilter")), green);
    // Still one entry, since the new program took the place of the old one under the same key.
    EXPECT_EQ (programCache.size(), 1);

    // A node with its own key and no sharing owns its program and deletes it in cleanup.
    GPUImageFilter own;
    own.initWithFragmentShader (red);
    // Copied before cleanup, so that GL can be asked about the program afterwards.
    const auto ownName = own.getProgram()->getProgramName();
    EXPECT_NE (own.getProgram(), otherText.getProgram());
    own.cleanup();
    EXPECT_FALSE (glIsProgram (ownName));
    otherText.cleanup();
}

TEST_F (GpuTest, AttributesBindPositionFirstAndOnce)
{
    GLProgram program (FilterShaders::defaultVertexShader,
                       "varying vec2 textureCoordinate; void main() { gl_FragColor = vec4 (textureCoordinate, 0.0, 1.0); }");
    // Names must be added before link, because GL applies attribute bindings only when a program
    // is linked. The order of adding gives the locations, position 0 and inputTextureCoordinate 1,
    // and the repeated name adds nothing.
    program.addAttribute ("position");
    program.addAttribute ("inputTextureCoordinate");
    program.addAttribute ("position");
    EXPECT_EQ (program.getAttributes().size(), 2);
    ASSERT_TRUE (program.link());
    EXPECT_EQ (glGetAttribLocation (program.getProgramName(), "position"), 0);
    EXPECT_EQ (glGetAttribLocation (program.getProgramName(), "inputTextureCoordinate"), 1);
    EXPECT_EQ (program.attributeIndex ("inputTextureCoordinate"), 1);
    // Unknown names give -1, the value GL itself uses for a location that does not exist.
    EXPECT_EQ (program.attributeIndex ("missing"), -1);
    EXPECT_EQ (program.uniformIndex ("missing"), -1);
}

TEST_F (GpuTest, StrippedQualifiersCompile)
{
    // GLSL without a version refuses the precision words; stripped, both stages compile and link.
    const juce::String vertex ("precision highp float; precision highp int; attribute vec4 position; "
                               "varying mediump vec2 coordinate; void main() { coordinate = position.xy; gl_Position = position; }");
    const juce::String fragment ("precision highp float; varying mediump vec2 coordinate; uniform lowp float level; "
                                 "void main() { gl_FragColor = vec4 (coordinate, level, 1.0); }");
    // Catches the compiler's messages, so that a failed link prints them with the test result.
    LogCapture log;
    GLProgram program (vertex, fragment);
    program.addAttribute ("position");
    EXPECT_TRUE (program.link()) << log.lines.joinIntoString ("\n");
}

TEST_F (GpuTest, MultiPassResultLiesInTextureOfLastPass)
{
    struct Case { int passes; bool inSecondTexture; };
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (8, 4));
    // 40 leaves room for the added steps without reaching 255 and cannot be mistaken for a pass
    // index.
    std::memset (image->getData(), 40, image->getPixelCount() * 4);
    // Passes alternate between the two textures, starting with the first, so an odd count ends in
    // the first and an even count in the second.
    for (auto c : { Case { 1, false }, Case { 2, true }, Case { 3, false }, Case { 4, true } })
    {
        SCOPED_TRACE (c.passes);
        CountingMultiPassFilter filter;
        filter.initWithPassCount (FilterShaders::defaultVertexShader, CountingMultiPassFilter::fragment(), c.passes);
        ASSERT_TRUE (filter.getProgram()->isInitialized());
        auto result = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (filter, *image));
        // Three passes give 43 in the first byte and 2 in the second, the index of the last pass
        // counted from 0.
        EXPECT_EQ (result->getData()[0], 40 + c.passes);
        EXPECT_EQ (result->getData()[1], c.passes - 1);

        const auto resultTexture = c.inSecondTexture ? filter.getSecondOutputTexture() : filter.getOutputTexture();
        const auto otherTexture = c.inSecondTexture ? filter.getOutputTexture() : filter.getSecondOutputTexture();
        EXPECT_EQ (readTexture (resultTexture, 8, 4)[0], 40 + c.passes);
        // The other texture holds the pass before the last, 42 for three passes. A single pass has
        // no pass before it, so there is nothing to compare.
        if (c.passes > 1)
            EXPECT_EQ (readTexture (otherTexture, 8, 4)[0], 40 + c.passes - 1);
        // The framebuffer holding the result has to stay bound, so that a read which follows takes
        // its pixels from there.
        GLint bound = 0;
        glGetIntegerv (GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ ((uint32_t) bound, c.inSecondTexture ? filter.getSecondFramebuffer() : filter.getFramebuffer());
        filter.cleanup();
    }
}

TEST_F (GpuTest, MultiPassCurrentPassIsNotResetBetweenRenders)
{
    // A render leaves the current pass one past the last pass drawn (1 for a single pass); a second
    // render's first pass is told that index, and the output framebuffer is still that of the result.
    struct Case { int passes; int lastValueOfSecondRender; bool inSecondTexture; };
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (8, 4));
    std::memset (image->getData(), 40, image->getPixelCount() * 4);
    // In the second render, a single pass is told 1; two passes are told 2, then 1; three are told
    // 3, 1, 2. The last number in each row is what ends up in the second byte.
    for (auto c : { Case { 1, 1, false }, Case { 2, 1, true }, Case { 3, 2, false } })
    {
        SCOPED_TRACE (c.passes);
        CountingMultiPassFilter filter;
        filter.initWithPassCount (FilterShaders::defaultVertexShader, CountingMultiPassFilter::fragment(), c.passes);
        auto first = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (filter, *image));
        EXPECT_EQ (filter.getCurrentPass(), c.passes);

        // Binds the default framebuffer, so the check below passes only if setOutputFBO binds the
        // right one itself.
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        filter.setOutputFBO();
        GLint bound = 0;
        glGetIntegerv (GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ ((uint32_t) bound, c.inSecondTexture ? filter.getSecondFramebuffer() : filter.getFramebuffer());

        auto second = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (filter, *image));
        // The passes count once, not twice: a new render starts from the source image and not from
        // the earlier result.
        EXPECT_EQ (second->getData()[0], 40 + c.passes);
        EXPECT_EQ (second->getData()[1], c.lastValueOfSecondRender);
        EXPECT_EQ (filter.getCurrentPass(), c.passes);
        filter.cleanup();
    }
}

TEST_F (GpuTest, SameInputSizeDoesNotRebuildFramebuffer)
{
    GPUImageFilter filter;
    filter.initWithFragmentShader (passThroughFragment());
    // Setting a size is enough to build the framebuffer; no frame has to be rendered first.
    filter.setInputSize (FrameSize (20, 10), 0);
    const auto framebuffer = filter.getFramebuffer();
    ASSERT_NE (framebuffer, 0u);
    filter.setInputSize (FrameSize (20, 10), 0);
    EXPECT_EQ (filter.getFramebuffer(), framebuffer);
    // The number alone would not show whether GL still has the object.
    EXPECT_TRUE (glIsFramebuffer (framebuffer));
    filter.cleanup();
    EXPECT_EQ (filter.getFramebuffer(), 0u);
    EXPECT_FALSE (glIsFramebuffer (framebuffer));
}

TEST_F (GpuTest, SourceWiredBeforeUploadHandsItsRealTexture)
{
    // Chains are wired before the first upload; the filter must not be left sampling texture 0.
    GPUImageRawDataInput source;
    GPUImageFilter filter;
    filter.initWithFragmentShader (passThroughFragment());
    // No bytes have been uploaded yet, so the source must have created its texture by the time
    // this call hands over the name.
    source.addTarget (&filter);
    EXPECT_NE (filter.getInputTexture(), 0u);
    EXPECT_EQ (filter.getInputTexture(), source.getOutputTexture());
    filter.cleanup();
    source.cleanup();
}

TEST_F (GpuTest, ReadPixelsIntoRefusesImageOfOtherSize)
{
    auto image = SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (16, 8, 2));
    GPUImageFilter filter;
    filter.initWithFragmentShader (passThroughFragment());
    auto result = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (filter, *image));
    // Starts after the render, so the message looked for below comes from the refused reads.
    LogCapture log;
    struct Case { int width, height; };
    // The frame is 16 x 8: in 8 x 8 and 32 x 8 just the width is wrong, in 16 x 4 just the height.
    for (auto c : { Case { 8, 8 }, Case { 16, 4 }, Case { 32, 8 } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        SxImageRgbaBytes small (c.width, c.height);
        filter.readPixelsInto (small);
        // The image starts out as zeros and copied noise would change it, so zeros show that not
        // even a part of the frame was written.
        for (size_t i = 0; i < small.getPixelCount() * 4; ++i)
            ASSERT_EQ (small.getData()[i], 0);
    }
    EXPECT_TRUE (log.contains ("does not match the frame"));
    // A refused read must not leave rendering blocked, as there are no pixels to release
    // afterwards.
    EXPECT_FALSE (filter.isRenderingPrevented());
    filter.cleanup();
}

TEST_F (GpuTest, UseWithoutRenderLockIsReported)
{
    // Gives up the lock the fixture holds, to bring about the misuse that has to be reported.
    lock.reset();
    LogCapture log;
    acquireSharedGLContext();
    EXPECT_TRUE (log.contains ("without holding renderLock"));
    // Undoes the acquire, so the context does not stay current on this thread.
    unbindSharedGLContext();
}

TEST_F (GpuTest, RenderWithoutInputSizeDoesNotDrawIntoAnotherNodesFramebuffer)
{
    auto image = SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (4, 4, 8));
    GPUImageFilter filled;
    filled.initWithFragmentShader (passThroughFragment());
    auto before = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (filled, *image));   // leaves its framebuffer bound

    GPUImageFilter sizeless;
    // Solid white, so a draw that lands in the wrong framebuffer would overwrite the noise.
    sizeless.initWithFragmentShader ("void main() { gl_FragColor = vec4 (1.0); }");
    LogCapture log;
    // No setInputSize came before, so this node has no framebuffer of its own, while the one of
    // filled is still bound.
    sizeless.newFrameReady();
    EXPECT_TRUE (log.contains ("without an input size"));

    SxImageRgbaBytes after (4, 4);
    // Reads the 4 * 4 * 4 = 64 bytes of filled once more; they must still equal the input that its
    // pass-through shader copied.
    filled.readPixelsInto (after);
    EXPECT_EQ (std::memcmp (after.getData(), image->getData(), 4 * 4 * 4), 0);
    sizeless.cleanup();
    filled.cleanup();
}
