/*
 * Checks the mask blend, overlay and saturation, contrast and gamma filters by rendering small
 * images and comparing pixels with values worked out beforehand. Most inputs are flat colours, so
 * one pixel can stand for the whole result. The other helpers compare packed colours byte by byte
 * and look up the values a filter has stored under a uniform's name. Filters get their output
 * texture and settings before the run and are cleaned up after the result has been read back.
 */
#include "support/GpuTestSupport.h"

#include "gpu/filters/tone/GPUImageMaskBlend.h"
#include "gpu/filters/tone/GPUImageOverlay.h"
#include "gpu/filters/tone/GPUImageSaturateContrastGamma.h"
#include "gpu/gl/GLProgram.h"
#include "imaging/buffers/SxImageAlphaByte.h"

using namespace GpuTestSupport;

namespace
{
    SxRef<SxImageRgbaBytes> filled (int width, int height, PackedColor colour)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        image->fill (colour);
        return image;
    }

    SxRef<SxImageAlphaByte> mask (int width, int height, uint8_t value)
    {
        auto m = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
        // The mask has one byte per pixel, so the pixel count is also the size in bytes.
        std::memset (m->getData(), value, m->getPixelCount());
        return m;
    }

    // Each byte of a and b differs by at most tolerance.
    ::testing::AssertionResult bytesNear (PackedColor a, PackedColor b, int tolerance)
    {
        // Channels are compared one at a time, because a difference of the packed values would
        // weigh the high bytes far more than the low ones.
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs ((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)) > tolerance)
                return ::testing::AssertionFailure() << std::hex << a << " vs " << b;
        return ::testing::AssertionSuccess();
    }

    float storedFloat (const GPUImageFilter& filter, const char* name)
    {
        const auto& stored = filter.getStoredFloats();
        const int index = stored.names.indexOf (name);
        // -99 marks a name that was never stored. It differs from every value the tests expect, so
        // a missing entry fails the comparison.
        return index < 0 ? -99.0f : stored.values[(size_t) index];
    }
}

TEST_F (GpuTest, MaskBlendCases)
{
    const auto input = filled (8, 6, packColor (255, 200, 40, 10));
    const auto source = filled (8, 6, packColor (255, 0, 120, 250));
    const auto average = packColor (255, 100, 80, 130);
    // Mask and strength multiply into the share of the input that is kept: 255 at strength 1 keeps
    // all of it, and a zero in either leaves the source. At half strength the channels meet in the
    // middle: (200 + 0) / 2 = 100, (40 + 120) / 2 = 80 and (10 + 250) / 2 = 130.
    struct Case { uint8_t mask; float strength; PackedColor expected; };
    for (auto c : { Case { 255, 1.0f, packColor (255, 200, 40, 10) }, Case { 0, 1.0f, packColor (255, 0, 120, 250) },
                    Case { 255, 0.0f, packColor (255, 0, 120, 250) }, Case { 255, 0.5f, average } })
    {
        SCOPED_TRACE (::testing::Message() << (int) c.mask << " " << c.strength);
        GPUImageMaskBlend blend;
        blend.setShareProgram (true);
        blend.ensureOutputTexture();
        ASSERT_TRUE (blend.getProgram()->isInitialized());
        // Kept in a local because the filter is given only a raw pointer, which has to stay valid
        // through the run.
        const auto m = mask (8, 6, c.mask);
        blend.setSourceImage (source.get());
        blend.setStrength (c.strength);
        blend.setMaskImage (m.get());
        auto result = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (blend, *input));
        EXPECT_TRUE (bytesNear (result->getPixel (3, 3), c.expected, 1));
        blend.cleanup();
    }
}

TEST_F (GpuTest, OverlayCases)
{
    // Bytes: base 64 with overlay 128 is 2 * 0.25 * 0.5 = 0.25; base 128 (just above 0.5) takes the
    // screen branch; base 191 with overlay 64 gives 1 - 2 * 0.251 * 0.749 = 0.624.
    const auto input = filled (4, 4, packColor (255, 64, 128, 191));
    const auto over = filled (4, 4, packColor (255, 128, 200, 64));
    struct Case { float strength; PackedColor expected; };
    // Green at full strength is 1 - 2 * 0.498 * 0.216 = 0.785, or 200. Strength 0 must return the
    // base colour.
    for (auto c : { Case { 1.0f, packColor (255, 64, 200, 159) }, Case { 0.0f, packColor (255, 64, 128, 191) } })
    {
        SCOPED_TRACE (c.strength);
        GPUImageOverlay overlay;
        overlay.ensureOutputTexture();
        ASSERT_TRUE (overlay.getProgram()->isInitialized());
        overlay.setSourceImage (over.get());
        overlay.setStrength (c.strength);
        auto result = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (overlay, *input));
        EXPECT_TRUE (bytesNear (result->getPixel (1, 2), c.expected, 1));
        overlay.cleanup();
    }
}

