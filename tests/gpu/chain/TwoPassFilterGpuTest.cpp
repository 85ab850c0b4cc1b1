/*
 * Runs filters that draw an image through two fragment stages in a row and checks what each stage
 * receives and leaves behind. The tests build a filter from two shader texts, set rotation, size
 * or stored uniforms, render a small image, and compare the bytes or read the uniforms back from
 * the GL programs. Shared programs live in the global programCache, which outlasts a filter's
 * cleanup. The test shaders use both texel offsets in a term that is zero within the picture, so
 * the uniforms stay active and can be queried without moving the sample.
 */
#include "support/GpuTestSupport.h"

#include "gpu/gl/GLProgram.h"
#include "gpu/chain/GPUImageTwoPassTextureSamplingFilter.h"
#include "gpu/gl/ProgramCache.h"

using namespace GpuTestSupport;

namespace
{
    // First stage: the input as stored, sampled one offset away times zero so the offsets stay active.
    const char* const offsetPassThrough =
        "varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture;"
        " uniform highp float texelWidthOffset; uniform highp float texelHeightOffset;"
        " void main() { gl_FragColor = texture2D (inputImageTexture,"
        " textureCoordinate + step (2.0, textureCoordinate.x) * vec2 (texelWidthOffset, texelHeightOffset)); }";

    // Second stage: the left half is dropped, so only the clear colour shows there.
    const char* const rightHalfOnly =
        "varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture;"
        " uniform highp float texelWidthOffset; uniform highp float texelHeightOffset;"
        " void main() { if (textureCoordinate.x < 0.5) discard;"
        " gl_FragColor = texture2D (inputImageTexture, textureCoordinate + step (2.0, textureCoordinate.x) * vec2 (texelWidthOffset, texelHeightOffset)); }";

    // Adds 1/255 to every stored byte in each stage.
    const char* const addOne =
        "varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture;"
        " uniform highp float texelWidthOffset; uniform highp float texelHeightOffset;"
        " void main() { gl_FragColor = texture2D (inputImageTexture,"
        " textureCoordinate + step (2.0, textureCoordinate.x) * vec2 (texelWidthOffset, texelHeightOffset)) + vec4 (1.0 / 255.0); }";

    // Sends the render step through renderRepeatedly so that a test can choose the number of
    // rounds. Set repeats before rendering, since it is read at the moment the filter draws.
    class RepeatingFilter : public GPUImageTwoPassTextureSamplingFilter
    {
    public:
        const char* getClassName() const override { return "RepeatingFilter"; }
        void renderToTexture (const float* v, const float* t, uint32_t source) override { renderRepeatedly (v, t, source, repeats); }
        int repeats = 1;
    };

    // Asks the program object itself, so the program need not be the current one. The value starts
    // at -1, which none of the expected offsets equals: if the uniform is not active, GL reports
    // an error, writes nothing, and the comparison fails instead of passing on a stray zero.
    float uniformValue (GLProgram* program, const char* name)
    {
        float value = -1.0f;
        glGetUniformfv (program->getProgramName(), glGetUniformLocation (program->getProgramName(), name), &value);
        return value;
    }
}

// One texel of a 200 by 100 input is 1/200 = 0.005 wide and 1/100 = 0.01 high. The first pass
// steps by 0.01 along y, or along x for rotations 1 and 5, which swap the axes. The second pass
// reads an upright picture, so it steps by 0.005 along x whatever the rotation was.
TEST_F (GpuTest, TwoPassTexelOffsetsFor200x100)
{
    struct Case { int rotation; float first[2]; };
    for (auto c : { Case { 0, { 0.0f, 0.01f } }, Case { 3, { 0.0f, 0.01f } }, Case { 1, { 0.01f, 0.0f } },
                    Case { 5, { 0.01f, 0.0f } } })
    {
        SCOPED_TRACE (c.rotation);
        GPUImageTwoPassTextureSamplingFilter filter;
        filter.initWithFragmentShaders (offsetPassThrough, offsetPassThrough);
        ASSERT_TRUE (filter.getProgram()->isInitialized());
        ASSERT_TRUE (filter.getSecondProgram()->isInitialized());
        filter.setInputRotation (c.rotation, 0);
        filter.setInputSize (FrameSize (200, 100), 0);
        // The offsets are read only after both rotation and size are set, since the expected
        // values depend on the two together.
        EXPECT_FLOAT_EQ (uniformValue (filter.getProgram(), "texelWidthOffset"), c.first[0]);
        EXPECT_FLOAT_EQ (uniformValue (filter.getProgram(), "texelHeightOffset"), c.first[1]);
        EXPECT_FLOAT_EQ (uniformValue (filter.getSecondProgram(), "texelWidthOffset"), 0.005f);
        EXPECT_FLOAT_EQ (uniformValue (filter.getSecondProgram(), "texelHeightOffset"), 0.0f);
        filter.cleanup();
    }
}

TEST_F (GpuTest, TwoPassFilterKeepsTheInheritedInitialisers)
{
    // The one-text initialiser of every filter: both stages get that fragment text.
    GPUImageTwoPassFilter filter;
    filter.initWithFragmentShader (passThroughFragment());
    ASSERT_NE (filter.getProgram(), nullptr);
    ASSERT_NE (filter.getSecondProgram(), nullptr);
    EXPECT_TRUE (filter.getProgram()->isInitialized());
    EXPECT_TRUE (filter.getSecondProgram()->isInitialized());

    auto image = SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (5, 3, 4));
    // The helper hands over a new image, and the reference adopts it. The assertion that follows
    // stops the test before a null result is dereferenced.
    auto result = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (filter, *image));
    ASSERT_TRUE (result);
    // Two pass-through stages must give back each byte, alpha included, so even one rounding step
    // or a flipped row between the passes would show.
    EXPECT_EQ (std::memcmp (result->getData(), image->getData(), image->getPixelCount() * 4), 0);
    filter.cleanup();
}

