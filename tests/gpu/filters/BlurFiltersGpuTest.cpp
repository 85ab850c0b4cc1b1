/*
 * Checks which filters the Gaussian blur builds for a given size, then what the box filters do to
 * pixels. Each picture test runs a filter or a group on the GPU and compares the bytes with an
 * OpenCV box blur, with known pixels or with another variant of the filter. Small byte differences
 * are allowed for rounding between passes. Filters are set up before they run and cleaned up after
 * their result has been read back.
 */
#include "support/GpuTestSupport.h"

#include "gpu/filters/blur/GPUImageBox12BlurFilter.h"
#include "gpu/filters/blur/GPUImageBox8BlurFilter.h"
#include "gpu/filters/blur/GPUImageBoxBlur.h"
#include "gpu/filters/blur/GPUImageFractionalBoxBlurFilter.h"
#include "gpu/filters/blur/GPUImageGaussianBlur.h"
#include "gpu/gl/GLProgram.h"

#include <opencv2/imgproc.hpp>

using namespace GpuTestSupport;

namespace
{
    // Runs source -> node (a filter or a group) and reads the node's result into a new image.
    SxRef<SxImageRgbaBytes> runNode (GPUImageOutput& node, const SxImageRgbaBytes& image)
    {
        // The node is passed as both the first and the last link of the chain, which works for a
        // single filter and for a group that holds several.
        return SxRef<SxImageRgbaBytes>::adopt (runChain (node, node, image));
    }

    // The image blurred by an odd box on the CPU with replicated borders (what clamp-to-edge sampling gives).
    cv::Mat cpuBox (const SxImageRgbaBytes& image, int box)
    {
        // The matrix wraps the image's own bytes without a copy, so rows must be packed with no
        // padding. The blur writes to a matrix of its own, and since all four channels are treated
        // alike, their order does not matter.
        cv::Mat in (image.getHeight(), image.getWidth(), CV_8UC4, image.getData()), out;
        cv::blur (in, out, cv::Size (box, box), cv::Point (-1, -1), cv::BORDER_REPLICATE);
        return out;
    }

    // Compares one flat run of bytes, so both pictures must have the same size and unpadded rows.
    int largestDifference (const SxImageRgbaBytes& image, const cv::Mat& reference)
    {
        int worst = 0;
        const auto* bytes = image.getData();
        for (size_t i = 0; i < image.getPixelCount() * 4; ++i)
            worst = std::max (worst, std::abs ((int) bytes[i] - (int) reference.data[i]));
        return worst;
    }

    // With an odd size the lit pixel is the exact centre: 41 / 2 = 20 leaves 20 pixels on each
    // side.
    SxRef<SxImageRgbaBytes> impulseImage (int size)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (size, size));
        image->setPixel (0xffffffffu, size / 2, size / 2);
        return image;
    }
}