TEST_F (GpuTest, CompositeTexelSizesComeFromTheSourceImage)
{
    const auto input = filled (50, 40, packColor (255, 1, 2, 3));
    // The sizes differ on purpose: the source gives a texel width of 1 / 400 = 0.0025, while the
    // input's 50 pixels would give 0.02.
    const auto source = filled (400, 300, packColor (255, 1, 2, 3));
    GPUImageOverlay overlay;
    overlay.ensureOutputTexture();
    overlay.setSourceImage (source.get());
    overlay.setStrength (1.0f);
    auto result = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (overlay, *input));
    EXPECT_FLOAT_EQ (overlay.getTexelWidth(), 0.0025f);
    EXPECT_FLOAT_EQ (overlay.getTexelHeight(), 1.0f / 300.0f);
    EXPECT_FLOAT_EQ (storedFloat (overlay, "srcWidth"), 400.0f);
    EXPECT_FLOAT_EQ (storedFloat (overlay, "srcHeight"), 300.0f);
    overlay.cleanup();
}

TEST_F (GpuTest, SaturateContrastGammaSettingsAndIdentity)
{
    GPUImageSaturateContrastGamma tone;
    tone.ensureOutputTexture();
    ASSERT_TRUE (tone.getProgram()->isInitialized());
    EXPECT_FLOAT_EQ (tone.getConversionWeights()[0], 0.2125f);
    // The first of the four values is skipped, so weights[1] is read back at index 0. The 9 stands
    // out if the offset is ever lost.
    const float weights[4] = { 9.0f, 0.3f, 0.59f, 0.11f };
    tone.setConversionWeights (weights);
    EXPECT_FLOAT_EQ (tone.getConversionWeights()[0], 0.3f);
    EXPECT_FLOAT_EQ (tone.getConversionWeights()[1], 0.59f);
    EXPECT_FLOAT_EQ (tone.getConversionWeights()[2], 0.11f);
    tone.setSaturation (0.0f);
    tone.setContrast (0.0f);
    tone.setGamma (0.0f);
    // Contrast and gamma settings of 0 are stored as 1, but saturation 0 is stored as 0. Neutral
    // is therefore saturation 1 with the other two at 0, as used further down.
    EXPECT_FLOAT_EQ (storedFloat (tone, "saturateAmount"), 0.0f);
    EXPECT_FLOAT_EQ (storedFloat (tone, "contrastAmount"), 1.0f);
    EXPECT_FLOAT_EQ (storedFloat (tone, "gammaAmount"), 1.0f);

    // Saturation 0: grey.
    const auto photo = SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (16, 16, 21));
    auto grey = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (tone, *photo));
    const auto g = grey->getPixel (5, 5);
    EXPECT_EQ ((g >> 8) & 0xff, (g >> 16) & 0xff);
    EXPECT_EQ ((g >> 8) & 0xff, (g >> 24) & 0xff);
    // Alpha has to pass through unchanged while the three colour bytes become equal.
    EXPECT_EQ (g & 0xff, photo->getPixel (5, 5) & 0xff);
    tone.cleanup();

    // Neutral settings leave every byte as it was.
    GPUImageSaturateContrastGamma neutral;
    neutral.ensureOutputTexture();
    neutral.setSaturation (1.0f);
    neutral.setContrast (0.0f);
    neutral.setGamma (0.0f);
    auto same = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (neutral, *photo));
    // No tolerance here: even a rounding change of one in a single byte fails. The factor 4 is the
    // bytes per pixel.
    EXPECT_EQ (std::memcmp (same->getData(), photo->getData(), photo->getPixelCount() * 4), 0);
    neutral.cleanup();

    // Gamma above neutral brightens mid-tones; contrast pushes them apart.
    const auto mid = filled (4, 4, packColor (255, 64, 128, 192));
    GPUImageSaturateContrastGamma bright;
    bright.ensureOutputTexture();
    bright.setSaturation (1.0f);
    bright.setContrast (0.5f);
    bright.setGamma (1.0f);
    auto lit = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (bright, *mid));
    const auto p = lit->getPixel (1, 1);
    // Only the direction of the change is checked: green went in as 128 and must come out
    // brighter, and red, which went in as 64, must still lie below it.
    EXPECT_GT ((p >> 16) & 0xff, 128u);
    EXPECT_LT ((p >> 8) & 0xff, (p >> 16) & 0xff);
    bright.cleanup();
}