// For a 6 pixel wide picture the second shader discards columns 0 to 2, because the centre of
// column 2 lies at 2.5 / 6 = 0.42 and that of column 3 at 3.5 / 6 = 0.58. The kept columns hold
// the mirrored input: output column 4 comes from input column 1.
TEST_F (GpuTest, SecondPassIsUprightClearsTransparentAndIsTheResult)
{
    auto image = SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (6, 4, 9));
    GPUImageTwoPassTextureSamplingFilter filter;
    filter.initWithFragmentShaders (offsetPassThrough, rightHalfOnly);
    // Opaque white would show in the discarded half if the second pass cleared with this colour.
    // The test expects 0 there, so the background setting must not reach that clear.
    filter.setBackgroundColor (1.0f, 1.0f, 1.0f, 1.0f);
    filter.setInputRotation (4, 0);   // the first pass mirrors left to right; the second must not again

    GPUImageFilter follower;
    follower.initWithFragmentShader (passThroughFragment());
    filter.addTarget (&follower);
    // The follower must hold the second pass's texture as soon as it is added, before anything has
    // been rendered.
    EXPECT_EQ (follower.getInputTexture(), filter.getSecondOutputTexture());

    auto result = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (filter, *image));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            SCOPED_TRACE (juce::String (x) + ", " + juce::String (y));
            EXPECT_EQ (result->getPixel (x, y), x < 3 ? 0u : image->getPixel (5 - x, y));
        }

    // The follower received the second pass's output.
    SxImageRgbaBytes followed (6, 4);
    follower.readPixelsInto (followed);
    EXPECT_EQ (std::memcmp (followed.getData(), result->getData(), 6 * 4 * 4), 0);
    follower.cleanup();
    filter.cleanup();
}

// A shared program is stored under the filter's class name, or under the program key when one is
// set. The second stage uses the same key with "secondProgram" in front, so the two stages of one
// filter never collide in the cache.
TEST_F (GpuTest, TwoPassCacheKeysFollowProgramKey)
{
    GPUImageTwoPassTextureSamplingFilter byClass;
    byClass.setShareProgram (true);
    byClass.initWithFragmentShaders (offsetPassThrough, addOne);
    EXPECT_GE (programCache.indexOf ("GPUImageTwoPassTextureSamplingFilter"), 0);
    EXPECT_GE (programCache.indexOf ("secondProgramGPUImageTwoPassTextureSamplingFilter"), 0);

    GPUImageTwoPassTextureSamplingFilter byKey;
    byKey.setShareProgram (true);
    byKey.setProgramKey ("boxBlur7");
    byKey.initWithFragmentShaders (offsetPassThrough, addOne);
    EXPECT_GE (programCache.indexOf ("boxBlur7"), 0);
    EXPECT_EQ (programCache.programAt (programCache.indexOf ("secondProgramboxBlur7")), byKey.getSecondProgram());

    // Shared programs survive cleanup; the next node of the class finds both.
    auto* first = byClass.getProgram();
    // Both pointers are taken before cleanup so that the next filter can be compared with the
    // objects the first one used.
    auto* second = byClass.getSecondProgram();
    byClass.cleanup();
    GPUImageTwoPassTextureSamplingFilter next;
    next.setShareProgram (true);
    next.initWithFragmentShaders (offsetPassThrough, addOne);
    EXPECT_EQ (next.getProgram(), first);
    EXPECT_EQ (next.getSecondProgram(), second);
    // GL is asked as well, because a cache entry could survive while the program object behind it
    // had been deleted.
    EXPECT_TRUE (glIsProgram (second->getProgramName()));
    next.cleanup();
    byKey.cleanup();
}

// Setting a name again removes its old entry and appends the new one: spread, radius, spread
// leaves radius, spread with the values 2 and 4. Names and values are parallel lists, so both must
// change together. No program has been built here; the values are only stored.
TEST_F (GpuTest, SecondStageUniformsKeepOneEntryPerName)
{
    GPUImageTwoPassFilter filter;
    filter.setSecondFloat ("spread", 1.0f);
    filter.setSecondFloat ("radius", 2.0f);
    filter.setSecondFloat ("spread", 4.0f);
    EXPECT_EQ (filter.getSecondStoredFloats().names, juce::StringArray ({ "radius", "spread" }));
    EXPECT_EQ (filter.getSecondStoredFloats().values, (std::vector<float> { 2.0f, 4.0f }));
}

// Each stage adds one byte level, so one round of two stages adds 2 and three rounds add 6. Zero
// repeats still draws one round and also adds 2.
TEST_F (GpuTest, RepetitionRendersBothPassesNTimes)
{
    struct Case { int repeats, added; };
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (5, 5));
    // Starting from 100 leaves room on both sides, so no channel saturates and hides a missing or
    // an extra round.
    std::memset (image->getData(), 100, image->getPixelCount() * 4);
    for (auto c : { Case { 0, 2 }, Case { 1, 2 }, Case { 3, 6 } })
    {
        SCOPED_TRACE (c.repeats);
        RepeatingFilter filter;
        filter.repeats = c.repeats;
        filter.initWithFragmentShaders (addOne, addOne);
        auto result = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (filter, *image));
        // The picture has one colour throughout, so the four bytes of the first pixel are enough;
        // the shader raises alpha along with the colours.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (result->getData()[i], 100 + c.added);
        filter.cleanup();
    }
}