TEST_F (GpuTest, GaussianBlurPicksTheChainBySize)
{
    enum Kind { fractional, generated, twoBox8, box8ThenBox12 };
    struct Case { float size; Kind kind; float firstValue; int firstPasses; };
    // The sizes sit on both sides of the changes of chain: 3 and 3.2, 24 and 30, 175 and 176. The
    // first value is half the size for the single filters (24 gives 12), a twentieth for two Box8
    // filters (175 gives 8.75) and 0.035 of it for the last chain (176 gives 6.16).
    const Case cases[] = {
        { 3.0f, fractional, 1.5f, 2 }, { 3.2f, generated, 1.6f, 2 }, { 24.0f, generated, 12.0f, 2 },
        { 30.0f, twoBox8, 1.5f, 2 }, { 175.0f, twoBox8, 8.75f, 2 }, { 176.0f, box8ThenBox12, 6.16f, 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        GPUImageGaussianBlur blur;
        blur.setup (2, false, c.size);
        const auto& filters = blur.getFilters();
        ASSERT_EQ (filters.size(), c.kind == fractional || c.kind == generated ? 1u : 2u);
        EXPECT_EQ (blur.getTerminalFilter(), filters.back());
        switch (c.kind)
        {
            case fractional:
            {
                auto* node = dynamic_cast<GPUImageFractionalBoxBlurFilter*> (filters[0]);
                ASSERT_NE (node, nullptr);
                EXPECT_FLOAT_EQ (node->getBlurSize(), c.firstValue);
                EXPECT_EQ (node->getPassCount(), c.firstPasses);
                break;
            }
            case generated:
            {
                auto* node = dynamic_cast<GPUImageBoxBlur*> (filters[0]);
                ASSERT_NE (node, nullptr);
                EXPECT_FLOAT_EQ (node->getRadius(), c.firstValue);
                EXPECT_EQ (node->getPassCount(), c.firstPasses);
                EXPECT_TRUE (node->getProgram()->isInitialized());
                break;
            }
            case twoBox8:
            case box8ThenBox12:
            {
                auto* first = dynamic_cast<GPUImageBox8BlurFilter*> (filters[0]);
                // Cast to a type that the second filter of both chains shares, so one pointer
                // serves both cases; the Box12 cast below tells them apart.
                auto* second = dynamic_cast<GPUImageBox4BlurFilter*> (filters[1]);
                ASSERT_NE (first, nullptr);
                ASSERT_NE (second, nullptr);
                EXPECT_EQ (dynamic_cast<GPUImageBox12BlurFilter*> (second) != nullptr, c.kind == box8ThenBox12);
                EXPECT_NEAR (first->getBlurSpread(), c.firstValue, 1e-5);
                EXPECT_EQ (first->getPassCount(), c.firstPasses);
                EXPECT_FLOAT_EQ (second->getBlurSpread(), 1.0f);
                // With the same setup value of 2, the two-Box8 chain runs 2 and 2 passes, the
                // Box12 chain 4 and 3.
                EXPECT_EQ (second->getPassCount(), c.kind == box8ThenBox12 ? 3 : 2);
                ASSERT_EQ (first->getTargets().size(), 1u);
                // The group works only if the first filter feeds the second, so the link is
                // checked as well as the two filters.
                EXPECT_EQ (first->getTargets()[0], second);
                break;
            }
        }
        blur.cleanup();
    }
}

// Radius 4 of the generated blur and Box8 at spread 1 are exact boxes of 9 and 17 texels.
TEST_F (GpuTest, BoxBlursMatchACpuBoxOnAnImpulseAndOnNoise)
{
    // The box side is the reference's size and also selects the filter to build. Radius 4 covers 2
    // * 4 + 1 = 9 texels.
    struct Case { const char* name; int box; };
    for (auto c : { Case { "generated radius 4", 9 }, Case { "Box8", 17 } })
    {
        SCOPED_TRACE (c.name);
        // The impulse shows the shape of the kernel; the noise image, with unequal sides, also
        // tests the borders and would expose swapped width and height.
        for (auto image : { impulseImage (41), SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (37, 29, 3)) })
        {
            std::unique_ptr<GPUImageTwoPassTextureSamplingFilter> blur;
            if (c.box == 9)
            {
                auto* generated = new GPUImageBoxBlur();
                generated->initWithRadius (1, false, 4.0f, 1.0f);
                // The settings are made through the concrete type, then the base pointer takes
                // ownership for the steps both filters share.
                blur.reset (generated);
            }
            else
            {
                auto* box8 = new GPUImageBox8BlurFilter();
                box8->initWithAlphaWeighting (false);
                // A single pass is needed for the comparison, because a repeated box is no longer
                // a box.
                box8->setPassCount (1);
                blur.reset (box8);
            }
            ASSERT_TRUE (blur->getProgram()->isInitialized());
            ASSERT_TRUE (blur->getSecondProgram()->isInitialized());
            const auto result = runNode (*blur, *image);
            EXPECT_LE (largestDifference (*result, cpuBox (*image, c.box)), 2);
            blur->cleanup();
        }
    }
}

TEST_F (GpuTest, GaussianGroupBlursAnImpulseLikeTheCpuBox)
{
    const auto image = impulseImage (41);
    GPUImageGaussianBlur blur;
    // Size 8 gives the generated blur radius 4, hence the 9-texel reference. The centre should
    // hold about 255 / 81, or 3.
    blur.setup (1, false, 8.0f);
    const auto result = runNode (blur, *image);
    EXPECT_LE (largestDifference (*result, cpuBox (*image, 9)), 2);
    EXPECT_GT (result->getPixel (20, 20) & 0xff, 0u);
    blur.cleanup();
}

TEST_F (GpuTest, AlphaWeightedBlursKeepTransparentAreasTransparent)
{
    // Left half clear, right half opaque noise: the clear side far from the edge must come out all zero
    // (no division by zero), and an opaque image blurs as the plain variant does.
    auto image = SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (48, 16, 11));
    // Byte 0 of a pixel is its alpha. The next loop also clears the colours on the left, so that
    // side holds nothing but zeros.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x)
            image->getRow (y)[4 * x] = x < 24 ? 0 : 255;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            image->setPixel (0, x, y);

    // Sizes 6 and 30 reach the generated and the two-Box8 chains, and 2 lies below the fractional
    // case, so the weighted form of each is run.
    for (float size : { 2.0f, 6.0f, 30.0f })
    {
        SCOPED_TRACE (size);
        GPUImageGaussianBlur blur;
        blur.setup (1, true, size);
        const auto result = runNode (blur, *image);
        // These columns are at least 21 pixels from the opaque half, which starts at x = 24.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ (result->getPixel (x, 8), 0u) << x;
        EXPECT_EQ (result->getPixel (40, 8) & 0xff, 255u);
        blur.cleanup();
    }

    const auto opaque = SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (32, 32, 5));
    // With full alpha everywhere the weights are all equal, so weighting should change nothing
    // beyond rounding.
    for (size_t i = 0; i < opaque->getPixelCount(); ++i)
        opaque->getData()[4 * i] = 255;
    GPUImageBoxBlur plain, weighted;
    plain.initWithRadius (1, false, 3.0f, 1.0f);
    weighted.initWithRadius (1, true, 3.0f, 1.0f);
    const auto a = runNode (plain, *opaque);
    const auto b = runNode (weighted, *opaque);
    int worst = 0;
    for (size_t i = 0; i < opaque->getPixelCount() * 4; ++i)
        worst = std::max (worst, std::abs ((int) a->getData()[i] - (int) b->getData()[i]));
    EXPECT_LE (worst, 2);
    plain.cleanup();
    weighted.cleanup();
}
